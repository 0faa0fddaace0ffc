// The simulator engine: the Z80/HD64180 processor, its memory and I/O space
// with the MMU, pending interrupts, and the target settings. Everything the
// engine keeps lives in one Engine object, so a fresh object is a fresh
// engine. The kernel reaches the engine through the member functions named
// after their module tags, and through the description records' callbacks,
// which act on the current engine (set_current_engine_E00).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "simulator/engine/cpu_state.h"
#include "simulator/engine/engine_records.h"
#include "simulator/engine/library_routines.h"
#include "simulator/engine/timing_tables.h"

namespace rimz80 {

class Engine;

// What interrupt acceptance did.
enum class Acceptance { none, reset, bus_instruction, new_pc };

// The memory access operations of the installed model, for every caller
// outside the run loop (the run loop inlines the same model functions).
struct MemoryAccessTable {
  uint8_t (*fetch)(Engine&, uint16_t logical);
  uint8_t (*data_read)(Engine&, uint16_t logical);
  void (*data_write)(Engine&, uint16_t logical, uint8_t value);
  void (*port_write)(Engine&, uint16_t port, uint8_t value);
  bool (*breakpoint_test)(Engine&);
  int (*attribute_update)(Engine&, uint32_t banked, int operation, uint8_t bits);
  uint32_t (*cpc_read)(Engine&);
  void (*cpc_write)(Engine&, uint32_t banked);
  uint8_t (*debugger_read)(Engine&, uint32_t banked);
  void (*debugger_write)(Engine&, uint32_t banked, uint8_t value);
  bool (*executed)(Engine&, uint32_t banked);
  void (*clear_executed)(Engine&);
};

// Settings of the target layer, from the options and the program's symbols.
struct TargetSettings {
  uint8_t processor = 0;  // 0 Z80, 1 HD64180
  bool mmu = false;
  bool v_given = false;
  bool nommu_given = false;
  bool setmmu_given = false;
  bool uu_given = false;
  bool undocumented = false;
  uint16_t config_ba = 0;
  uint16_t config_ca1 = 0;
  uint8_t config_cbr = 0;
  uint16_t port_mask = 0xFFFF;
  uint8_t interrupt_sources = 14;
  uint8_t memory_space_count = 0;
  std::array<uint8_t, 9> memory_spaces{};
  bool monitor_mode = false;
  // Lowest and second-lowest bank number of the program's banked segments,
  // recorded by the loader (0x7FF when there are none).
  uint16_t lowest_bank = 0x7FF;
  uint16_t second_bank = 0x7FF;
  uint32_t first_window = 0;
  uint32_t window_size = 0;
  uint32_t window_step = 0;
  uint8_t monitor_set_patch[3] = {0, 0, 0};
  uint8_t monitor_clear_patch[3] = {0, 0, 0};
};

// The 1 MB physical memory of the MMU model and the I/O space: pages are
// allocated on first touch.
constexpr int kPageSize = 4096;
constexpr int kIoPageSize = 256;

// Flat model: the attributes follow the 64 KB of data in one block.
constexpr int kFlatAttributes = 0x10000;

struct Memory {
  // Flat model: 64 KB of data and 64 KB of attributes in the engine's
  // `flat_block`, null while the model is not installed.
  uint8_t* flat_data = nullptr;
  uint8_t* flat_attr = nullptr;
  // MMU model: one block per page pair, data first, then attributes.
  std::array<std::unique_ptr<uint8_t[]>, 256> pages;
  // Logical page (a >> 12) to physical page under the live registers, and the
  // page pair's data and attributes once touched (null before).
  std::array<uint8_t, 16> map_page{};
  std::array<uint8_t*, 16> map_data{};
  std::array<uint8_t*, 16> map_attr{};
  uint8_t cbr = 0, bbr = 0, cbar = 0;
  uint16_t ba = 0, ca1 = 0;
  // I/O space: one block per page pair of 256 data and 256 attribute bytes.
  std::array<std::unique_ptr<uint8_t[]>, 256> io_pages;
  bool installed = false;
  // An executed bit may be set somewhere: a fetch or an attribute update
  // happened since the memory was installed or last cleared. A reset
  // that finds none skips the walk over the whole memory.
  bool executed_marked = false;
  bool fetch_from_bus = false;
  bool checks_on = false;
  // Some byte of CPU memory may hold a FETCH break, or a data check (a read
  // or write break, a guarded or protected map): set by an update that sets
  // one; when an update clears one, `checks_stale` asks the next go for a
  // scan. Port attributes are tested on every port access and not counted.
  bool fetch_breaks = false;
  bool data_checks = false;
  bool checks_stale = false;
  RunRecord* events = nullptr;
};

// Pending interrupts, at most one per source, in ascending order of source.
struct PendingInterrupts {
  struct Entry {
    uint32_t token;
    uint32_t data;
  };
  std::array<Entry, 256> entry{};
  std::array<uint64_t, 4> present{};
  int count = 0;

  bool has(int source) const { return present[source >> 6] >> (source & 63) & 1; }
  int first_from(int source) const;  // the lowest pending source >= source, or -1
};

// Run state shared by the interpreter's handlers during one run_S00.
struct RunLocal {
  bool window = true;         // acceptance is tested only when set
  // Something for the end of an instruction beyond the tick and the poll:
  // an interrupt pending, an access event recorded, the window closed by
  // EI, a step. Whatever makes one of them so sets it; the loop clears it
  // when none is left. Set at the start, so the first instruction looks.
  bool attention = true;
  // The opcode fetch makes the breakpoint test of the instruction before
  // it, so the first instruction of a run, which has none, runs even when a
  // breakpoint is at it: set at the end of the first instruction (which
  // always looks, by `attention`).
  bool test_break = false;
  bool bus_executing = false;
  bool restore_pending = false;
  uint16_t saved_pc = 0;
  uint16_t operand_address = 0;  // IX+d of a DD CB / FD CB instruction
  // The poll countdown a loop hands on to the loop that goes on with the run.
  uint16_t countdown = 1;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- engine interface ----------------------------------------------------
  int read_E00(uint32_t address, uint8_t memory_type, uint8_t* buffer, int count);
  int write_E00(uint32_t address, uint8_t memory_type, const uint8_t* buffer, int count);
  uint32_t dump_S00(uint32_t address, uint8_t memory_type);
  void set_S00(uint32_t address, uint32_t value, uint8_t memory_type);
  int go_E00(RunRecord& record);
  int step_E00(RunRecord& record);
  int setMap_E00(uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits);
  int clearMap_E00(uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits);
  void set_break_attributes_E00(const BreakEvent* list, int count);
  void clear_break_attributes_E00(const BreakEvent* list, int count);
  uint32_t order_interrupt_E00(const InterruptRequest& request, uint32_t token);
  uint32_t get_cycles_E00() const { return cpu.cycles; }
  int check_if_executed_E00(uint32_t address, uint8_t memory_type);
  int fill_engine_record_E00(engine_description& record);
  void reset_engine_E00();
  int exit_engine_E00();
  const RegisterRow* register_table() const;
  int register_rows() const;

  // --- interpreter ---------------------------------------------------------
  void run_S00();
  void reset_cpu_S00();

  // --- memory --------------------------------------------------------------
  void install_memory_model_S00();
  void set_fetch_source_S00(bool bus);
  int update_attributes_S00(uint32_t address, int operation, uint8_t bits, uint8_t memory_type);
  int test_executed_S00(uint32_t banked);
  void clear_executed_S00();
  void record_access_event_S00(uint32_t address, uint8_t kind, uint32_t type);
  void find_checks();
  void note_attribute_update(int operation, uint8_t bits);
  void free_memory_S00();
  uint8_t port_read(uint16_t port);
  void port_write(uint16_t port, uint8_t value);
  uint32_t logical_to_banked(uint16_t logical) const;        // configured values
  uint32_t logical_to_banked_live(uint16_t logical) const;   // CBAR/BBR/CBR registers
  static uint32_t banked_to_physical(uint32_t banked);
  uint32_t physical_to_banked(uint32_t physical) const;
  void remap_mmu();
  bool touch_page(int logical_page);
  uint8_t* physical_page(int page);  // allocates; null when out of memory
  uint8_t physical_read(uint32_t physical);
  void physical_write(uint32_t physical, uint8_t value);
  uint8_t* io_page(int page);        // allocates; null when out of memory
  void read_checks(uint32_t address, uint8_t kind, uint8_t attribute);
  void write_checks(uint32_t address, uint8_t kind, uint8_t attribute);

  // --- interrupts ----------------------------------------------------------
  uint32_t add_pending_interrupt_S00(uint32_t token, uint8_t source, uint32_t data);
  void clear_pending_interrupts_S00();
  Acceptance accept_interrupt_S00(uint8_t mode_code, uint8_t i, uint16_t& new_pc);

  // --- target layer --------------------------------------------------------
  int parse_target_option_P10(const char* const* words, int count);
  int reject_option_E00(const char* option, const char* rest);
  void check_mmu_symbols_P10();
  void fill_target_record_P10(target_description& record);
  void init_monitor_P10();
  void init_target_P10();
  void setMonBreak_P10(const BreakEvent* list, int count);
  void clear_mon_break_P10(const BreakEvent* list, int count);
  int read_ucx_reg_P10(uint32_t list, uint8_t* buffer, int size);
  int write_ucx_reg_P10(uint32_t list, const uint8_t* buffer, int size);
  uint32_t validateAddress_P10(uint32_t address, uint8_t memory_type, int check);
  int get_segtype_P10(char* text, int size, uint8_t memory_type);
  int segtype_from_name_P10(const char* name);
  int get_memory_list_P10(uint8_t* list) const;
  int address_text_P10(char* text, uint32_t address, uint8_t memory_type) const;
  void check_module_options_P10(uint32_t option_word, const char* module_name);
  const char* interrupt_name_P10(uint8_t source) const;
  bool parse_interrupt_id_P10(const char* text, uint32_t& source, uint32_t& argument) const;
  uint32_t current_position_P10() const;
  void test_memory_location_P10(struct MemoryLocationQuery& query);
  int pc_size_P10() const { return settings.mmu ? 3 : 2; }

  // --- state ---------------------------------------------------------------
  // The flat model's 64 KB of data and 64 KB of attributes, first in the
  // engine: the run loop reaches a byte at the engine's address plus the
  // byte's, with no base to load again after every store and none to hold
  // in a register. Not cleared until the model is installed.
  alignas(64) uint8_t flat_block[2 * 0x10000];
  CpuState cpu;
  Memory mem;
  MemoryAccessTable access{};
  TargetSettings settings;
  PendingInterrupts pending;
  RunLocal run;
  LibraryRoutineTable library_routines;
  // The processor's timing set, and a copy of it inside the engine, where
  // the handlers reach it at a fixed offset without a pointer to follow.
  const TimingSet* timing = &kZ80Timing;
  TimingSet timing_table = kZ80Timing;
  bool go_mode = false;
  bool stop_requested = false;
  // Set by the kernel while its simulated interrupts are enabled.
  bool simulated_interrupts = false;
  // The run loop calls the kernel's interrupt tick only for an instruction
  // that ends at or after this cycle (or wraps the counter): the kernel
  // keeps it at the activation of its next due order, 0 until it does.
  uint32_t interrupt_due = 0;
  // The tick of the last instruction was left out: the kernel's idea of the
  // current cycle is that instruction's start, which it takes from here
  // when it next needs it.
  bool tick_skipped = false;
  uint32_t skipped_tick_start = 0;
  bool kernel_started = false;
  // The handler addresses of the running loop (run_loop.h).
  const void* run_handlers[256] = {};

 private:
  void select_timing();
  void run_checked();
  uint32_t register_value(int number);
  void set_register_value(int number, uint32_t value);
  void set_cpc(uint32_t value);
  int run_entry(RunRecord& record, bool go);
  int change_map(bool set, uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits,
                 const char* function);
};

// The engine that the description records' callbacks act on.
void set_current_engine_E00(Engine* engine);
Engine* current_engine_E00();

// Callbacks of the engine description record.
int map_callback_E00(int set, uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits);
uint32_t order_interrupt_callback_E00(const InterruptRequest* request, uint32_t token);
uint32_t get_cycles_callback_E00();
int check_if_executed_callback_E00(uint32_t address, uint8_t memory_type);
int engine_hook_stub_E00(int a, int b);

}  // namespace rimz80
