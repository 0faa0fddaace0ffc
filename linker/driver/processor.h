// The processor a run is for: a row of the processor table. It decides the
// default output format, the default file extensions, the family number that
// object modules must carry, the display name in messages, and the processor
// groups that other parts of the linker test.
#pragma once

#include <cstdint>
#include <string>

namespace linker {

inline constexpr std::int32_t kNoCpuSelected = 99;

// Processor rows that other parts of the linker name.
inline constexpr std::int32_t kCpuRow8051 = 3;
inline constexpr std::int32_t kCpuRow68k = 11;
inline constexpr std::int32_t kCpuRow78000 = 26;
inline constexpr std::int32_t kCpuRow78000s = 47;
inline constexpr std::int32_t kCpuRowX51 = 68;
inline constexpr std::int32_t kCpuRowRx = 78;

// The selected row, or kNoCpuSelected.
std::int32_t selected_cpu_row();

// Makes the row the selected processor and sets the default extensions of
// input object files ("r" + the family suffix) and of outputs whose format
// names no extension ("a" + the suffix).
void select_cpu(std::int32_t row);

// "a" + suffix of the selected processor; empty while none is selected.
const std::string& default_output_extension();
// The two-digit family suffix of the selected processor; empty while none.
std::string selected_family_suffix();

// The processor row for a module's family number after the remapping of old
// numbers; -1 when no row carries it.
std::int32_t cpu_table_index(std::int32_t family_number);

// The first module selects the processor when no option did: error 57 with
// the list of available processors when its number matches no row.
void select_cpu_from_module(std::int32_t family_number);

// The name messages show for a processor row.
std::string cpu_display_name(std::int32_t row);

// Groups of processors with rules of their own.
bool cpu_in_set_a(std::int32_t row);  // 8051, 6502, 65000, 740
bool cpu_in_set_b(std::int32_t row);  // pic, pic18, x51, uc07, mrkii
bool cpu_in_set_a_or_b(std::int32_t row);

// Back to no processor (start of a run).
void reset_processor_selection();

}  // namespace linker
