// BUFFER: checked views of a buffer type's values, for code that reads or
// writes every value of a type on every pass (the renderer). A view makes
// the checks of GetBufVal and SetBufVal once, when it is taken, and then
// reaches any value below its count without a check or a call. A view is
// good until the type changes through any other buffer operation; take it
// again on each pass. Nothing is reported: a view that cannot be taken says
// so, and the caller goes through the checked operations, which report.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class BufView {
 public:
  enum Access { kRead, kReadWrite };

  // Takes the view of type aBufType for values of aValSize bytes: false when
  // the type is out of range, not allocated for values of that size, or does
  // not hold the buffers its values need (the view is then empty).
  bool Take(uint16_t aBufType, uint16_t aValSize, Access aAccess = kRead);

  // The values the type held when the view was taken.
  uint16_t count() const { return count_; }
  uint16_t type() const { return type_; }

  // Value n's bytes; n must be below count().
  uint8_t* At(uint16_t n) const {
    const uint32_t block = static_cast<uint32_t>((n * reciprocal_) >> 32);
    return blocks_[block] + static_cast<uint32_t>(n - block * per_) * size_;
  }
  template <typename T>
  T Get(uint16_t n) const {
    T v;
    std::memcpy(&v, At(n), sizeof v);
    return v;
  }
  template <typename T>
  void Set(uint16_t n, const T& v) const {
    std::memcpy(At(n), &v, sizeof v);
  }
  // Stores values 0 .. n - 1 (n at most count()) from an array, one copy
  // for each buffer they fill.
  template <typename T>
  void SetFirst(const T* values, uint16_t n) const {
    static_assert(std::is_trivially_copyable_v<T>);
    for (uint32_t first = 0, block = 0; first < n; first += per_, ++block) {
      const uint32_t here = n - first < per_ ? n - first : per_;
      std::memcpy(blocks_[block], values + first, here * sizeof(T));
    }
  }

 private:
  std::vector<uint8_t*> blocks_;  // the host address of each buffer in use
  uint64_t reciprocal_ = 0;       // 2^32 / values per buffer, rounded up
  uint16_t type_ = 0, per_ = 0, size_ = 0, count_ = 0;
};

// A stamp that changes whenever the values of aBufType may have changed (any
// operation on the type, a second InitBufs, a view taken for writing), and
// never comes back; 0 for a type out of range.
uint32_t BufStamp(uint16_t aBufType);
