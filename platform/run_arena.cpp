#include "platform/run_arena.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace platform {

struct alignas(std::max_align_t) RunArena::Chunk {
  Chunk* next;
  std::size_t size;  // usable bytes after the header
  std::size_t used;
  std::size_t present;  // bytes after the header made present (or asked for) so far
  std::size_t ask_at;   // more pages are made present once `used` passes this
  std::size_t mapped;   // bytes of the chunk's own mapping, 0 when it came from malloc
};

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t round_up(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
constexpr std::size_t kNever = SIZE_MAX;

// A large run touches every page it takes. Chunks grow to 16 MB so that a
// small run stays small and a large one asks the system rarely; the pages
// of a large chunk are made present a span at a time as the allocations
// reach them, one system call per span instead of one fault per page.
constexpr std::size_t kLargestChunk = std::size_t{16} << 20;
constexpr std::size_t kPresentSpan = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

// The largest chunks are mappings of whole, aligned 2 MB pages, which the
// kernel backs with huge pages where it has them: one fault and one page
// to clear and later free instead of 512. Where it has none free, a huge
// page fault waits for the kernel to compact memory, which costs more than
// the small faults it saves: a huge page that took longer than small pages
// would have turns them off for the rest of the run.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr auto kSlowHugePage = std::chrono::microseconds(1000);

constexpr std::uintptr_t huge_floor(std::uintptr_t a) { return a & ~std::uintptr_t{kHugePage - 1}; }

enum class HugePages { never, always, advised };

// The system's setting: "always" gives huge pages to every aligned span
// (without waiting for compaction unless told to), "madvise" only to spans
// that ask for them.
HugePages system_huge_pages() {
  static const HugePages setting = [] {
    int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return HugePages::never;
    char text[128];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return HugePages::never;
    text[n] = '\0';
    if (std::strstr(text, "[always]") != nullptr) return HugePages::always;
    if (std::strstr(text, "[madvise]") != nullptr) return HugePages::advised;
    return HugePages::never;
  }();
  return setting;
}

// Makes the whole pages of [from, to) present; a refusal changes nothing,
// the pages then come by faults.
void make_present(std::uintptr_t from, std::uintptr_t to) {
#ifdef MADV_POPULATE_WRITE
  from = (from + kPage - 1) & ~std::uintptr_t{kPage - 1};
  to &= ~std::uintptr_t{kPage - 1};
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)to;
#endif
}

// Makes [from, to) of a mapping that ends at `end` present, huge page by
// huge page. With `timed`, a huge page that came slowly makes the rest of
// the mapping take small pages and clears `timed`.
void make_mapping_present(std::uintptr_t from, std::uintptr_t to, std::uintptr_t end, bool& timed) {
  while (from < to) {
    std::uintptr_t piece = huge_floor(from) + kHugePage;
    if (piece > to) piece = to;
    if (!timed) {
      make_present(from, to);
      return;
    }
    const auto began = std::chrono::steady_clock::now();
    make_present(from, piece);
    if (std::chrono::steady_clock::now() - began > kSlowHugePage) {
      timed = false;
      if (piece < end) madvise(reinterpret_cast<void*>(piece), end - piece, MADV_NOHUGEPAGE);
    }
    from = piece;
  }
}

// A mapping of `bytes` (whole huge pages) that starts on a huge page.
void* map_aligned(std::size_t bytes) {
  void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = huge_floor(start + kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = start + bytes + kHugePage - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  return reinterpret_cast<void*>(aligned);
}
}  // namespace

// A thread that makes the pages of the mapped chunks present just ahead of
// the allocations, so that the kernel clears them while the run goes on
// instead of stopping it at each fault. It only asks for pages of mappings
// the arena holds; the arena stops it before it gives any back.
class RunArena::PageWorker {
 public:
  struct Span {
    std::uintptr_t from, to, end;
  };

  // Null when no thread could be had.
  static PageWorker* start() {
    auto* worker = new (std::nothrow) PageWorker;
    if (worker == nullptr) return nullptr;
    // Signals stay with the run's own threads.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      worker->thread_ = std::thread([worker] { worker->run(); });
    } catch (...) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!worker->thread_.joinable()) {
      delete worker;
      return nullptr;
    }
    return worker;
  }

  ~PageWorker() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // False when the queue is full; the caller then makes the span present.
  bool post(const Span& span) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (count_ == kQueue) return false;
      queue_[(first_ + count_) % kQueue] = span;
      ++count_;
    }
    wake_.notify_one();
    return true;
  }

  bool huge_pages() const { return huge_pages_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kQueue = 8;

  PageWorker() = default;

  void run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return stop_ || count_ != 0; });
      if (stop_) return;
      const Span span = queue_[first_];
      first_ = (first_ + 1) % kQueue;
      --count_;
      hold.unlock();
      bool timed = huge_pages() && system_huge_pages() != HugePages::never;
      make_mapping_present(span.from, span.to, span.end, timed);
      if (!timed) huge_pages_.store(false, std::memory_order_relaxed);
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  Span queue_[kQueue] = {};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  bool stop_ = false;
  std::atomic<bool> huge_pages_{true};
  std::thread thread_;
};

RunArena::RunArena(std::size_t first_chunk) : first_chunk_(first_chunk), next_chunk_(first_chunk) {
  grow(0);
}

RunArena::~RunArena() { release(); }

bool RunArena::huge_pages() const {
  return huge_pages_ && system_huge_pages() != HugePages::never && (worker_ == nullptr || worker_->huge_pages());
}

// Makes [from, to) of a mapping that ends at `end` present, through the
// worker where there is one.
void RunArena::populate(std::uintptr_t from, std::uintptr_t to, std::uintptr_t end) {
  if (from >= to) return;
  if (worker_ == nullptr && !worker_failed_) {
    worker_ = PageWorker::start();
    worker_failed_ = worker_ == nullptr;
  }
  if (worker_ != nullptr && worker_->post({from, to, end})) return;
  bool timed = huge_pages();
  make_mapping_present(from, to, end, timed);
  if (!timed) huge_pages_ = false;
}

// A mapping of whole huge pages for a chunk with at least `at_least` usable
// bytes, its first huge page asked for; empty when the system has none.
RunArena::Mapping RunArena::new_mapping(std::size_t at_least) {
  std::size_t whole = next_chunk_ >= sizeof(Chunk) + at_least ? next_chunk_ : sizeof(Chunk) + at_least;
  whole = (whole + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = map_aligned(whole);
  if (memory == nullptr) return {};
  if (!huge_pages())
    madvise(memory, whole, MADV_NOHUGEPAGE);
  else if (system_huge_pages() == HugePages::advised)
    madvise(memory, whole, MADV_HUGEPAGE);
  const auto base = reinterpret_cast<std::uintptr_t>(memory);
  reserved_ += whole;
  // The header's page is the first one the chunk needs.
  populate(base, base + kHugePage, base + whole);
  return {base, whole, base + kHugePage};
}

RunArena::Chunk* RunArena::grow(std::size_t at_least) {
  std::size_t size = next_chunk_ > at_least ? next_chunk_ : round_up(at_least);
  if (size > SIZE_MAX - kHugePage - sizeof(Chunk)) return nullptr;
  std::size_t whole = 0;
  Mapping mapping;
  void* memory = nullptr;
  if (size >= kLargestChunk) {
    if (spare_.bytes >= sizeof(Chunk) + at_least) {
      mapping = spare_;
      spare_ = {};
    } else {
      mapping = new_mapping(at_least);
    }
    memory = reinterpret_cast<void*>(mapping.base);
    whole = mapping.bytes;
  }
  if (memory == nullptr) {
    // The header shares the first page, so that a chunk is whole pages.
    whole = (sizeof(Chunk) + size + kPage - 1) / kPage * kPage;
    memory = std::malloc(whole);
    if (memory == nullptr) return nullptr;
    reserved_ += whole;
  }
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->next = head_;
  chunk->size = whole - sizeof(Chunk);
  chunk->used = 0;
  chunk->mapped = mapping.bytes;
  if (mapping.bytes != 0) {
    chunk->present = mapping.present - reinterpret_cast<std::uintptr_t>(chunk + 1);
    chunk->ask_at = 0;
  } else {
    // Only large chunks: a small run's pages are few and come by faults.
    chunk->present = 0;
    chunk->ask_at = chunk->size >= kLargestChunk / 2 ? 0 : kNever;
  }
  head_ = chunk;
  if (next_chunk_ < kLargestChunk) next_chunk_ *= 2;
  return chunk;
}

void* RunArena::allocate(std::size_t bytes) {
  std::size_t need = round_up(bytes == 0 ? 1 : bytes);
  if (need < bytes) return nullptr;  // wrapped
  Chunk* chunk = head_;
  if (chunk == nullptr || chunk->size - chunk->used < need) {
    chunk = grow(need);
    if (chunk == nullptr) return nullptr;
  }
  void* result = reinterpret_cast<unsigned char*>(chunk + 1) + chunk->used;
  chunk->used += need;
  if (chunk->used > chunk->ask_at) present_through_use(chunk);
  return result;
}

void RunArena::present_through_use(Chunk* chunk) {
  const auto start = reinterpret_cast<std::uintptr_t>(chunk + 1);
  if (chunk->mapped == 0) {
    std::size_t present = chunk->present + kPresentSpan;
    if (present < chunk->used) present = chunk->used;
    if (present > chunk->size) present = chunk->size;
    make_present(start + chunk->present, start + present);
    chunk->present = present;
    chunk->ask_at = present;
    return;
  }
  // Pages are asked for a whole huge page at a time, half of one ahead of
  // the allocations at least; past this chunk's end they are the first of
  // the spare mapping.
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(chunk) + chunk->mapped;
  const std::uintptr_t want = huge_floor(start + chunk->used + kHugePage / 2) + kHugePage;
  const std::uintptr_t to = want < end ? want : end;
  populate(start + chunk->present, to, end);
  chunk->present = to - start;
  if (want <= end) {
    chunk->ask_at = want - kHugePage / 2 - start;
    return;
  }
  chunk->ask_at = kNever;
  if (spare_.bytes == 0 && next_chunk_ >= kLargestChunk) spare_ = new_mapping(0);
}

void RunArena::release() {
  // The worker may still be making pages of these chunks present.
  delete worker_;
  worker_ = nullptr;
  worker_failed_ = false;
  while (head_ != nullptr) {
    Chunk* next = head_->next;
    if (head_->mapped != 0)
      munmap(head_, head_->mapped);
    else
      std::free(head_);
    head_ = next;
  }
  if (spare_.bytes != 0) munmap(reinterpret_cast<void*>(spare_.base), spare_.bytes);
  spare_ = {};
  reserved_ = 0;
  next_chunk_ = first_chunk_;
  huge_pages_ = true;
}

}  // namespace platform
