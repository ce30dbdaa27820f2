// The page records no GIF files (its options leave --gif out, and giflib is
// not linked): a recording never opens.
#include "dos/host/gif_recording.h"

namespace dos {

GifRecording::~GifRecording() = default;

bool GifRecording::open_descriptor(int, int, int, std::string* error) {
  *error = "GIF recordings are not made in the page";
  return false;
}

void GifRecording::add_picture(const uint8_t*, const GifColour*, int, double) {}

bool GifRecording::close(double, std::string*) { return true; }

}  // namespace dos
