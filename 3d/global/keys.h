// Key codes as the system folds them: an ordinary key is its character code,
// an extended key (0, then its scan code) is the scan code + 255.
#pragma once

inline constexpr int kExtendedKeyBase = 255;  // 255, not 256
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyFirstPrintable = 32;
inline constexpr int kKeyLastPrintable = 127;
inline constexpr int kKeyF1 = 59 + kExtendedKeyBase;    // 314
inline constexpr int kKeyF10 = 68 + kExtendedKeyBase;   // 323
inline constexpr int kKeyUp = 72 + kExtendedKeyBase;    // 327
inline constexpr int kKeyDown = 80 + kExtendedKeyBase;  // 335
