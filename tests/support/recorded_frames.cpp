// A headless run's recorded frames (recorded_frames.h).
#include "tests/support/recorded_frames.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::vector<RgbaPicture> recorded_frames(const std::string& program, const std::string& data_dir,
                                         const std::string& keys, int step) {
  std::vector<RgbaPicture> frames;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zentar-frames-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Single quotes make the shell pass the braces and spaces of a key script unchanged; the paths
  // and keys must hold no single quote themselves.
  const std::string command = "cd '" + dir.string() + "' && '" + program +
                              "' --headless --data-dir '" + data_dir + "' --keys '" + keys +
                              "' --record rec >/dev/null 2>&1";
  // Only a shell that could not be started gives -1; a program that fails shows as a missing first
  // picture.
  if (std::system(command.c_str()) == -1) return frames;
  // The files count from 1, so a step of 3 reads 000001, 000004, 000007 and on to the first number
  // without a file. A step below 1 counts as 1.
  for (int n = 1;; n += step < 1 ? 1 : step) {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", n);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, (dir / "rec" / name).c_str())) break;
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture rgba(PNG_IMAGE_SIZE(image));
    if (image.width != 320 || image.height != 200 ||
        !png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
      break;
    frames.push_back(std::move(rgba));
  }
  // The folder is named by the process, so a later call uses the same one and must not find these
  // frames.
  std::filesystem::remove_all(dir);
  return frames;
}
