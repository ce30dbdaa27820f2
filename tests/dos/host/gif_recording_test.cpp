// Recordings read back: which picture each frame shows and for how long, the
// rectangles stored, the palettes, the failures.
#include "dos/host/gif_recording.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/gif_reader.h"
#include "tests/support/files.h"

namespace dos {
namespace {

constexpr int kW = 16, kH = 8;
const GifColour kPalette[4] = {{0, 0, 0}, {255, 255, 255}, {200, 10, 10}, {10, 10, 200}};

class GifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir("gif").string();
    path_ = dir_ + "/out.gif";
  }
  void TearDown() override { RemoveFolder(dir_); }

  // Picture number k: its bits in white along row 0, the rest black.
  static std::vector<uint8_t> Numbered(int k) {
    std::vector<uint8_t> p(kW * kH, 0);
    for (int b = 0; b < kW; ++b) p[b] = (k >> b) & 1;
    return p;
  }
  static int NumberOn(const std::vector<uint32_t>& screen) {
    int k = 0;
    for (int b = 0; b < kW; ++b) k |= (screen[b] == 0xFFFFFF ? 1 : 0) << b;
    return k;
  }

  // Starts a recording into the file at path, created or emptied.
  static bool Open(GifRecording* gif, const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd >= 0 && gif->open_descriptor(fd, kW, kH, error);
  }

  giftest::Animation ReadBack() {
    giftest::Animation a;
    std::string error;
    EXPECT_TRUE(giftest::read_gif(path_, &a, &error)) << error;
    return a;
  }

  std::string dir_, path_;
};

TEST_F(GifTest, EachFrameShowsTheNewestPictureDueAndTheDelaysAddUp) {
  std::vector<double> seventy, late;
  for (int i = 0; i < 40; ++i) seventy.push_back(i * 1000 / 70.0);
  for (int i = 0; i < 20; ++i) late.push_back(12345.6 + i * 1000 / 70.0);
  const struct {
    const char* name;
    std::vector<double> times;
    double end;
  } cases[] = {
      {"70 Hz", seventy, seventy.back() + 1000 / 70.0},
      {"10 Hz", {0, 100, 200, 300, 400, 500}, 600},
      {"irregular", {0, 3, 4, 30, 31, 200, 205, 1000}, 1500},
      {"late start", late, late.back() + 1000 / 70.0},
      {"one picture", {50}, 1050},
      {"a last picture shown briefly", {0, 100, 200, 295}, 305},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GifRecording gif;
    std::string error;
    ASSERT_TRUE(Open(&gif, path_, &error)) << error;
    for (size_t k = 0; k < c.times.size(); ++k)
      gif.add_picture(Numbered(static_cast<int>(k)).data(), kPalette, 4, c.times[k]);
    ASSERT_TRUE(gif.close(c.end, &error)) << error;

    const giftest::Animation a = ReadBack();
    EXPECT_EQ(a.width, kW);
    EXPECT_EQ(a.height, kH);
    EXPECT_TRUE(a.loops);
    ASSERT_FALSE(a.frames.empty());
    ASSERT_LE(a.frames.size(), c.times.size());
    EXPECT_EQ(a.frames.size(), gif.frames_written());
    long start = 0, last_start = 0;
    for (size_t j = 0; j < a.frames.size(); ++j) {
      last_start = start;
      const giftest::Frame& f = a.frames[j];
      EXPECT_GE(f.delay_cs, kGifMinDelayCs) << "frame " << j;
      // The newest picture whose time, in hundredths since the first, has come.
      int newest = 0;
      for (size_t k = 0; k < c.times.size(); ++k)
        if (std::lround((c.times[k] - c.times[0]) / 10) <= start) newest = static_cast<int>(k);
      EXPECT_EQ(NumberOn(f.screen), newest) << "frame " << j << " at " << start << " cs";
      start += f.delay_cs;
    }
    // The last picture ends the recording, however briefly it was shown,
    // for the rest of the time and at least the shortest delay; the delays
    // add up to the whole time.
    const long end_cs = std::lround((c.end - c.times[0]) / 10);
    const int last = static_cast<int>(c.times.size()) - 1;
    EXPECT_EQ(NumberOn(a.frames.back().screen), last);
    EXPECT_EQ(a.frames.back().delay_cs, std::max<long>(end_cs - last_start, kGifMinDelayCs));
    EXPECT_EQ(start, std::max<long>(end_cs, last_start + kGifMinDelayCs));
  }
}

// A frame holds at most 655.35 s: a picture shown longer is several frames
// of the same picture, whose delays add up to the whole time, none shorter
// than a player shows.
TEST_F(GifTest, APictureShownLongerThanAFrameHoldsIsSeveralFrames) {
  const struct {
    const char* name;
    std::vector<double> times;
    double end;
  } cases[] = {
      {"a long middle picture", {0, 500, 1000500}, 1001000},  // 1000 s, then B
      {"a long last picture", {0, 500}, 500 + 2000000},       // 2000 s at the end
      {"just over a frame", {0, 655360}, 656000},             // 655.36 s, a cs over
      {"exactly a frame", {0, 655350}, 656000},               // one frame of 65535 cs
      {"three frames and a sliver", {0, 100 + 3 * 655350.0 + 10}, 2000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GifRecording gif;
    std::string error;
    ASSERT_TRUE(Open(&gif, path_, &error)) << error;
    for (size_t k = 0; k < c.times.size(); ++k)
      gif.add_picture(Numbered(static_cast<int>(k) + 1).data(), kPalette, 4, c.times[k]);
    ASSERT_TRUE(gif.close(c.end, &error)) << error;
    const giftest::Animation a = ReadBack();
    ASSERT_FALSE(a.frames.empty());
    // Each picture from its time on, for as long as it was shown.
    long start = 0;
    size_t picture = 0;
    for (size_t j = 0; j < a.frames.size(); ++j) {
      const giftest::Frame& f = a.frames[j];
      EXPECT_GE(f.delay_cs, kGifMinDelayCs) << "frame " << j;
      EXPECT_LE(f.delay_cs, kGifLongestDelayCs) << "frame " << j;
      while (picture + 1 < c.times.size() && std::lround(c.times[picture + 1] / 10) <= start)
        ++picture;
      EXPECT_EQ(NumberOn(f.screen), static_cast<int>(picture) + 1)
          << "frame " << j << " at " << start << " cs";
      start += f.delay_cs;
    }
    EXPECT_EQ(start, std::lround(c.end / 10)) << "the recording plays as long as the run";
  }
}

TEST_F(GifTest, OnlyTheChangedRectangleIsStoredWithItsOwnPaletteWhereTheColoursDiffer) {
  std::vector<uint8_t> a(kW * kH);
  for (int i = 0; i < kW * kH; ++i) a[i] = static_cast<uint8_t>((i * 7 + i / 5) % 3);
  a[2 * kW + 9] = 3;  // one pixel of colour 3, at (9, 2)
  std::vector<uint8_t> b = a;
  b[3 * kW + 5] = 3;  // (5, 3) changes
  GifColour flashed[4] = {kPalette[0], kPalette[1], kPalette[2], {255, 255, 0}};

  GifRecording gif;
  std::string error;
  ASSERT_TRUE(Open(&gif, path_, &error)) << error;
  gif.add_picture(a.data(), kPalette, 4, 0);
  gif.add_picture(b.data(), kPalette, 4, 100);
  gif.add_picture(b.data(), flashed, 4, 200);   // the DAC changed: colour 3 only
  gif.add_picture(b.data(), flashed, 4, 300);   // nothing changed
  gif.add_picture(b.data(), kPalette, 4, 400);  // back
  ASSERT_TRUE(gif.close(500, &error)) << error;

  const giftest::Animation anim = ReadBack();
  ASSERT_EQ(anim.frames.size(), 5u);
  struct Want {
    int left, top, width, height;
    bool local;
  } const want[] = {
      {0, 0, kW, kH, false},  // the first: whole
      {5, 3, 1, 1, false},    // one pixel
      {5, 2, 5, 2, true},     // the two pixels of colour 3: (9, 2) and (5, 3)
      {0, 0, 1, 1, false},    // nothing changed: one pixel as it was
      {5, 2, 5, 2, false},
  };
  for (int j = 0; j < 5; ++j) {
    const giftest::Frame& f = anim.frames[j];
    EXPECT_EQ(f.left, want[j].left) << j;
    EXPECT_EQ(f.top, want[j].top) << j;
    EXPECT_EQ(f.width, want[j].width) << j;
    EXPECT_EQ(f.height, want[j].height) << j;
    EXPECT_EQ(f.local_palette, want[j].local) << j;
    EXPECT_EQ(f.delay_cs, 10) << j;
  }
  // Every frame's whole screen is its picture through its colours.
  const std::vector<uint8_t>* pictures[] = {&a, &b, &b, &b, &b};
  const GifColour* palettes[] = {kPalette, kPalette, flashed, flashed, kPalette};
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < kW * kH; ++i) {
      const GifColour& c = palettes[j][(*pictures[j])[i]];
      ASSERT_EQ(anim.frames[j].screen[i],
                (static_cast<uint32_t>(c.red) << 16) | (c.green << 8) | c.blue)
          << "frame " << j << " pixel " << i;
    }
}

TEST_F(GifTest, FailuresAreReported) {
  GifRecording gif;
  std::string error;
  EXPECT_FALSE(gif.open_descriptor(-1, kW, kH, &error));
  EXPECT_FALSE(error.empty());
  // A recording that saw no picture is no GIF: the caller removes it.
  ASSERT_TRUE(Open(&gif, path_, &error)) << error;
  EXPECT_FALSE(gif.close(100, &error));
  EXPECT_EQ(error, "nothing was shown");
  // A full disk.
  if (access("/dev/full", W_OK) == 0) {
    ASSERT_TRUE(Open(&gif, "/dev/full", &error)) << error;
    for (int k = 0; k < 50; ++k) gif.add_picture(Numbered(k).data(), kPalette, 4, k * 100);
    EXPECT_FALSE(gif.close(6000, &error));
    EXPECT_EQ(error, "No space left on device");  // as the system says it
  }
}

}  // namespace
}  // namespace dos
