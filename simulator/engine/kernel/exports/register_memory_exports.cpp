// The driver's exports of memory and registers.
#include "platform/export.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/kernel/rimz80_host.h"

// Gives the host memory and register access by running the driver function of the same name inside
// export_guard. Each body captures by reference, so a result goes into a local that was set
// beforehand to 0 or null. If the body ends before its assignment and the guard returns, the host
// gets that initial value. Arguments are passed on unchecked.
Z80_EXPORT int readMemory_M51(rimz80_memory* record) {
  int result = 0;
  rimz80::export_guard("readMemory_M51", [&] { result = rimz80::readMemory_M51(record); });
  return result;
}

Z80_EXPORT int writeMemory_M51(rimz80_memory* record) {
  int result = 0;
  rimz80::export_guard("writeMemory_M51", [&] { result = rimz80::writeMemory_M51(record); });
  return result;
}

Z80_EXPORT void testMemoryLocation_M51(rimz80_location* record) {
  rimz80::export_guard("testMemoryLocation_M51", [&] { rimz80::testMemoryLocation_M51(record); });
}

Z80_EXPORT int getSegType_M51(char* buffer, int memory_space) {
  int length = 0;
  rimz80::export_guard("getSegType_M51",
                       [&] { length = rimz80::getSegType_M51(buffer, memory_space); });
  return length;
}

Z80_EXPORT int getMemList_M51(const uint16_t** list) {
  int count = 0;
  rimz80::export_guard("getMemList_M51", [&] { count = rimz80::getMemList_M51(list); });
  return count;
}

// Null is the answer when the call did not finish. The number, kind and width pointers are handed
// on directly, so read them only with a non-null name.
Z80_EXPORT const char* InitRegisterInfo_M23(int restart, int* number, int* kind, int* width) {
  const char* name = nullptr;
  rimz80::export_guard("InitRegisterInfo_M23",
                       [&] { name = rimz80::InitRegisterInfo_M23(restart, number, kind, width); });
  return name;
}

// A register holding 0 and a read that did not complete give the same answer.
Z80_EXPORT uint32_t GetReg_M23(int number) {
  uint32_t value = 0;
  rimz80::export_guard("GetReg_M23", [&] { value = rimz80::GetReg_M23(number); });
  return value;
}

Z80_EXPORT void SetReg_M23(int number, uint32_t value) {
  rimz80::export_guard("SetReg_M23", [&] { rimz80::SetReg_M23(number, value); });
}
