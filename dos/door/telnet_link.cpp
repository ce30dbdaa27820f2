#include "dos/door/telnet_link.h"

#include <libtelnet.h>

#include <algorithm>

namespace dos::door {
namespace {

// What the door does and asks for: it echoes and suppresses go-ahead, asks
// the caller to suppress go-ahead and send the window size, and speaks
// BINARY both ways (code page 437 uses all 8 bits).
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

// A window size no terminal has is left alone.
constexpr int kMaxSide = 1000;

}  // namespace

void fold_enter(const char* bytes, size_t n, bool* after_cr, std::string* out) {
  for (size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    const bool folded = *after_cr && (c == '\n' || c == '\0');
    *after_cr = c == '\r';
    if (!folded) out->push_back(c);
  }
}

TelnetLink::TelnetLink() { telnet_ = telnet_init(kOptions, &TelnetLink::Event, 0, this); }

TelnetLink::~TelnetLink() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetLink::start() {
  if (telnet_ == nullptr) return;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
}

void TelnetLink::receive(const char* bytes, size_t n, std::string* data) {
  if (telnet_ == nullptr) return;
  data_ = data;
  telnet_recv(telnet_, bytes, n);
  data_ = nullptr;
}

void TelnetLink::send(const std::string& data) {
  if (telnet_ != nullptr && !data.empty()) telnet_send(telnet_, data.data(), data.size());
}

std::string TelnetLink::take_output() {
  std::string out;
  out.swap(output_);
  return out;
}

bool TelnetLink::take_resized() {
  const bool resized = resized_;
  resized_ = false;
  return resized;
}

void TelnetLink::Data(const char* bytes, size_t n) {
  if (data_ != nullptr) fold_enter(bytes, n, &after_cr_, data_);
}

void TelnetLink::Event(telnet_t*, telnet_event_t* event, void* self) {
  auto* link = static_cast<TelnetLink*>(self);
  switch (event->type) {
    case TELNET_EV_DATA: link->Data(event->data.buffer, event->data.size); break;
    case TELNET_EV_SEND: link->output_.append(event->data.buffer, event->data.size); break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event->sub.telopt == TELNET_TELOPT_NAWS && event->sub.size == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(event->sub.buffer);
        const int columns = b[0] << 8 | b[1], rows = b[2] << 8 | b[3];
        if (columns > 0 && rows > 0 && columns <= kMaxSide && rows <= kMaxSide) {
          link->columns_ = columns;
          link->rows_ = rows;
          link->resized_ = true;
        }
      }
      break;
    default: break;  // negotiation is libtelnet's; errors leave the stream as it was
  }
}

}  // namespace dos::door
