// The cost of keeping the unfinished application: a field change of the
// form (the position bar and the help line drawn, the frame shown; the field
// entered handed over, the field left written whole, flushed and renamed in
// the state folder) against the same change with keeping off, its floor, in
// one run. The counters give the kept file's bytes and the bytes written for
// a form typed field by field (one writing per field left).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "bench/scene_setup.h"
#include "dos/system/kept_form.h"
#include "zentar/zentar.h"

namespace {

// A state folder of the benchmark's own, in the build's folder.
void UseOwnStateFolder() {
  const std::string state = std::string(ZENTAR_BUILD_DIR) + "/bench-state";
  std::filesystem::create_directories(state);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
}

void FieldChanges(benchmark::State& state, bool keep) {
  UseOwnStateFolder();
  if (!IntroBegin()) state.SkipWithError("ZENTAR.3D not loaded");
  RunWholeIntro();  // the form is shown
  dos::kept_form_configure(keep);
  std::memset(Flds, 0, sizeof Flds);
  BeginKeepingForm();
  for (int i = 0; i < kNumFields; ++i) std::memset(Flds[i], 'x', FldLens[i]);
  int field = 0;
  for (auto _ : state) {
    CurField = static_cast<uint16_t>(field);
    Update();
    GCopyBuf(0, kFrameBytes);
    HandOverForm();
    Flds[field][0] = Flds[field][0] == 'x' ? 'y' : 'x';  // typed into the field
    KeepForm();
    field = (field + 1) % kNumFields;
    benchmark::ClobberMemory();
  }
  const double file_bytes = static_cast<double>(ApplicationText().size());
  state.counters["kept_file_bytes"] = keep ? file_bytes : 0;
  state.counters["bytes_per_form"] = keep ? file_bytes * kNumFields : 0;
  dos::kept_form_saved();
  dos::kept_form_configure(false);
  IntroEnd();
}

void BM_FieldChangeNotKept(benchmark::State& state) { FieldChanges(state, false); }
BENCHMARK(BM_FieldChangeNotKept)->Unit(benchmark::kMicrosecond);

void BM_FieldChangeKept(benchmark::State& state) { FieldChanges(state, true); }
BENCHMARK(BM_FieldChangeKept)->Unit(benchmark::kMicrosecond);

}  // namespace
