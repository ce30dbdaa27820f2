// Key codes as the system folds them: an ordinary key is its character code,
// an extended key (0, then its scan code) is the scan code + 255. The codes
// come from the machine's one BIOS key table.
#pragma once

#include "dos/bios_keys.h"

inline constexpr int kExtendedKeyBase = 255;  // 255, not 256
inline constexpr int kKeyBackspace = dos::kCodeBackspace;
inline constexpr int kKeyEnter = dos::kCodeEnter;
inline constexpr int kKeyEsc = dos::kCodeEsc;
inline constexpr int kKeyFirstPrintable = 32;
inline constexpr int kKeyLastPrintable = 127;
inline constexpr int kKeyF1 = dos::kScanF1 + kExtendedKeyBase;      // 314
inline constexpr int kKeyF10 = dos::kScanF10 + kExtendedKeyBase;    // 323
inline constexpr int kKeyUp = dos::kScanUp + kExtendedKeyBase;      // 327
inline constexpr int kKeyDown = dos::kScanDown + kExtendedKeyBase;  // 335
static_assert(kKeyF1 == 314 && kKeyF10 == 323 && kKeyUp == 327 && kKeyDown == 335);
