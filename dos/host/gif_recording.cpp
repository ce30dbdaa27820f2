// The GIF encoder of recordings.
#include "dos/host/gif_recording.h"

#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace dos {
namespace {

// Writes a looping GIF with giflib from pictures and the times they were shown, storing for each
// frame the rectangle whose colours changed. open_descriptor must succeed first, then add_picture
// takes pictures and close ends the file. A picture waits in pending_ until the next one, or the
// end, settles its delay; Decide then moves it to ready_ and writes out the one that was there.
// canvas_ holds the colours a player has on screen, and WriteFrame compares with it. The first
// failure stays in error_, stops further frames and is handed back by close.
constexpr int kColourResolutionBits = 8;
// The application extension that makes players loop the animation.
constexpr char kLoopApplication[] = "NETSCAPE2.0";
// Sub-block 1 of the loop extension, then the repeat count in two bytes, low byte first; a count
// of 0 repeats without end.
constexpr uint8_t kLoopForever[] = {1, 0, 0};

uint32_t Rgb(const GifColour& c) {
  return (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) | c.blue;
}

// A mismatch here is not final: WriteFrame then compares the colours of the pixels it stores.
bool SamePalette(const std::vector<GifColour>& a, const std::vector<GifColour>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(GifColour)) == 0;
}

// giflib accepts a map of 2 to 256 colours whose count is a power of two and returns null for
// other counts. The caller frees the map.
ColorMapObject* MapOf(const std::vector<GifColour>& palette) {
  std::vector<GifColorType> colours(palette.size());
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

}  // namespace

// A recording dropped while open is still finished, its last picture held for the minimum delay;
// the error has nowhere to go.
GifRecording::~GifRecording() {
  if (gif_ != nullptr) {
    std::string ignored;
    close(last_ms_ + kGifMinDelayCs * 10, &ignored);
  }
}

// Takes over fd: it is closed here on failure, and by close() otherwise. The global ::close is
// spelt out because the member close would hide it.
bool GifRecording::open_descriptor(int fd, int width, int height, std::string* error) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  int code = 0;
  // giflib keeps this pointer for Output, so the object must stay at its address while the
  // recording is open.
  GifFileType* gif = EGifOpen(this, &GifRecording::Output, &code);
  if (gif == nullptr) {
    std::fclose(file);
    *error = GifErrorString(code) != nullptr ? GifErrorString(code) : "cannot write it";
    return false;
  }
  file_ = file;
  write_errno_ = 0;
  return Begin(gif, width, height, error);
}

// giflib's write callback. A short count makes giflib fail, but without the system's reason, so
// the first errno is kept for Fail and close.
int GifRecording::Output(GifFileType* gif, const uint8_t* bytes, int length) {
  auto* self = static_cast<GifRecording*>(gif->UserData);
  errno = 0;
  const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), self->file_);
  if (written < static_cast<size_t>(length) && self->write_errno_ == 0)
    self->write_errno_ = errno != 0 ? errno : EIO;
  return static_cast<int>(written);
}

bool GifRecording::Begin(GifFileType* gif, int width, int height, std::string*) {
  gif_ = gif;
  width_ = width;
  height_ = height;
  started_ = false;
  have_pending_ = false;
  have_ready_ = false;
  frames_written_ = 0;
  error_.clear();
  // The starting colour does not matter, since the first frame covers the whole canvas.
  canvas_.assign(static_cast<size_t>(width) * height, 0);
  // Selects GIF89a, the version that has the delay and loop extensions.
  EGifSetGifVersion(gif_, true);
  return true;
}

// Keeps the first error, and prefers the system's reason for a failed write to giflib's general
// text.
void GifRecording::Fail() {
  if (!error_.empty()) return;
  if (write_errno_ != 0) {
    error_ = std::strerror(write_errno_);
    return;
  }
  const char* text = GifErrorString(gif_->Error);
  error_ = text != nullptr ? text : "write error";
}

// Counts from the first picture rather than the previous one, so rounding does not add up: with a
// start at 1000 ms, 1033 gives 3 and 1067 gives 7.
long GifRecording::Hundredths(double time_ms) const {
  return std::lround((time_ms - first_ms_) / 10);
}

void GifRecording::add_picture(const uint8_t* pixels, const GifColour* palette, int colours,
                               double time_ms) {
  if (gif_ == nullptr || !error_.empty()) return;
  Picture picture;
  picture.pixels.assign(pixels, pixels + static_cast<size_t>(width_) * height_);
  picture.palette.assign(palette, palette + colours);
  if (!started_) {
    // The screen takes the first picture's colours as its global palette.
    first_ms_ = time_ms;
    global_palette_ = picture.palette;
    ColorMapObject* map = MapOf(global_palette_);
    if (map == nullptr ||
        EGifPutScreenDesc(gif_, width_, height_, kColourResolutionBits, 0, map) == GIF_ERROR) {
      GifFreeMapObject(map);
      Fail();
      return;
    }
    // giflib made its own copy of the map for the screen descriptor.
    GifFreeMapObject(map);
    // The loop extension has to stand after the screen descriptor and before the first frame; 11
    // is the name's length without its terminating zero.
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kLoopApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
      Fail();
      return;
    }
    started_ = true;
  }
  last_ms_ = std::max(last_ms_, time_ms);
  const long at = Hundredths(time_ms);
  if (have_pending_) {
    if (at <= pending_.start_cs) {
      // Due by the time the waiting picture's frame starts: it replaces it.
      picture.start_cs = pending_.start_cs;
      pending_ = std::move(picture);
      return;
    }
    // A start pushed later by the minimum delay stays pushed, so starts remain the sum of the
    // delays before them. Were the minimum 2, pictures at 0 and 1 would start at 0 and 2, and one
    // due at 2 would replace the second.
    const long delay = std::max<long>(kGifMinDelayCs, at - pending_.start_cs);
    picture.start_cs = pending_.start_cs + delay;
    Decide(std::move(pending_), delay);
  } else {
    picture.start_cs = at;
  }
  pending_ = std::move(picture);
  have_pending_ = true;
}

void GifRecording::Decide(Picture picture, long delay_cs) {
  if (have_ready_) Write(ready_, ready_delay_cs_);
  ready_ = std::move(picture);
  ready_delay_cs_ = delay_cs;
  have_ready_ = true;
}

void GifRecording::Write(const Picture& picture, long delay_cs) {
  // A frame's delay is a 16-bit count of hundredths (655.35 s at most): a
  // picture shown longer is that many frames of the same picture, the later
  // ones storing one unchanged pixel, none shorter than a player shows.
  while (delay_cs > kGifLongestDelayCs) {
    long part = kGifLongestDelayCs;
    // Shortens this part when the rest would fall below the minimum, leaving exactly
    // kGifMinDelayCs for the last frame.
    if (delay_cs - part < kGifMinDelayCs) part = delay_cs - kGifMinDelayCs;
    WriteFrame(picture, part);
    delay_cs -= part;
  }
  WriteFrame(picture, delay_cs);
}

void GifRecording::WriteFrame(const Picture& picture, long delay_cs) {
  if (!error_.empty()) return;
  // The rectangle whose colours change.
  int left = width_, top = height_, right = -1, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * width_;
    const uint32_t* shown = canvas_.data() + static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      // Compares colours, not indices: a palette change alone can redraw a pixel, and a new index
      // of the same colour does not.
      if (Rgb(picture.palette[row[x] % picture.palette.size()]) == shown[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (frames_written_ == 0) left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
  if (right < 0) left = top = right = bottom = 0;  // nothing changed: one pixel, as it is

  GraphicsControlBlock control{};
  // Leaves the frame in place, so that the next one is drawn over it and canvas_ matches the
  // player's screen.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay_cs);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  const int w = right - left + 1, h = bottom - top + 1;
  // Its own palette only when the stored pixels would look different
  // through the global one.
  bool own_palette = false;
  if (!SamePalette(picture.palette, global_palette_)) {
    for (int y = top; y <= bottom && !own_palette; ++y)
      for (int x = left; x <= right && !own_palette; ++x) {
        const uint8_t i = picture.pixels[static_cast<size_t>(y) * width_ + x];
        own_palette = i >= global_palette_.size() ||
                      Rgb(picture.palette[i % picture.palette.size()]) != Rgb(global_palette_[i]);
      }
  }
  ColorMapObject* local = own_palette ? MapOf(picture.palette) : nullptr;
  // giflib keeps a copy of the last frame's own palette and forgets it,
  // unfreed, when a frame without one follows: it is freed here first.
  if (local == nullptr && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  // The control extension applies to the image that follows it, so it goes first.
  bool ok =
      EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR &&
      EGifPutImageDesc(gif_, left, top, w, h, false, local) != GIF_ERROR;
  GifFreeMapObject(local);
  std::vector<GifPixelType> line(w);
  for (int y = top; ok && y <= bottom; ++y) {
    const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * width_;
    for (int x = 0; x < w; ++x) {
      line[x] = row[left + x];
      // Records the pixel as shown, for the next frame's comparison.
      canvas_[static_cast<size_t>(y) * width_ + left + x] =
          Rgb(picture.palette[row[left + x] % picture.palette.size()]);
    }
    ok = EGifPutLine(gif_, line.data(), w) != GIF_ERROR;
  }
  if (!ok) Fail();
  ++frames_written_;
}

bool GifRecording::close(double end_ms, std::string* error) {
  if (gif_ == nullptr) return true;
  if (have_pending_) {
    // The last picture shown is the recording's last frame, for as long as
    // it was shown, and never shorter than players show a frame.
    const long shown = Hundredths(end_ms) - pending_.start_cs;
    // An end time at or before the picture's start gives zero or less, which the minimum replaces.
    Decide(std::move(pending_), std::max<long>(shown, kGifMinDelayCs));
    have_pending_ = false;
  }
  if (have_ready_) Write(ready_, ready_delay_cs_);
  have_ready_ = false;
  int code = 0;
  // Writes the GIF's trailer through Output, so file_ must still be open; giflib does not close
  // it.
  if (EGifCloseFile(gif_, &code) == GIF_ERROR && error_.empty()) {
    error_ = write_errno_ != 0                 ? std::strerror(write_errno_)
             : GifErrorString(code) != nullptr ? GifErrorString(code)
                                               : "write error";
  }
  gif_ = nullptr;
  errno = 0;
  // Buffered bytes may reach the disk only now, so a full disk can first show here; errno is
  // cleared beforehand to keep out an older error.
  const bool flushed = std::fflush(file_) == 0;
  const int flush_error = errno != 0 ? errno : EIO;
  const bool closed = std::fclose(file_) == 0;
  const int close_error = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error_.empty() && !flushed)
    error_ = std::strerror(write_errno_ != 0 ? write_errno_ : flush_error);
  if (error_.empty() && !closed) error_ = std::strerror(close_error);
  pending_ = Picture{};
  ready_ = Picture{};
  // A recording without a picture counts as a failure.
  if (!started_ && error_.empty()) error_ = "nothing was shown";
  *error = error_;
  return error_.empty();
}

}  // namespace dos
