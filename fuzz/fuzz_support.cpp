/*
 * Supplies the fuzz targets with a simulated front end, a scratch file and a check of the memory
 * round the frame. SetUpMachine has to run first: it allocates the frame that ClearFrame and
 * CheckFrameBlock use and builds the path that WriteInputFile opens. A target then writes its
 * input, clears the frame, loads and draws, and checks the block last.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "3d/global/glib_low.h"
#include "dos/front_end.h"
#include "dos/keyboard.h"
#include "dos/exit.h"

namespace fuzz {
namespace {

// A front end with a machine clock that answers every wait at once.
class AnsweringFrontEnd : public dos::FrontEnd {
 public:
  // The pushed space leaves the queue non-empty, so the waiting program finds a key.
  void wait_for_key() override {
    dos::push_key(' ');
    ++keys_supplied;
  }
  // Each poll moves the clock on by 1 ms, so a loop that polls until a time is reached still ends.
  void poll() override { ++time; }
  void delay(unsigned milliseconds) override { time += milliseconds; }
  uint64_t time_ms() override { return time; }
  void frame_shown() override {}
  void mode_changed() override {}
  void finish(int) override {}

  uint64_t time = 0;
  unsigned long keys_supplied = 0;
};

// The installed front end.
AnsweringFrontEnd g_front_end;
// The scratch file of this process.
std::string g_input_path;

[[noreturn]] void AbortOnExit(int status) {
  std::fprintf(stderr, "fuzz: the run ended through exit_program, status %d\n", status);
  std::abort();
}

}  // namespace

void SetUpMachine() {
  dos::set_front_end(&g_front_end);
  dos::set_exit_hook(&AbortOnExit);
  AllocGraphicsBuf();
  // Stops here because later calls write through Frame unchecked.
  if (Frame == nullptr) {
    std::fprintf(stderr, "fuzz: no frame\n");
    std::abort();
  }
  struct stat st;
  std::string dir = (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ? "/dev/shm" : "/tmp";
  g_input_path = dir + "/zentar-fuzz-" + std::to_string(getpid()) + ".in";
}

const char* WriteInputFile(const uint8_t* data, size_t size) {
  // O_TRUNC drops the previous input, whose tail would otherwise follow a shorter one.
  int fd = open(g_input_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror("fuzz: scratch file");
    std::abort();
  }
  size_t done = 0;
  // write may take only part of the data, so the loop resumes at done.
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) {
      std::perror("fuzz: scratch file");
      std::abort();
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  // The pointer belongs to g_input_path, and the next call overwrites the same file.
  return g_input_path.c_str();
}

std::string BuiltDataFile(const char* name) {
  return std::string(ZENTAR_FUZZ_DATA_DIR) + "/" + name;
}

void ClearFrame() { std::memset(Frame, 0, kFrameBytes); }

void CheckFrameBlock(const char* what) {
  const uint8_t* block = Buffer;
  const uint8_t* end = Buffer + kFrameBlockBytes;
  for (const uint8_t* p = block; p < end; ++p) {
    // Jumps over the pixels, which may hold any value. The jump can land on end, hence the second
    // bounds test before reading.
    if (p == Frame) p += kFrameBytes;
    if (p < end && *p != 0) {
      std::fprintf(stderr, "fuzz: %s wrote outside the frame, block byte %ld\n", what,
                   static_cast<long>(p - block));
      std::abort();
    }
  }
}

unsigned long KeysSupplied() { return g_front_end.keys_supplied; }

}  // namespace fuzz
