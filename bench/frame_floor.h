// The floor of a drawing: every fill and copy that it makes, recorded once
// through the frame watch and replayed as plain memset and memcpy calls, the
// least that any way of drawing those very pixels must cost.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class FrameFloor {
 public:
  // Runs draw with the frame watched and keeps what it wrote.
  void Record(const std::function<void()>& draw);
  // Writes the same bytes again: spans into the frame, copies into a screen.
  void Replay();
  int64_t bytes() const { return bytes_; }
  size_t spans() const { return spans_; }

 private:
  static void OnSpan(uint8_t colour, int32_t first, int32_t last);
  static void OnCopy(uint32_t offset, uint32_t length);
  struct Write {
    int32_t first;   // a span's first frame offset, or a copy's offset
    int32_t length;  // bytes
    int16_t colour;  // -1 for a copy
  };
  std::vector<Write> writes_;
  std::vector<uint8_t> screen_ = std::vector<uint8_t>(64000);
  int64_t bytes_ = 0;
  size_t spans_ = 0;
};
