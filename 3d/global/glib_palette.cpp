// GLIBLOW: the palette and its colour sections, read from the palette file.

#include <cstdio>
#include <cstring>

#include "3d/global/glib_low.h"
#include "dos/system/data_files.h"
#include "dos/vga.h"

RGB RGBs[256];
int16_t NumSections;
int16_t Sections[kNumSectionSlots];
int16_t SectionSizes[kNumSectionSlots];

void GSetRGB(int16_t PNum, int16_t PRed, int16_t PGreen, int16_t PBlue) {
  dos::outp(dos::kDacWriteIndexPort, static_cast<uint8_t>(PNum));
  dos::outp(dos::kDacDataPort, static_cast<uint8_t>(PRed));
  dos::outp(dos::kDacDataPort, static_cast<uint8_t>(PGreen));
  dos::outp(dos::kDacDataPort, static_cast<uint8_t>(PBlue));
}

namespace {

void PutInt16(uint8_t* p, int16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void LoadPalette(const char* FileName) {
  std::string bytes;
  if (!dos::read_data_file(FileName, kPaletteFileBytes, &bytes)) {
    char String[81];
    std::snprintf(String, sizeof String, "Can't open palette: %s!", FileName);
    FatalError(String);
  }
  // The file is an image of the tables, little-endian: the bytes it holds
  // replace theirs, and what it does not hold keeps its value.
  uint8_t image[kPaletteFileBytes];
  std::memcpy(image, RGBs, sizeof RGBs);
  PutInt16(image + 768, NumSections);
  for (int s = 0; s < kNumSectionSlots; ++s) {
    PutInt16(image + 770 + 2 * s, Sections[s]);
    PutInt16(image + 834 + 2 * s, SectionSizes[s]);
  }
  std::memcpy(image, bytes.data(), bytes.size());

  std::memcpy(RGBs, image, sizeof RGBs);
  NumSections = Int16At(image + 768);
  for (int s = 0; s < kNumSectionSlots; ++s) {
    Sections[s] = Int16At(image + 770 + 2 * s);
    SectionSizes[s] = Int16At(image + 834 + 2 * s);
  }
  for (int i = 0; i < 256; ++i) GSetRGB(i, RGBs[i].Red, RGBs[i].Green, RGBs[i].Blue);
}
