/*
 * Runs the program under test, or another binary, as a child process in a given folder and reads
 * back what it left there. RunZentar and RunProgram differ in the command they hand to RunCommand,
 * which adds the headless, dump and trace options, waits for the end and collects the status and
 * both outputs. The text, attribute, cursor and trace readers open their files anew at each call,
 * so the folder has to last as long as they are used. ReadIndexedPng works apart from a run and
 * decodes a palette PNG.
 */
#include "tests/support/run_zentar.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string ProgramRun::text() const { return ReadFile(dump() / "text.txt"); }
std::vector<std::string> ProgramRun::text_rows() const { return Lines(text()); }
std::string ProgramRun::attrs() const { return ReadFile(dump() / "text.attr"); }
std::string ProgramRun::cursor() const { return ReadFile(dump() / "cursor.txt"); }
std::vector<std::string> ProgramRun::trace() const { return Lines(ReadFile(dir / "trace.txt")); }

// Columns and rows count from 1, and a cell is two hex digits: column 3 reads the digits at 4 and
// 5 of its line, and "1F" gives 31. A cell past the dump's rows or the line's end gives -1; column
// must be at least 1.
int ProgramRun::attr_at(int column, int row) const {
  std::vector<std::string> rows = Lines(attrs());
  if (row < 1 || row > static_cast<int>(rows.size())) return -1;
  const std::string& line = rows[row - 1];
  if (static_cast<int>(line.size()) < column * 2) return -1;
  return std::stoi(line.substr((column - 1) * 2, 2), nullptr, 16);
}

// ZENTAR_E2E_PROGRAM may hold a command of several words, such as a launcher and its program. It
// is split at white space with no regard to quotes, so no word can contain a space. Set but empty,
// it counts as not set.
std::vector<std::string> ProgramCommand() {
  const char* program = std::getenv("ZENTAR_E2E_PROGRAM");
  if (program == nullptr || *program == '\0') return {ZENTAR_BINARY};
  std::vector<std::string> words;
  std::stringstream s(program);
  for (std::string word; s >> word;) words.push_back(word);
  return words;
}

namespace {

ProgramRun RunCommand(std::vector<std::string> argv_s, const std::vector<std::string>& args,
                      const fs::path& dir);

}  // namespace

ProgramRun RunZentar(const std::vector<std::string>& args, const fs::path& dir) {
  return RunCommand(ProgramCommand(), args, dir);
}

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const fs::path& dir) {
  return RunCommand({binary}, args, dir);
}

namespace {

// Runs the command's words, then the run's options and args, in dir.
ProgramRun RunCommand(std::vector<std::string> argv_s, const std::vector<std::string>& args,
                      const fs::path& dir) {
  ProgramRun run;
  run.dir = dir;
  fs::create_directories(dir);
  argv_s.insert(argv_s.end(), {"--headless", "--dump", "dump", "--trace", "trace.txt"});
  bool has_data_dir = false;
  // A test that passes --data-dir as a word of its own keeps its folder; the default is added only
  // without one.
  for (const std::string& a : args) has_data_dir = has_data_dir || a == "--data-dir";
  if (!has_data_dir) {
    argv_s.push_back("--data-dir");
    argv_s.push_back(ZENTAR_DATA_DIR);
  }
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Taken only once argv_s is complete, since a later insert could move the strings away from
  // these pointers.
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  fs::path out_path = dir / "stdout.txt", err_path = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so a program that reads it meets the end at once instead of waiting
  // on the test's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // The child runs in the scratch directory.
  pid_t pid = 0;
  int spawned = 0;
  {
    // The child inherits the current folder at the spawn, so the test's own is changed just for
    // this block. A relative program path with a slash in it is therefore looked up from dir.
    const InFolder in_dir(dir);
    spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // ADD_FAILURE marks the test as failed but does not leave it, so the caller still gets a run
    // back.
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal gets 128 plus its number, as shells report it: SIGSEGV, 11, gives
  // 139.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

struct PngBytes {
  const std::string* data;
  size_t at;
};

// libpng calls this for exactly length bytes. When fewer are left, png_error does not return but
// jumps to the setjmp in ReadIndexedPng.
void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<PngBytes*>(png_get_io_ptr(png));
  if (in->at + length > in->data->size()) png_error(png, "truncated");
  std::copy_n(in->data->data() + in->at, length, out);
  in->at += length;
}

}  // namespace

IndexedImage ReadIndexedPng(const fs::path& path) {
  // The file is read whole first, so nothing but libpng's own state lives
  // across its error jump.
  const std::string bytes = ReadFile(path);
  IndexedImage image;
  // A PNG signature alone takes 8 bytes; a missing file reads as empty and leaves here too, before
  // libpng has anything to free.
  if (bytes.size() < 8) return image;
  PngBytes in{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Reached a second time when libpng meets an error; a new image is returned then, as the one
  // being filled may be half done.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return IndexedImage{};
  }
  png_set_read_fn(png, &in, &ReadPngBytes);
  png_read_info(png, info);
  // Only 8-bit palette pictures are decoded, one byte a pixel; another kind gives the image as it
  // was first made.
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
      png_get_bit_depth(png, info) == 8) {
    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    image.pixels.resize(static_cast<size_t>(w) * h);
    std::vector<png_bytep> rows(h);
    // The rows point into pixels, so libpng decodes straight into place: with a width of 320, row
    // 2 starts at 640.
    for (int y = 0; y < h; ++y) rows[y] = image.pixels.data() + static_cast<size_t>(y) * w;
    png_read_image(png, rows.data());
    png_colorp colours = nullptr;
    int count = 0;
    // The palette is stored flat, three bytes a colour, so colour i starts at 3 * i; it may hold
    // fewer than 256 colours.
    if (png_get_PLTE(png, info, &colours, &count) == PNG_INFO_PLTE) {
      for (int i = 0; i < count; ++i)
        image.palette.insert(image.palette.end(),
                             {colours[i].red, colours[i].green, colours[i].blue});
    }
    image.width = w;
    image.height = h;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}
