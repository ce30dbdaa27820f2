// BUFFER: typed value buffers. Each buffer type is a list of fixed-size
// values kept in a chain of equal far-heap blocks; value n of a type with P
// values per block lives in block n / P at offset (n mod P) * value size.
//
// Every failure is shown with a two-line Message and returns 0, leaving the
// module as it was. Checks beyond the classic set keep every access inside
// the module's tables and blocks: type numbers are range-checked everywhere,
// a value never reaches past the end of its block, and a count never wraps.
#include "3d/global/buffer.h"

#include <cstring>
#include <vector>

#include "3d/global/buffer_view.h"
#include "3d/global/glib_low.h"
#include "dos/far_heap.h"

namespace {

// The most buffers one type may hold.
uint16_t MaxBufs;
// The number of type numbers, 0 .. MaxBufTypes - 1.
uint16_t MaxBufTypes;
// Size of every buffer in bytes.
uint16_t BufSize;
// The buffers, type by type: entry t * MaxBufs + b is buffer b of type t,
// held as a 4-byte far address, segment in the high half (0 for none).
uint32_t* Bufs;
// Buffers held by each type.
uint16_t* NumBufs;
// Values held by each type.
uint16_t* NumVals;
// Values that fit in one buffer of each type; 0 marks a free type.
uint16_t* NumPerBufs;
// Where failures are reported: the boxed message unless a test looks on.
BufReportFn Report = Message;
// Host bookkeeping beside the module's state: a stamp per type that changes
// whenever the type's values may have changed, from one counter that never
// repeats a stamp.
std::vector<uint32_t> Stamps;
uint32_t StampCounter;  // the last stamp given

void Touch(uint16_t aBufType) {
  if (aBufType < Stamps.size()) Stamps[aBufType] = ++StampCounter;
}

uint32_t FarAddress(const void* block) {
  if (block == nullptr) return 0;
  return static_cast<uint32_t>(dos::far_segment(block)) << 16 | dos::far_offset(block);
}

uint8_t* HostBlock(uint32_t address) {
  if (address == 0) return nullptr;
  return static_cast<uint8_t*>(
      dos::far_pointer(static_cast<uint16_t>(address >> 16), static_cast<uint16_t>(address)));
}

// The table of buffer pointers is sized in 16 bits, four bytes an entry.
constexpr unsigned long kTableLimit = 65536;

int16_t Fail(const char* Str1, const char* Str2) {
  Report(Str1, Str2);
  return 0;
}

// A cleared far-heap block of size bytes (at least one), or null.
void* ClearedBlock(unsigned long size) {
  if (size == 0) size = 1;
  void* block = dos::farmalloc(size);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

void ReleaseTables() {
  dos::farfree(Bufs);
  dos::farfree(NumBufs);
  dos::farfree(NumPerBufs);
  dos::farfree(NumVals);
  Bufs = nullptr;
  NumBufs = nullptr;
  NumPerBufs = nullptr;
  NumVals = nullptr;
  Stamps.clear();
  MaxBufs = 0;
  MaxBufTypes = 0;
  BufSize = 0;
}

// Address of value aValNum of an allocated type, or null when a value of
// aValSize bytes would not fit in its block there.
uint8_t* ValAddress(uint16_t aBufType, uint16_t aValNum, uint16_t aValSize) {
  const uint16_t P = NumPerBufs[aBufType];
  const unsigned long offset = static_cast<unsigned long>(aValNum % P) * aValSize;
  if (offset + aValSize > BufSize) return nullptr;
  return HostBlock(Bufs[aBufType * MaxBufs + aValNum / P]) + offset;
}

}  // namespace

void SetBufReport(BufReportFn aReport) { Report = aReport != nullptr ? aReport : Message; }

int16_t InitBufs(uint16_t aMaxBufs, uint16_t aMaxBufTypes, uint16_t aBufSize) {
  // A second set-up replaces the first; nothing of the old one is kept.
  UninitBufs();
  const unsigned long entries = static_cast<unsigned long>(aMaxBufTypes) * aMaxBufs;
  if (entries * 4 >= kTableLimit) return Fail("InitBuf failed:", "can't allocate!");
  Bufs = static_cast<uint32_t*>(ClearedBlock(entries * 4));
  NumBufs = static_cast<uint16_t*>(ClearedBlock(aMaxBufTypes * 2ul));
  NumPerBufs = static_cast<uint16_t*>(ClearedBlock(aMaxBufTypes * 2ul));
  NumVals = static_cast<uint16_t*>(ClearedBlock(aMaxBufTypes * 2ul));
  if (Bufs == nullptr || NumBufs == nullptr || NumPerBufs == nullptr || NumVals == nullptr) {
    // A failed set-up leaves the module empty: every type is out of range.
    ReleaseTables();
    return Fail("InitBuf failed:", "can't allocate!");
  }
  MaxBufs = aMaxBufs;
  MaxBufTypes = aMaxBufTypes;
  BufSize = aBufSize;
  Stamps.assign(aMaxBufTypes, 0);
  for (uint16_t t = 0; t < aMaxBufTypes; ++t) Touch(t);
  return 1;
}

int16_t UninitBufs() {
  for (uint16_t i = 0; i < MaxBufTypes; ++i) {
    if (NumPerBufs[i] != 0) FreeBufType(i);
  }
  ReleaseTables();
  return 1;
}

int16_t AllocBufType(uint16_t aBufType, uint16_t aValSize) {
  if (aBufType >= MaxBufTypes) return Fail("AllocBufType failed:", "too many buf types!");
  if (aValSize == 0) return Fail("AllocBufType failed:", "value size = 0!");
  // A value larger than a buffer would leave the type unusable.
  if (aValSize > BufSize) return Fail("AllocBufType failed:", "value size too big!");
  if (NumPerBufs[aBufType] != 0) return Fail("AllocBufType failed:", "buf type full!");
  NumPerBufs[aBufType] = static_cast<uint16_t>(BufSize / aValSize);
  NumBufs[aBufType] = 0;
  NumVals[aBufType] = 0;
  Touch(aBufType);
  return 1;
}

int16_t FreeBufType(uint16_t aBufType) {
  if (aBufType >= MaxBufTypes) return Fail("FreeBufType failed:", "type out of range!");
  if (NumPerBufs[aBufType] == 0) return Fail("FreeBufType failed:", "buf type empty!");
  while (NumBufs[aBufType] != 0) FreeBuf(aBufType);
  NumPerBufs[aBufType] = 0;
  NumBufs[aBufType] = 0;
  NumVals[aBufType] = 0;
  Touch(aBufType);
  return 1;
}

int16_t AllocBuf(uint16_t aBufType) {
  if (aBufType >= MaxBufTypes) return Fail("AllocBuf failed:", "type out of range!");
  if (NumBufs[aBufType] >= MaxBufs) return Fail("AllocBuf failed:", "too many buffers!");
  void* block = ClearedBlock(BufSize);
  if (block == nullptr) return Fail("AllocBuf failed:", "can't allocate!");
  Bufs[aBufType * MaxBufs + NumBufs[aBufType]] = FarAddress(block);
  ++NumBufs[aBufType];
  Touch(aBufType);
  return 1;
}

int16_t FreeBuf(uint16_t aBufType) {
  if (aBufType >= MaxBufTypes) return Fail("FreeBuf failed:", "type out of range!");
  if (NumBufs[aBufType] == 0) return Fail("FreeBuf failed:", "no buffers!");
  uint32_t& entry = Bufs[aBufType * MaxBufs + NumBufs[aBufType] - 1];
  dos::farfree(HostBlock(entry));
  // The entry is cleared too, so a stale pointer is never released twice.
  entry = 0;
  --NumBufs[aBufType];
  Touch(aBufType);
  return 1;
}

int16_t AddBufVal(uint16_t aBufType) {
  if (aBufType >= MaxBufTypes) return Fail("AddBufVal failed:", "type out of range!");
  const uint16_t P = NumPerBufs[aBufType];
  if (P == 0) return Fail("AddBufVal failed:", "buf type empty!");
  // Value numbers are 16-bit: 65535 values are the most a type can number.
  if (NumVals[aBufType] == 0xFFFF) return Fail("AddBufVal failed:", "too many values!");
  const uint16_t n = ++NumVals[aBufType];
  if ((n - 1) / P >= NumBufs[aBufType]) {
    if (!AllocBuf(aBufType)) {
      --NumVals[aBufType];
      return 0;
    }
  }
  Touch(aBufType);
  return 1;
}

int16_t DelBufVal(uint16_t aBufType) {
  if (aBufType >= MaxBufTypes) return Fail("DelBufVal failed:", "type out of range!");
  if (NumVals[aBufType] == 0) return Fail("DelBufVal failed:", "no buffer values!");
  const uint16_t n = --NumVals[aBufType];
  const uint16_t P = NumPerBufs[aBufType];
  // In 16 bits: for n = 0 the left side is 65535 / P, so the first buffer stays.
  const uint16_t lastUsed = static_cast<uint16_t>(static_cast<uint16_t>(n - 1) / P);
  if (lastUsed < static_cast<uint16_t>(NumBufs[aBufType] - 1)) FreeBuf(aBufType);
  Touch(aBufType);
  return 1;
}

int16_t SetBufVal(uint16_t aBufType, uint16_t aValNum, const void* aVal, uint16_t aValSize) {
  if (aBufType >= MaxBufTypes) return Fail("SetBufVal failed:", "type out of range!");
  if (aValNum >= NumVals[aBufType]) return Fail("SetBufVal failed:", "value out of range!");
  uint8_t* place = ValAddress(aBufType, aValNum, aValSize);
  if (place == nullptr) return Fail("SetBufVal failed:", "value size too big!");
  std::memcpy(place, aVal, aValSize);
  Touch(aBufType);
  return 1;
}

int16_t GetBufVal(uint16_t aBufType, uint16_t aValNum, void* aVal, uint16_t aValSize) {
  if (aBufType >= MaxBufTypes) return Fail("GetBufVal failed:", "type out of range!");
  if (aValNum >= NumVals[aBufType]) return Fail("GetBufVal failed:", "value out of range!");
  const uint8_t* place = ValAddress(aBufType, aValNum, aValSize);
  if (place == nullptr) return Fail("GetBufVal failed:", "value size too big!");
  std::memcpy(aVal, place, aValSize);
  return 1;
}

uint16_t GetNumVals(int16_t aBufType) {
  const uint16_t type = static_cast<uint16_t>(aBufType);
  if (type >= MaxBufTypes) return 0;
  return NumVals[type];
}

uint16_t BufCapacity(uint16_t aBufType, uint16_t aValSize) {
  if (aBufType >= MaxBufTypes || aValSize == 0 || aValSize > BufSize) return 0;
  const unsigned long most = static_cast<unsigned long>(MaxBufs) * (BufSize / aValSize);
  return static_cast<uint16_t>(most < 0xFFFF ? most : 0xFFFF);
}

uint16_t BufBlockBytes() { return BufSize; }

uint16_t BufBlocksHeld(uint16_t aBufType) {
  if (aBufType >= MaxBufTypes) return 0;
  return NumBufs[aBufType];
}

// ---- Checked views -------------------------------------------------------

bool BufView::Take(uint16_t aBufType, uint16_t aValSize, Access aAccess) {
  blocks_.clear();
  count_ = 0;
  // The checks of every value access, made once for all of them: a type in
  // range, allocated for values of this size, whose buffers hold its values.
  if (aBufType >= MaxBufTypes || aValSize == 0 || aValSize > BufSize) return false;
  const uint16_t P = NumPerBufs[aBufType];
  if (P == 0 || P != BufSize / aValSize) return false;
  const uint16_t vals = NumVals[aBufType];
  const uint16_t held = NumBufs[aBufType];
  if (static_cast<unsigned long>(held) * P < vals) return false;
  const unsigned long used = vals == 0 ? 0 : (vals - 1ul) / P + 1;
  for (unsigned long b = 0; b < used; ++b) {
    uint8_t* block = HostBlock(Bufs[aBufType * MaxBufs + b]);
    if (block == nullptr) return false;
    blocks_.push_back(block);
  }
  // Values stored through the view change the type, as SetBufVal would.
  if (aAccess == kReadWrite) Touch(aBufType);
  type_ = aBufType;
  per_ = P;
  size_ = aValSize;
  // n / P as (n x reciprocal) >> 32, exact for every 16-bit n and P.
  reciprocal_ = (uint64_t{1} << 32) / P + 1;
  count_ = vals;
  return true;
}

uint32_t BufStamp(uint16_t aBufType) { return aBufType < Stamps.size() ? Stamps[aBufType] : 0; }
