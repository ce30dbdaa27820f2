// GLIBLOW: the off-screen frame, video mode and palette; lines and boxes; the
// bitmap font and text; the line editor; the console title and fatal errors;
// the processor gate; the boxed message; the numeric entry fields.
//
// Integers follow the system's 16-bit conventions: int16_t for its int,
// uint16_t for its unsigned, int32_t for its long. Results are 1/0 unless a
// value is returned.
#pragma once
#include <cstdint>

// ---- Off-screen frame ----------------------------------------------------

inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 200;
inline constexpr int kFrameBytes = kFrameWidth * kFrameHeight;  // 64,000
inline constexpr unsigned long kFrameBlockBytes = 64050;        // block holding the frame

// The far-heap block that holds the frame (null when it could not be had).
extern uint8_t* Buffer;
// Segment of the frame: segment of Buffer + (offset of Buffer >> 4) + 1.
extern uint16_t BufSeg;
// The frame itself, BufSeg:0000 as a host pointer; null when there is no frame.
extern uint8_t* Frame;
// Length of a frame row in bytes.
extern int32_t ScrnWdth;
// The graphics clip rectangle, inclusive; (0, 0, 319, 199) after every GSetMode.
extern int32_t GClipL, GClipT, GClipR, GClipB;

void AllocGraphicsBuf();
void FreeGraphicsBuf();
void GSetMode(int16_t PMode);
void GSetClip(int16_t PLeft, int16_t PTop, int16_t PRight, int16_t PBottom);

// ---- Palette and colour sections -----------------------------------------

#pragma pack(push, 1)
struct RGB {
  uint8_t Red, Green, Blue;
};
#pragma pack(pop)
static_assert(sizeof(RGB) == 3);

inline constexpr int kPaletteFileBytes = 898;
inline constexpr int kNumSectionSlots = 32;

// Fixed palette entries.
inline constexpr int kColorBlack = 0;
inline constexpr int kColorFlash = 1;
inline constexpr int kColorBoxFill = 3;
inline constexpr int kColorWhite = 15;

extern RGB RGBs[256];
extern int16_t NumSections;
extern int16_t Sections[kNumSectionSlots];
extern int16_t SectionSizes[kNumSectionSlots];

void GSetRGB(int16_t PNum, int16_t PRed, int16_t PGreen, int16_t PBlue);
void LoadPalette(const char* FileName);

// ---- Lines and boxes -----------------------------------------------------

void GLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color);
void GBox(int16_t PLeft, int16_t PTop, int16_t PRight, int16_t PBottom, int16_t PColor);

// ---- Bitmap font and text ------------------------------------------------

#pragma pack(push, 1)
struct TLetter {
  uint8_t Size;        // width in columns, 0..8
  uint8_t Dots[8][8];  // Dots[column][row]
};
#pragma pack(pop)
static_assert(sizeof(TLetter) == 65);

inline constexpr int kFontLetters = 100;
inline constexpr int kFontFileBytes = kFontLetters * 65;  // 6,500
inline constexpr int kTextLimit = 100;                    // characters measured and drawn

extern TLetter TheFont[kFontLetters];
extern int16_t Font;         // 0 plain, 1 shaded
extern int16_t FontInverse;  // nonzero: inverse style of the shaded font

void LoadNewFont(const char* AFileName);
void LoadFont(const char* AFileName);
int16_t CalcWidth(const char* AText);
void DispText(int16_t AX, int16_t AY, const char* AText, int16_t AColorSection, int16_t ALJustify,
              int16_t ARJustify);

// ---- Line editor ---------------------------------------------------------

int16_t GetEntry(int16_t AX, int16_t AY, char* AText, int16_t ALen, int16_t AColorSection,
                 int16_t ABKColor, int16_t AEntryType);

// ---- Console title, fatal errors, processor gate -------------------------

void DispTitle(const char* pTitleStr);
[[noreturn]] void FatalError(const char* String);
int16_t HandleCPU(int16_t MathRequired);

// ---- Boxed message -------------------------------------------------------

int16_t Message(const char* Str1, const char* Str2);

// ---- Numeric entry fields ------------------------------------------------

extern int16_t Pressed;

double CheckFloat(int16_t AX, int16_t MAX, const char* AText);
int16_t CheckInt(int16_t AX, int16_t MAX, const char* AText);
int16_t CheckCoord(int16_t pLeft, int16_t pTop, const char* pFmtStr, double* pVal, int16_t pX,
                   int16_t pY);
int16_t CheckAngle(int16_t pLeft, int16_t pTop, const char* pFmtStr, double* pVal, int16_t pX,
                   int16_t pY);
int16_t CheckNum(int16_t pLeft, int16_t pTop, int16_t pCenterX, const char* pFmtStr, uint16_t* pVal,
                 uint16_t pMin, uint16_t pMax, int16_t pX, int16_t pY);
