// Stand-ins for the assembly window's position marks until the in-line
// assembler and assembly window provide them: no window, origin 0.
#include <cstdint>

namespace rimz80 {

void set_asm_window_pos_M22(uint32_t, int, int, int) {}
uint32_t GetAsmOrigoAddress_M22() { return 0; }

}  // namespace rimz80
