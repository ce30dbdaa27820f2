/*
 * Logs a drawing's fills and copies in the order they happen, then repeats them in that order. The
 * static callbacks receive no object, so they reach the current one through Recording, which is
 * set only while Record runs.
 */
#include "bench/frame_floor.h"

#include <cstring>

#include "3d/global/frame_watch.h"
#include "3d/global/glib_low.h"

namespace {

FrameFloor* Recording = nullptr;

}  // namespace

void FrameFloor::OnSpan(uint8_t colour, int32_t first, int32_t last) {
  Recording->writes_.push_back({first, last - first + 1, colour});
  Recording->bytes_ += last - first + 1;
  ++Recording->spans_;
}

void FrameFloor::OnCopy(uint32_t offset, uint32_t length) {
  Recording->writes_.push_back({static_cast<int32_t>(offset), static_cast<int32_t>(length), -1});
  Recording->bytes_ += length;
}

void FrameFloor::Record(const std::function<void()>& draw) {
  writes_.clear();
  bytes_ = 0;
  spans_ = 0;
  Recording = this;
  const FrameWatch watch{&OnSpan, &OnCopy};
  WatchFrame(&watch);
  draw();
  WatchFrame(nullptr);
  Recording = nullptr;
}

void FrameFloor::Replay() {
  uint8_t* screen = screen_.data();
  for (const Write& w : writes_) {
    // Colour 0 is a real fill; only a copy's -1 is negative.
    if (w.colour >= 0) {
      std::memset(Frame + w.first, w.colour, static_cast<size_t>(w.length));
    } else {
      // Copies what the spans replayed so far have left in Frame.
      std::memcpy(screen + w.first, Frame + w.first, static_cast<size_t>(w.length));
    }
  }
}
