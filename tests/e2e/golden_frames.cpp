// The golden frames' runs and their CRC list.
#include "tests/e2e/golden_frames.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "dos/host/png_image.h"
#include "tests/support/form_keys.h"

namespace fs = std::filesystem;

namespace {

// The list's comment, kept as it is whenever the list is written again.
const char kComment[] =
    "# CRC-32 of every frame that --record writes: the pictures that must never\n"
    "# change, on any processor. Each is taken over the pixels (64,000 indices,\n"
    "# row by row) followed by the palette's 768 RGB bytes. One line a frame:\n"
    "# the run, the frame's number, the CRC. Regenerate only on purpose (make golden).\n"
    "# intro: --machine 486 --keys 'x{wait 60000}{F1}'\n"
    "# form:  --machine 486 --keys 'x{wait 300} ' + fill_form.keys + 'y'\n";

}  // namespace

// WriteGoldenCrcs follows this order and leaves out a run not named here. A name must hold no
// white space, since ReadGoldenCrcs splits its lines there.
std::vector<GoldenRun> GoldenRuns() {
  return {
      {"intro", "x{wait 60000}{F1}", 3},
      {"form", kToForm + GoldenFormKeys() + "y", 0},
  };
}

// The folder "rec" is relative: the frames land where RecordedCrcs and RecordedFrame look only if
// the program runs in the directory given to those two.
std::vector<std::string> GoldenArguments(const GoldenRun& run) {
  return {"--machine", "486", "--record", "rec", "--keys", run.keys};
}

fs::path GoldenCrcsPath() { return fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/frames.crc32"; }

// A file that cannot be opened gives an empty map, and of two lines for the same run and frame the
// later one counts.
std::map<std::string, FrameCrcs> ReadGoldenCrcs(const fs::path& path) {
  std::map<std::string, FrameCrcs> runs;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string run, crc;
    int frame = 0;
    fields >> run >> frame >> crc;
    runs[run][frame] = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
  }
  return runs;
}

bool WriteGoldenCrcs(const fs::path& path, const std::map<std::string, FrameCrcs>& runs) {
  std::ostringstream out;
  out << kComment;
  // The runs in the order they are made, not by name.
  for (const GoldenRun& run : GoldenRuns()) {
    const auto found = runs.find(run.name);
    if (found == runs.end()) continue;
    for (const auto& [frame, crc] : found->second) {
      char line[64];
      std::snprintf(line, sizeof line, "%s %d %08x\n", run.name.c_str(), frame,
                    static_cast<unsigned>(crc));
      out << line;
    }
  }
  std::ofstream file(path, std::ios::binary);
  file << out.str();
  // A failed open or write leaves the stream in its failed state, so this one test covers opening,
  // writing and flushing.
  return static_cast<bool>(file.flush());
}

// The second call carries on from the first one's CRC, so the order of pixels and palette is part
// of the value. A change of palette alone changes the CRC too.
uint32_t FrameCrc(const IndexedImage& image) {
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, image.pixels.data(), static_cast<uInt>(image.pixels.size()));
  crc = crc32(crc, image.palette.data(), static_cast<uInt>(image.palette.size()));
  return static_cast<uint32_t>(crc);
}

// With no "rec" folder the error code takes the failure and the map comes back empty.
FrameCrcs RecordedCrcs(const fs::path& dir) {
  FrameCrcs crcs;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir / "rec", error)) {
    if (entry.path().extension() != ".png") continue;
    IndexedImage image = ReadIndexedPng(entry.path());
    const int frame = std::stoi(entry.path().stem().string());
    // An unreadable picture keeps its entry, with 0 for its CRC, so the frame doesn't drop out of
    // the map.
    crcs[frame] = image.ok() ? FrameCrc(image) : 0;
  }
  return crcs;
}

// Frame 5 is "000005.png", the padded form whose stem RecordedCrcs turns back into 5.
fs::path RecordedFrame(const fs::path& dir, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d.png", frame);
  return dir / "rec" / name;
}

namespace {

// A frame's pixel as RGB bytes, through its palette.
const uint8_t* Colour(const IndexedImage& image, int x, int y) {
  static const uint8_t kNone[3] = {0, 0, 0};
  const size_t at = static_cast<size_t>(image.at(x, y)) * 3;
  // The pointer leads into the image's own palette, so it must not outlive the image. An index
  // past the palette's end reads as black.
  return at + 2 < image.palette.size() ? image.palette.data() + at : kNone;
}

}  // namespace

bool WriteFrameDifference(const fs::path& expected, const fs::path& actual, const fs::path& folder,
                          const std::string& name) {
  const IndexedImage want = ReadIndexedPng(expected), got = ReadIndexedPng(actual);
  if (!want.ok() || !got.ok()) return false;
  std::error_code error;
  // An error here is not tested by itself: without the folder the first copy fails and returns
  // false.
  fs::create_directories(folder, error);
  fs::copy_file(expected, folder / (name + "-expected.png"), fs::copy_options::overwrite_existing,
                error);
  if (error) return false;
  fs::copy_file(actual, folder / (name + "-actual.png"), fs::copy_options::overwrite_existing,
                error);
  if (error) return false;
  // The difference as an indexed picture too: entries 0 to 21 greys, a
  // third of the expected colour's brightness; kDiffers magenta.
  const int w = want.width, h = want.height;
  dos::DacEntry palette[256] = {};
  for (uint8_t k = 0; k < 22; ++k) palette[k] = {k, k, k};
  palette[kDiffers] = {63, 0, 63};
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* a = Colour(want, x, y);
      // Colours are compared, not indices, so frames with different CRCs can give a picture
      // without magenta. The size tests come first to keep Colour inside the actual frame; what
      // that frame lacks counts as different.
      const bool same = x < got.width && y < got.height && std::equal(a, a + 3, Colour(got, x, y));
      // White sums to 765, and 765 / 36 is 21, the last grey; (200, 100, 60) gives 360 / 36 = 10.
      pixels[static_cast<size_t>(y) * w + x] =
          same ? static_cast<uint8_t>((a[0] + a[1] + a[2]) / 36) : kDiffers;
    }
  return dos::write_indexed_png((folder / (name + "-difference.png")).string(), pixels.data(), w, h,
                                palette);
}
