// The intro recorded by a headless run as a GIF (--gif) and as PNG frames
// (--record), with the trace for the frames' times: every GIF frame is,
// pixel for pixel, the newest recorded frame due at its start, and the
// delays add up to the time shown.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/gif_reader.h"
#include "tests/support/files.h"

namespace {

// A recorded frame as 0xRRGGBB pixels.
bool ReadFrame(const std::string& path, std::vector<uint32_t>* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  pixels->resize(rgb.size() / 3);
  for (size_t i = 0; i < pixels->size(); ++i)
    (*pixels)[i] = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
  return true;
}

TEST(IntroGif, IsTheRecordedFramesAtTheirTimes) {
  const std::string d = ScratchDir("intro-gif").string();
  // The intro, then Esc at the credits (the form) and Esc to leave.
  const std::string command = std::string(ZENTAR_BINARY) +
                              " --headless --keys ' {wait 5700}{Esc}{Esc}' --data-dir " +
                              ZENTAR_DATA_DIR + " --gif " + d + "/intro.gif --record " + d +
                              "/frames --trace " + d + "/trace.txt >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  // The recorded frames' times: the shows in mode 13h; the run's end.
  std::vector<double> times;
  double end_ms = -1;
  std::ifstream trace(d + "/trace.txt");
  std::string line;
  int mode = 3;
  while (std::getline(trace, line)) {
    std::istringstream in(line);
    double t = 0;
    std::string what;
    in >> t >> what;
    if (what == "mode") in >> mode;
    if (what == "show" && mode == 0x13) times.push_back(t);
    if (what == "exit") end_ms = t;
  }
  ASSERT_GT(times.size(), 361u);
  ASSERT_GT(end_ms, times.back());

  giftest::Animation gif;
  std::string error;
  ASSERT_TRUE(giftest::read_gif(d + "/intro.gif", &gif, &error)) << error;
  ASSERT_EQ(gif.width, 320);
  ASSERT_EQ(gif.height, 200);
  ASSERT_GT(gif.frames.size(), times.size() / 2);
  long start_cs = 0;
  int compared = 0;
  for (size_t j = 0; j < gif.frames.size(); ++j) {
    size_t newest = 0;
    for (size_t k = 0; k < times.size(); ++k)
      if (std::lround((times[k] - times[0]) / 10) <= start_cs) newest = k;
    char name[32];
    std::snprintf(name, sizeof name, "/frames/%06zu.png", newest + 1);
    std::vector<uint32_t> want;
    ASSERT_TRUE(ReadFrame(d + name, &want)) << name;
    ASSERT_EQ(gif.frames[j].screen, want) << "GIF frame " << j << " is not " << name;
    ++compared;
    start_cs += gif.frames[j].delay_cs;
  }
  EXPECT_EQ(compared, static_cast<int>(gif.frames.size()));
  // The last frame is the last one shown (Esc came soon after it).
  char last[32];
  std::snprintf(last, sizeof last, "/frames/%06zu.png", times.size());
  std::vector<uint32_t> want;
  ASSERT_TRUE(ReadFrame(d + last, &want)) << last;
  EXPECT_EQ(gif.frames.back().screen, want) << "the last GIF frame is not " << last;
  // The time shown: from the first frame to the end of the run, the last
  // frame lasting at least the shortest delay players keep.
  EXPECT_GE(start_cs * 10.0, end_ms - times[0] - 10);
  EXPECT_LE(start_cs * 10.0, end_ms - times[0] + 10 * 2);
  RemoveFolder(d);
}

}  // namespace
