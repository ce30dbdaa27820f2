// The far heap. The arena is one host block standing for conventional memory
// from paragraph kArenaSegment up. Blocks are whole paragraphs: a 4-byte
// header at the paragraph's start, the caller's bytes after it, so every
// block is SSSS:0004. Allocation is first fit; a freed block merges with free
// neighbours.
//
// On the host the arena starts 12 bytes into a 16-byte aligned allocation, so
// that a block's bytes (4 past a paragraph) are 16-byte aligned there, as any
// host allocation is: records of pointers or doubles kept in far blocks are
// aligned. The segment:offset addresses are not affected.
//
// The bookkeeping lives beside the arena, not in the headers, so the program
// cannot corrupt it. Under AddressSanitizer the free space, the headers and
// the tail of each block's last paragraph are poisoned, so a write past a far
// block (or into freed memory) is caught where it happens.
#include "dos/far_heap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dos/platform/platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZENTAR_FAR_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTAR_FAR_HEAP_ASAN 1
#endif
#endif

#ifdef ZENTAR_FAR_HEAP_ASAN
#include <sanitizer/asan_interface.h>
#define FAR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FAR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define FAR_POISON(p, n) ((void)(p), (void)(n))
#define FAR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace dos {
namespace {

constexpr unsigned long kParagraph = 16;
constexpr unsigned long kHeaderBytes = 4;
constexpr unsigned long kHostShift = kParagraph - kHeaderBytes;  // block bytes 16-byte aligned

// A run of paragraphs of the arena, used or free. The runs cover the arena
// in address order.
struct Run {
  unsigned long start;  // first paragraph, from the arena's start
  unsigned long paragraphs;
  unsigned long size;  // bytes asked for (used runs)
  bool used;
};

// The host allocation, the arena (paragraph 0) inside it, its size in
// paragraphs, and its runs.
uint8_t* g_host = nullptr;
unsigned long g_host_bytes = 0;
uint8_t* g_arena = nullptr;
unsigned long g_paragraphs = 0;
std::vector<Run> g_runs;
// farmalloc calls since configuring, and the call number that is to fail (0 none).
unsigned long g_allocations = 0;
unsigned long g_fail_at = 0;

uint8_t* ParagraphAddress(unsigned long paragraph) { return g_arena + paragraph * kParagraph; }

// Zeroed memory aligned to a paragraph, of fresh pages where the platform
// can (a run pays only for the part of the heap it uses).
void* ZeroedParagraphs(unsigned long bytes) {
  return platform::allocate_zeroed_aligned(kParagraph, bytes);
}

void EnsureConfigured() {
  if (g_arena == nullptr) far_heap_configure(kDefaultHeapBytes);
}

}  // namespace

void far_heap_configure(unsigned long size_bytes) {
  if (g_host != nullptr) {
    FAR_UNPOISON(g_host, g_host_bytes);
    platform::free_zeroed_aligned(g_host);
    g_host = nullptr;
    g_arena = nullptr;
  }
  if (size_bytes > kMaxArenaBytes) size_bytes = kMaxArenaBytes;
  g_paragraphs = size_bytes / kParagraph;
  // One paragraph at least, so the arena always exists.
  unsigned long bytes = (g_paragraphs == 0 ? 1 : g_paragraphs) * kParagraph;
  g_host_bytes = bytes + kParagraph;
  g_host = static_cast<uint8_t*>(ZeroedParagraphs(g_host_bytes));
  if (g_host == nullptr) std::abort();  // the host cannot hold a DOS-sized arena
  g_arena = g_host + kHostShift;
  FAR_POISON(g_host, g_host_bytes);
  g_runs.clear();
  if (g_paragraphs != 0) g_runs.push_back(Run{0, g_paragraphs, 0, false});
  g_allocations = 0;
  g_fail_at = 0;
}

void far_heap_fail_allocation(unsigned long n) {
  EnsureConfigured();
  g_fail_at = n == 0 ? 0 : g_allocations + n;
}

unsigned long far_heap_allocations() { return g_allocations; }

void* farmalloc(unsigned long size) {
  EnsureConfigured();
  ++g_allocations;
  if (g_fail_at != 0 && g_allocations == g_fail_at) return nullptr;
  if (size == 0 || size > g_paragraphs * kParagraph) return nullptr;
  unsigned long need = (size + kHeaderBytes + kParagraph - 1) / kParagraph;
  for (size_t i = 0; i < g_runs.size(); ++i) {
    Run& run = g_runs[i];
    if (run.used || run.paragraphs < need) continue;
    if (run.paragraphs > need) {
      Run rest{run.start + need, run.paragraphs - need, 0, false};
      run.paragraphs = need;
      g_runs.insert(g_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    }
    Run& block = g_runs[i];
    block.used = true;
    block.size = size;
    uint8_t* data = ParagraphAddress(block.start) + kHeaderBytes;
    FAR_UNPOISON(data, size);
    return data;
  }
  return nullptr;
}

void farfree(void* block) {
  if (block == nullptr || g_arena == nullptr) return;
  uint8_t* p = static_cast<uint8_t*>(block);
  if (p < g_arena + kHeaderBytes || p >= g_arena + g_paragraphs * kParagraph) return;
  unsigned long offset = static_cast<unsigned long>(p - g_arena) - kHeaderBytes;
  if (offset % kParagraph != 0) return;  // not a block's address: ignored
  unsigned long start = offset / kParagraph;
  size_t lo = 0, hi = g_runs.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (g_runs[mid].start < start)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == g_runs.size() || g_runs[lo].start != start || !g_runs[lo].used) return;
  FAR_POISON(ParagraphAddress(start), g_runs[lo].paragraphs * kParagraph);
  g_runs[lo].used = false;
  g_runs[lo].size = 0;
  // Merge with the free neighbours.
  if (lo + 1 < g_runs.size() && !g_runs[lo + 1].used) {
    g_runs[lo].paragraphs += g_runs[lo + 1].paragraphs;
    g_runs.erase(g_runs.begin() + static_cast<std::ptrdiff_t>(lo) + 1);
  }
  if (lo > 0 && !g_runs[lo - 1].used) {
    g_runs[lo - 1].paragraphs += g_runs[lo].paragraphs;
    g_runs.erase(g_runs.begin() + static_cast<std::ptrdiff_t>(lo));
  }
}

// As a DOS far heap reports it: the bytes above the highest block in use, the
// space the heap can still grow into. Free holes below that block do not count.
unsigned long farcoreleft() {
  EnsureConfigured();
  if (g_runs.empty() || g_runs.back().used) return 0;
  return g_runs.back().paragraphs * kParagraph;
}

uint16_t far_segment(const void* p) {
  const uint8_t* q = static_cast<const uint8_t*>(p);
  if (g_arena == nullptr || q < g_arena || q >= g_arena + g_paragraphs * kParagraph) return 0;
  unsigned long linear = kArenaSegment * kParagraph + static_cast<unsigned long>(q - g_arena);
  return static_cast<uint16_t>(linear / kParagraph);
}

uint16_t far_offset(const void* p) {
  const uint8_t* q = static_cast<const uint8_t*>(p);
  if (g_arena == nullptr || q < g_arena || q >= g_arena + g_paragraphs * kParagraph) return 0;
  return static_cast<uint16_t>(static_cast<unsigned long>(q - g_arena) % kParagraph);
}

void* far_pointer(uint16_t segment, uint16_t offset) {
  EnsureConfigured();
  unsigned long linear = static_cast<unsigned long>(segment) * kParagraph + offset;
  unsigned long base = kArenaSegment * kParagraph;
  if (linear < base || linear >= base + g_paragraphs * kParagraph) return nullptr;
  return g_arena + (linear - base);
}

}  // namespace dos
