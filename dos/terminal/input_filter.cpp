// The terminal's input bytes cut into keys, mouse reports and pastes; the
// rest dropped whole.
#include "dos/terminal/input_filter.h"

#include <algorithm>
#include <cstring>

namespace dos::terminal {
namespace {

constexpr char kEsc = '\x1b';
// A CSI sequence kept back whole while it arrives; a longer one is no key
// and is dropped as it comes.
constexpr size_t kLongestSequence = 32;
// More pasted text than any field of the form holds many times over.
constexpr size_t kLongestPaste = 65536;
// Plain characters handed to libtermkey at once (its buffer holds 4096).
constexpr size_t kLongestRun = 256;
// The brackets of a paste (CSI 200 ~ and CSI 201 ~).
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr size_t kPasteEndLength = sizeof kPasteEnd - 1;
// The SS3 keys: arrows, Begin, End, Home, F1..F4, the keypad.
constexpr char kSs3Finals[] = "ABCDEFHPQRSMXjklmnopqrstuvwxy";
// The CSI finals of the cursor keys, F1..F4 and Shift+Tab.
constexpr char kCursorFinals[] = "ABCDEFHPQRSZ";

unsigned char At(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }

bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

void AddKeys(std::string bytes, std::vector<InputPiece>* pieces) {
  pieces->push_back({InputPiece::kKeys, std::move(bytes)});
}

// A CSI parameter: 1 to 7 digits.
bool Numbers(const std::string& parameters, std::vector<long>* numbers) {
  if (parameters.empty()) return true;
  size_t start = 0;
  for (;;) {
    size_t end = parameters.find(';', start);
    if (end == std::string::npos) end = parameters.size();
    if (end == start || end - start > 7) return false;
    long value = 0;
    for (size_t k = start; k < end; ++k) {
      if (parameters[k] < '0' || parameters[k] > '9') return false;
      value = value * 10 + (parameters[k] - '0');
    }
    numbers->push_back(value);
    if (end == parameters.size()) return true;
    start = end + 1;
  }
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
bool Modifier(long value) { return value >= 1 && value <= 16; }

bool Character(long value) {
  return value >= 1 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// The numbers of CSI n ~ keys: Find, Ins, Del, Select, PgUp, PgDn, rxvt's
// Home and End, F1..F20.
bool FunctionNumber(long n) {
  return (n >= 1 && n <= 8) || (n >= 11 && n <= 15) || (n >= 17 && n <= 21) ||
         (n >= 23 && n <= 26) || n == 28 || n == 29 || (n >= 31 && n <= 34);
}

// A mouse report's parameters: three numbers.
bool MouseParameters(const std::string& parameters) {
  std::vector<long> numbers;
  return Numbers(parameters, &numbers) && numbers.size() == 3;
}

}  // namespace

bool known_csi_key(const std::string& parameters, char final) {
  std::vector<long> v;
  if (!Numbers(parameters, &v)) return false;
  const size_t n = v.size();
  if (final != 0 && std::strchr(kCursorFinals, final) != nullptr)
    return n == 0 || (n == 2 && v[0] == 1 && Modifier(v[1]));
  if (final == '~') {
    // xterm's modifyOtherKeys: CSI 27 ; modifier ; character ~.
    if (n == 3) return v[0] == 27 && Modifier(v[1]) && Character(v[2]);
    return (n == 1 || (n == 2 && Modifier(v[1]))) && FunctionNumber(v[0]);
  }
  // CSI character ; modifier u.
  if (final == 'u') return (n == 1 || (n == 2 && Modifier(v[1]))) && Character(v[0]);
  return false;
}

void InputFilter::take(const std::string& bytes, std::vector<InputPiece>* pieces) {
  const std::string input = held_ + bytes;
  held_.clear();
  size_t i = 0;
  while (i < input.size()) {
    bool whole = true;
    switch (state_) {
      case State::kGround: whole = Ground(input, &i, pieces); break;
      case State::kString: whole = String(input, &i); break;
      case State::kSkipCsi: whole = SkipCsi(input, &i); break;
      case State::kPaste: whole = Paste(input, &i, pieces); break;
    }
    if (!whole) {
      held_ = input.substr(i);
      return;
    }
  }
}

void InputFilter::flush(std::vector<InputPiece>* pieces) {
  switch (state_) {
    case State::kPaste:
      paste_ += held_;
      EndPaste(pieces);
      break;
    case State::kString:
    case State::kSkipCsi: state_ = State::kGround; break;
    case State::kGround:
      // Esc, or Alt and a key that may begin a sequence (Alt+[, Alt+O ...).
      if (held_.size() == 1 && held_[0] == kEsc) AddKeys(held_, pieces);
      if (held_.size() == 2 && held_[0] == kEsc && Printable(At(held_, 1))) AddKeys(held_, pieces);
      break;
  }
  held_.clear();
}

bool InputFilter::Ground(const std::string& input, size_t* i, std::vector<InputPiece>* pieces) {
  const unsigned char c = At(input, *i);
  if (c == kEsc) return Escape(input, i, pieces);
  if (c >= 0x80) return Utf8(input, i, pieces);
  size_t end = *i + 1;
  if (Printable(c))
    while (end < input.size() && end - *i < kLongestRun && Printable(At(input, end))) ++end;
  AddKeys(input.substr(*i, end - *i), pieces);
  *i = end;
  return true;
}

bool InputFilter::Escape(const std::string& input, size_t* i, std::vector<InputPiece>* pieces) {
  if (*i + 1 >= input.size()) return false;
  const unsigned char next = At(input, *i + 1);
  switch (next) {
    case '[': return Csi(input, *i + 2, i, pieces);
    case 'O': {
      if (*i + 2 >= input.size()) return false;
      const unsigned char final = At(input, *i + 2);
      if (std::strchr(kSs3Finals, final) != nullptr && final != 0) {
        AddKeys(input.substr(*i, 3), pieces);
        *i += 3;
      } else {
        *i += Printable(final) ? 3 : 2;  // an unknown SS3 key, or a broken one
      }
      return true;
    }
    case 'P':
    case '_':
    case ']':
    case '^':
    case 'X':
      // DCS, APC, OSC, PM, SOS: a string up to ST. Alone, Alt and that key.
      if (*i + 2 >= input.size()) return false;
      state_ = State::kString;
      *i += 2;
      return true;
    default: break;
  }
  if (Printable(next) || next == 0x7f) {
    AddKeys(input.substr(*i, 2), pieces);  // Alt and a key
    *i += 2;
  } else {
    AddKeys(std::string(1, kEsc), pieces);  // Esc, then whatever follows on its own
    *i += 1;
  }
  return true;
}

bool InputFilter::Csi(const std::string& input, size_t start, size_t* i,
                      std::vector<InputPiece>* pieces) {
  const bool eight_bit = At(input, *i) != kEsc;
  size_t j = start;
  const char marker = j < input.size() && std::strchr("<=>?", input[j]) != nullptr ? input[j] : 0;
  if (marker != 0) ++j;
  const size_t parameters_start = j;
  bool intermediate = false;
  while (j < input.size() && At(input, j) >= 0x20 && At(input, j) <= 0x3f) {
    intermediate = intermediate || At(input, j) < 0x30;
    ++j;
  }
  if (j >= input.size()) {
    if (j - *i <= kLongestSequence) return false;
    state_ = State::kSkipCsi;
    *i = j;
    return true;
  }
  const unsigned char final = At(input, j);
  if (final < 0x40 || final > 0x7e) {  // broken off by a control or another byte
    *i = j;
    return true;
  }
  const std::string parameters = input.substr(parameters_start, j - parameters_start);
  const std::string sequence = input.substr(*i, j + 1 - *i);
  *i = j + 1;
  if (eight_bit || intermediate) return true;
  if (marker == '<' && (final == 'M' || final == 'm') && MouseParameters(parameters)) {
    pieces->push_back({InputPiece::kMouse, sequence});
  } else if (marker == 0 && final == '~' && parameters == "200") {
    state_ = State::kPaste;
    paste_.clear();
  } else if (marker == 0 && known_csi_key(parameters, static_cast<char>(final))) {
    AddKeys(sequence, pieces);
  }
  return true;
}

bool InputFilter::Utf8(const std::string& input, size_t* i, std::vector<InputPiece>* pieces) {
  const unsigned char c = At(input, *i);
  // The 8-bit CSI is dropped whole; another C1 control (a stray byte of a
  // broken character as often) alone.
  if (c == 0x9b) return Csi(input, *i + 1, i, pieces);
  if (c < 0xc2 || c > 0xf4) {  // no first byte of a character
    *i += 1;
    return true;
  }
  const size_t length = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
  // The second byte's range excludes overlong forms, surrogates and what
  // lies beyond U+10FFFF.
  const unsigned char low = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
  const unsigned char high = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
  for (size_t k = 1; k < length; ++k) {
    if (*i + k >= input.size()) return false;
    const unsigned char b = At(input, *i + k);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xbf)) {
      *i += 1;  // a broken character: its first byte dropped, the rest read anew
      return true;
    }
  }
  AddKeys(input.substr(*i, length), pieces);
  *i += length;
  return true;
}

bool InputFilter::String(const std::string& input, size_t* i) {
  const unsigned char c = At(input, *i);
  if (c == kEsc) {
    if (*i + 1 >= input.size()) return false;
    // ST ends it; Esc and anything else breaks it off and begins anew.
    state_ = State::kGround;
    if (input[*i + 1] == '\\') *i += 2;
    return true;
  }
  // However long the string, it is dropped up to its end: nothing of it is
  // kept, so its length costs no memory, and what follows its end is keys.
  // BEL ends an OSC; CAN and SUB cancel any string.
  *i += 1;
  if (c == 0x07 || c == 0x18 || c == 0x1a) state_ = State::kGround;
  return true;
}

bool InputFilter::SkipCsi(const std::string& input, size_t* i) {
  const unsigned char c = At(input, *i);
  if (c >= 0x20 && c <= 0x3f) {
    *i += 1;
  } else {
    if (c >= 0x40 && c <= 0x7e) *i += 1;  // the final byte: the end
    state_ = State::kGround;
  }
  return true;
}

bool InputFilter::Paste(const std::string& input, size_t* i, std::vector<InputPiece>* pieces) {
  const size_t end = input.find(kPasteEnd, *i);
  size_t text_end = end;
  if (end == std::string::npos) {
    // Keep back what may be the start of the end bracket.
    size_t tail = std::min(kPasteEndLength - 1, input.size() - *i);
    while (tail > 0 && input.compare(input.size() - tail, tail, kPasteEnd, tail) != 0) --tail;
    text_end = input.size() - tail;
  }
  if (paste_.size() < kLongestPaste)
    paste_.append(input, *i, std::min(text_end - *i, kLongestPaste - paste_.size()));
  *i = text_end;
  if (end == std::string::npos) return *i == input.size();
  *i += kPasteEndLength;
  EndPaste(pieces);
  return true;
}

void InputFilter::EndPaste(std::vector<InputPiece>* pieces) {
  pieces->push_back({InputPiece::kPaste, paste_});
  paste_.clear();
  state_ = State::kGround;
}

}  // namespace dos::terminal
