// A recording of shown pictures as an animated GIF (through giflib).
//
// The pictures are exact: palette indices with their colours, one GIF frame
// per picture. The first picture's colours are the file's global palette; a
// picture whose colours differ (the DAC changed, as at a flash) carries its
// own. Of each picture only the rectangle whose colours changed since the
// last is stored. Each frame's delay comes from the pictures' times: the
// time since the first picture rounded to hundredths, so the rounding never
// adds up and the total stays right. Players show a delay under 2/100 s as
// 1/10 s, so no frame is shorter: a picture that comes sooner is shown at
// the next hundredth the delay allows, or replaced by a newer one due by then;
// the last picture is shown at the end for at least that long.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

namespace dos {

struct GifColour {
  uint8_t red, green, blue;
};

inline constexpr int kGifMinDelayCs = 2;
// The longest delay one frame holds (its 16 bits); a picture shown longer
// becomes several frames of itself.
inline constexpr int kGifLongestDelayCs = 65535;

class GifRecording {
 public:
  GifRecording() = default;
  GifRecording(const GifRecording&) = delete;
  GifRecording& operator=(const GifRecording&) = delete;
  // Ends an open recording at its last picture's time plus the shortest delay.
  ~GifRecording();

  // Starts a recording of width x height pictures into the open descriptor
  // fd (taken over, closed at the end; the caller opens the file, as outputs
  // are opened with care: dos/system/output_file.h). False with a short reason in
  // *error.
  bool open_descriptor(int fd, int width, int height, std::string* error);
  bool is_open() const { return gif_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  // A picture shown from time_ms on: width x height indices, row 0 first,
  // into colours entries of palette (a power of two, 2..256). Times do not
  // go back.
  void add_picture(const uint8_t* pixels, const GifColour* palette, int colours, double time_ms);

  // Ends the recording at end_ms (the last picture is shown until then).
  // False with a short reason when anything could not be written.
  bool close(double end_ms, std::string* error);

  // GIF frames written so far.
  size_t frames_written() const { return frames_written_; }

 private:
  struct Picture {
    std::vector<uint8_t> pixels;
    std::vector<GifColour> palette;
    long start_cs = 0;  // when its frame starts, in hundredths since the first picture
  };

  // giflib's writer: the bytes go through file_, and the first failure's
  // errno is kept so that it is said as the system says it ("No space left
  // on device", "File too large").
  static int Output(GifFileType* gif, const uint8_t* bytes, int length);
  bool Begin(GifFileType* gif, int width, int height, std::string* error);
  long Hundredths(double time_ms) const;
  // A frame's delay is known: the one decided before it is written (the
  // last one waits, so that the end can still lengthen it).
  void Decide(Picture picture, long delay_cs);
  void Write(const Picture& picture, long delay_cs);
  // One GIF frame of the picture, delay_cs at most kGifLongestDelayCs.
  void WriteFrame(const Picture& picture, long delay_cs);
  void Fail();

  GifFileType* gif_ = nullptr;
  std::FILE* file_ = nullptr;
  int write_errno_ = 0;  // the first failed write's errno (0 none)
  int width_ = 0, height_ = 0;
  bool started_ = false;       // the screen descriptor is written (with the first picture)
  bool have_pending_ = false;  // a picture waits for its delay
  Picture pending_;
  bool have_ready_ = false;  // a frame whose delay is decided waits to be written
  Picture ready_;
  long ready_delay_cs_ = 0;
  double first_ms_ = 0;  // the first picture's time
  double last_ms_ = 0;   // the latest picture's time
  std::vector<GifColour> global_palette_;
  std::vector<uint32_t> canvas_;  // what the file shows so far, as 0xRRGGBB
  size_t frames_written_ = 0;
  std::string error_;  // the first failure
};

}  // namespace dos
