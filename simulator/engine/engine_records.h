// Records the engine shares with the kernel and the program loader: the
// break-event list of a run, attribute lists, the register table rows and the
// two description records filled at the first program load. Callback fields
// are function pointers, so they are pointer-sized on every host.
#pragma once

#include <cstdint>

namespace rimz80 {

// Memory types as the kernel, the target layer and the host number them.
enum MemoryType : uint8_t {
  kMemDefault = 0,   // read and write treat it as kMemBanked
  kMemBanked = 1,    // banked address (MMU on) or 16-bit address (MMU off)
  kMemRegister = 2,  // register numbers 1 to 40
  kMemIo = 3,        // port addresses
  kMemRegVar = 5,    // packed register lists of register variables
  kMemPhysical = 9,  // 20-bit physical address
  kMemLogical = 10,  // 16-bit logical address
};

// Attribute bits of a memory or port byte; the kernel's break types share them.
enum AttributeBit : uint8_t {
  kAttrFetch = 0x01,
  kAttrRead = 0x02,
  kAttrWrite = 0x04,
  kAttrReadImm = 0x08,
  kAttrWriteImm = 0x10,
  kAttrGuarded = 0x20,
  kAttrProtected = 0x40,
  kAttrExecuted = 0x80,
};

// Bit the engine ORs into entry 0's type when the user asked to stop.
constexpr uint32_t kStopRequestBit = 0x10000000;

// One entry of the break-event list; attribute and placement lists use the
// same layout. The text slot belongs to the kernel's break evaluation.
struct BreakEvent {
  uint32_t address;
  uint8_t memory_kind;  // 1 memory, 3 I/O
  uint32_t type;
  const char* text;
};

constexpr int kMaxBreakEvents = 100;

// Filled by one go or step. Entry 0 is the stop entry; count is the number of
// entries in use, entry 0 included.
struct RunRecord {
  uint16_t count;
  BreakEvent entry[kMaxBreakEvents];
};

// One row of the register table shown to the host.
struct RegisterRow {
  const char* name;          // absent in the closing row
  const char* flag_letters;  // only for F
  uint16_t size;
  uint16_t number;
  uint8_t display_kind;  // 1 hexadecimal, 2 decimal, 5 flag letters
  uint8_t width;
};

struct InterruptRequest {
  uint8_t source;
  uint32_t data;
};

using MapOperation = int (*)(int set, uint32_t from, uint32_t to, uint8_t memory_type,
                             uint32_t bits);
using InterruptOrder = uint32_t (*)(const InterruptRequest* request, uint32_t token);
using AccessTypeOperation = void (*)(void* access_table);
using IdleOperation = void (*)();
using CycleCounter = uint32_t (*)();
using CoverageTest = int (*)(uint32_t address, uint8_t memory_type);
using AfterRunHook = void (*)();

struct engine_description {
  uint32_t engine_kind;
  uint16_t access_breaks_supported;
  uint16_t call_tracking_default;
  uint16_t realtime_supported;
  uint16_t realtime_default;
  uint16_t flag_e;
  uint16_t flag_f;
  uint8_t break_address_correction;
  uint16_t monitor_modules_allowed;
  uint32_t start_value;
  MapOperation map_operation;
  InterruptOrder interrupt_order;
  AccessTypeOperation access_type_operation;
  IdleOperation idle_operation;
  CycleCounter cycle_counter;
  CoverageTest coverage_test;
  AfterRunHook after_run_hook;
  const char* help_file;
  uint16_t help_context;
};

using VirtualIoHandler = int (*)(uint32_t address);
using AddressConversionHook = uint32_t (*)(uint32_t address, int pointer_kind);
using SymbolHook = int (*)(const char* name, uint32_t* value);
// object_size 0 asks for the address text alone.
using SfrDecoder = int (*)(char* text, uint32_t address, uint8_t memory_type, int object_size);
using InterruptName = const char* (*)(uint8_t source);
using PointerKinds = int (*)(int pointer_kind, char* text);
using ValueFormatHook = int (*)(void* value, char* text);

struct target_description {
  uint32_t target_kind;
  VirtualIoHandler virtual_io_handler;
  uint32_t highest_address;
  uint32_t reserved_1;
  AddressConversionHook address_conversion;
  SymbolHook symbol_hook;
  SfrDecoder decode_sfr;
  InterruptName interrupt_name;
  uint32_t reserved_2;
  PointerKinds pointer_kinds;
  ValueFormatHook value_format;
};

}  // namespace rimz80
