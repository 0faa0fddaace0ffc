#include "simulator/debugger/program_db/database.h"

#include <memory>

#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80 {

void reset_vorda_loader_M01();

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

std::unique_ptr<ProgramDatabase> g_db = std::make_unique<ProgramDatabase>();

void* checked_alloc(std::size_t size) {
  void* block = alloc_M00(size);
  if (!block) silent_abort_M00();
  return block;
}

}  // namespace

void* DbArena::allocate(std::size_t size) {
  size = (size + kAlign - 1) & ~(kAlign - 1);
  if (size > kBlockSize / 4) {
    void* block = checked_alloc(size);
    blocks_.push_back(block);
    return block;
  }
  if (size > left_) {
    free_ = static_cast<char*>(checked_alloc(kBlockSize));
    blocks_.push_back(free_);
    left_ = kBlockSize;
  }
  void* result = free_;
  free_ += size;
  left_ -= size;
  return result;
}

void DbArena::release() {
  for (void* block : blocks_) free_block_F00(block);
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
}

char* DbArena::copy_text(const char* text, std::size_t length) {
  char* copy = static_cast<char*>(allocate(length + 1));
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

ProgramDatabase& program_db() { return *g_db; }

void reset_program_database_M01() {
  g_db = std::make_unique<ProgramDatabase>();
  reset_vorda_loader_M01();
}

}  // namespace rimz80
