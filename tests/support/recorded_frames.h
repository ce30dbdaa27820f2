// The frames a headless run of the program records (--record), read back as
// 320 x 200 RGBA pictures: the intro's frames for the tests and benchmarks
// that need real pictures in sequence.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using RgbaPicture = std::vector<uint8_t>;  // 320 x 200, 4 bytes a pixel

// Runs program --headless --data-dir data_dir --keys keys --record in a
// scratch directory and reads every step-th frame from the first; none when
// the run or a frame fails.
std::vector<RgbaPicture> recorded_frames(const std::string& program, const std::string& data_dir,
                                         const std::string& keys, int step = 1);
