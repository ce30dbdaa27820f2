// The far heap: an arena that stands for the PC's conventional memory, with
// segment:offset addresses for every block. Blocks start on a 16-byte
// paragraph with a 4-byte header, so a block's address is SSSS:0004.
//
// The arena is host memory; a pointer into it is an ordinary pointer. Its size
// is a setting (--heap KB, default 560 KB); when it runs out, farmalloc
// returns null as it would have.
#pragma once
#include <cstdint>

namespace dos {

inline constexpr unsigned long kDefaultHeapBytes = 560ul * 1024;
// The arena begins at this paragraph, above DOS and the program, and may
// reach the video memory at A000h: the largest heap is kMaxHeapBytes.
inline constexpr uint16_t kArenaSegment = 0x0F4A;
inline constexpr unsigned long kMaxHeapBytes = (0xA000ul - kArenaSegment) * 16;
// Programs that need more than conventional memory (benchmarks of large
// objects) may configure the arena up to the end of the 1 MB address space.
inline constexpr unsigned long kMaxArenaBytes = (0x10000ul - kArenaSegment) * 16;

// A block of at least size bytes, or null. Its contents are whatever the
// arena held (zero the first time); callers clear what they need cleared.
void* farmalloc(unsigned long size);
// Returns a block from farmalloc; null is ignored.
void farfree(void* block);
// Bytes still free for allocation, as a DOS far heap counts them: the free
// space above the highest block in use (holes below it do not count).
unsigned long farcoreleft();

// Segment and offset of a pointer into the arena, normalised to an offset
// below 16 (a block's own address comes out as SSSS:0004).
uint16_t far_segment(const void* p);
uint16_t far_offset(const void* p);
// The host pointer for segment:offset; null outside the arena.
void* far_pointer(uint16_t segment, uint16_t offset);

// Settings. Configuring empties the arena; the size is rounded down to whole
// paragraphs and limited to kMaxArenaBytes (the command line allows kMaxHeapBytes). Until configured the arena has the
// default size.
void far_heap_configure(unsigned long size_bytes);
// Makes the n-th farmalloc from now on fail (1 = the next one); 0 = never.
void far_heap_fail_allocation(unsigned long n);
// farmalloc calls made since the arena was configured.
unsigned long far_heap_allocations();

}  // namespace dos
