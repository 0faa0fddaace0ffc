#include "simulator/debugger/program_db/database.h"

#include <cstring>
#include <memory>

#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80 {

void reset_vorda_loader_M01();

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

// One standard block handed back by the last database: every kernel start
// makes a new database, and a fresh 64 KB block from the heap costs page
// faults each time. Whoever takes it clears it whole, as a fresh block
// comes. Defined before the database so that it outlives it.
struct SpareBlock {
  void* block = nullptr;
  ~SpareBlock() { free_block_F00(block); }
};

SpareBlock g_spare;

// The database is made anew at every kernel start, in storage kept for the
// whole process (a fresh block would cost page faults at every start).
alignas(ProgramDatabase) unsigned char g_db_storage[sizeof(ProgramDatabase)];

struct DestroyDatabase {
  void operator()(ProgramDatabase* db) const { db->~ProgramDatabase(); }
};

std::unique_ptr<ProgramDatabase, DestroyDatabase> g_db{new (g_db_storage) ProgramDatabase()};

void* checked_alloc(std::size_t size) {
  void* block = alloc_M00(size);
  if (!block) silent_abort_M00();
  return block;
}

void* standard_block() {
  void* block = g_spare.block;
  if (!block) return checked_alloc(kBlockSize);
  g_spare.block = nullptr;
  std::memset(block, 0, kBlockSize);
  return block;
}

// The first standard block becomes the spare when there is none; the
// others and the blocks of large records go back to the heap.
void give_back(void* block, bool standard) {
  if (standard && !g_spare.block) {
    g_spare.block = block;
    return;
  }
  free_block_F00(block);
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
    free_ = static_cast<char*>(standard_block());
    if (!first_standard_) first_standard_ = free_;
    blocks_.push_back(free_);
    left_ = kBlockSize;
  }
  void* result = free_;
  free_ += size;
  left_ -= size;
  return result;
}

void DbArena::release() {
  for (void* block : blocks_) give_back(block, block == first_standard_);
  blocks_.clear();
  first_standard_ = nullptr;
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
  g_db.reset();
  g_db.reset(new (g_db_storage) ProgramDatabase());
  reset_vorda_loader_M01();
}

}  // namespace rimz80
