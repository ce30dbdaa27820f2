// zentar-view with a damaged file that is mended while the viewer shows its
// message: F5 then shows the object exactly as a direct load of the mended
// file does. The program runs in this process on the headless machine; the
// front end is the headless one, wrapped so that the file can be mended
// right after the first frame is shown.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/console.h"
#include "dos/far_heap.h"
#include "dos/system/data_files.h"
#include "dos/front_end.h"
#include "dos/headless/headless.h"
#include "dos/host/settings.h"
#include "dos/host/key_script.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/system/report.h"
#include "dos/vga.h"
#include "viewer/viewer.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The headless front end, keeping every shown frame and calling a hook
// after the first one.
class WatchingFrontEnd : public dos::FrontEnd {
 public:
  WatchingFrontEnd(const std::string& script, std::function<void()> after_first)
      : after_first_(std::move(after_first)) {
    std::vector<dos::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(dos::parse_key_script(script, &events, &error)) << error;
    inner_ = dos::make_headless_front_end(dos::FrontEndStart{std::move(events), 70});
  }
  void wait_for_key() override { inner_->wait_for_key(); }
  void poll() override { inner_->poll(); }
  void delay(unsigned ms) override { inner_->delay(ms); }
  uint64_t time_ms() override { return inner_->time_ms(); }
  void mode_changed() override { inner_->mode_changed(); }
  void finish(int status) override { inner_->finish(status); }
  void frame_shown() override {
    frames.emplace_back(dos::video_memory(), dos::video_memory() + dos::kVgaBytes);
    if (frames.size() == 1 && after_first_) after_first_();
    inner_->frame_shown();
  }
  std::vector<std::vector<uint8_t>> frames;

 private:
  std::unique_ptr<dos::FrontEnd> inner_;
  std::function<void()> after_first_;
};

struct ViewerRun {
  std::vector<std::vector<uint8_t>> frames;
  std::string err;
};

// The machine as a run sets it up, then the viewer on file with the script.
ViewerRun RunViewer(const fs::path& file, const std::string& script,
                    std::function<void()> after_first = {}) {
  WatchingFrontEnd front(script, std::move(after_first));
  dos::far_heap_configure(560 * 1024);
  dos::set_data_dir(ZENTAR_DATA_DIR);
  dos::console_reset();
  dos::clear_key_queue();
  dos::vga_reset();
  dos::mouse_driver_reset_state();
  dos::set_front_end(&front);
  dos::set_program_name("zentar-view");
  view::SetObjectFile(file.string());
  testing::internal::CaptureStderr();
  view::ViewerMain();
  ViewerRun run{front.frames, testing::internal::GetCapturedStderr()};
  dos::set_front_end(nullptr);
  return run;
}

TEST(ViewerRepair, DamagedFileShowsItsMessageAndF5AfterTheRepairShowsTheObject) {
  const fs::path dir = ScratchDir("view-repair");
  fs::create_directories(dir / "direct");
  fs::create_directories(dir / "mended");
  const std::string good = ReadFile(fs::path(ZENTAR_DATA_DIR) / "ZENTAR.3D");
  ASSERT_GT(good.size(), 1000u);
  WriteBytes(dir / "direct" / "MY.3D", good);
  const ViewerRun direct = RunViewer(dir / "direct" / "MY.3D", "{wait 100}{Esc}");
  ASSERT_EQ(direct.frames.size(), 1u);
  EXPECT_EQ(direct.err, "");

  const fs::path mended = dir / "mended" / "MY.3D";
  WriteBytes(mended, good.substr(0, 300));  // cut inside the vertex records
  const ViewerRun run =
      RunViewer(mended, "{wait 100}{F5}{wait 100}{Esc}", [&] { WriteBytes(mended, good); });
  ASSERT_EQ(run.frames.size(), 2u);
  EXPECT_EQ(run.err, "zentar-view: Damaged object file, not loaded: " + mended.string() + "\n");
  EXPECT_NE(run.frames[0], direct.frames[0]);  // the message, not the object
  EXPECT_EQ(run.frames[1], direct.frames[0]);
  fs::remove_all(dir);
}

}  // namespace
