// The X server's answer to a connection's set-up, read from its bytes as they came (most
// significant byte first, as the port asks for them). The answer comes from another program,
// which may be no X server at all: every length and count in it is checked against the bytes
// there are, and an answer whose parts run past its end is told as one no X server sends,
// never read beyond.
#include <cstddef>
#include <string>

#include "port/user/window_record.h"

namespace {

// The header every answer begins with: its kind, a refusal's reason length, the protocol's
// version, and how many 4-byte units follow it.
constexpr size_t kHeaderSize = 8;
// The most of a server's reason the line that gives it holds: a reason of a line or two whole,
// and no more of one that fills the answer (a server may send 262,140 bytes of it).
constexpr size_t kReasonShown = 200;

size_t Card16At(const std::string& bytes, size_t at) {
  return (size_t{static_cast<unsigned char>(bytes[at])} << 8) |
         static_cast<unsigned char>(bytes[at + 1]);
}

size_t ByteAt(const std::string& bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

// The server's reason as one line of plain text: up to its first NUL, without its closing
// newline, any other control character as a space and any byte beyond ASCII as "?", and cut
// after kReasonShown characters with "..." where it is longer.
std::string ReasonLine(const std::string& reason) {
  std::string line = reason.substr(0, reason.find('\0'));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
    line.pop_back();
  if (line.size() > kReasonShown) line = line.substr(0, kReasonShown) + "...";
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x7F) c = '?';
    if (byte < 0x20) c = ' ';
  }
  return line;
}

// The screens an acceptance lists, after its header: 32 bytes of fixed fields (the vendor's
// length at 16, the counts of screens and pixmap formats at 20 and 21), the vendor's name padded
// to 4 bytes, 8 bytes per pixmap format, then each screen: 40 bytes of fixed fields (the root
// depth at 38, the count of its depths at 39), and for each depth 8 bytes (the count of its
// visuals at 2) and 24 per visual. False where a part runs past the end; every screen is walked,
// as Xlib walks them all as it takes the answer.
bool ReadScreens(const std::string& setup, int screen, PortX11Answer* answer) {
  if (setup.size() < 32) return false;
  int depth = 0;
  const size_t vendor = Card16At(setup, 16);
  const size_t screens = ByteAt(setup, 20);
  size_t at = 32 + (vendor + 3) / 4 * 4 + 8 * ByteAt(setup, 21);
  for (size_t i = 0; i < screens; ++i) {
    if (at + 40 > setup.size()) return false;
    if (i == static_cast<size_t>(screen)) depth = static_cast<int>(ByteAt(setup, at + 38));
    const size_t depths = ByteAt(setup, at + 39);
    at += 40;
    for (size_t d = 0; d < depths; ++d) {
      if (at + 8 > setup.size()) return false;
      at += 8 + 24 * Card16At(setup, at + 2);
    }
  }
  if (at > setup.size()) return false;
  answer->screens = static_cast<int>(screens);
  answer->screenDepth = depth;
  return true;
}

}  // namespace

size_t PortX11SetUpAnswerSize(const std::string& begun) {
  return begun.size() < kHeaderSize ? kHeaderSize : kHeaderSize + 4 * Card16At(begun, 6);
}

PortX11Answer PortX11ReadSetUpAnswer(const std::string& bytes, int screen) {
  PortX11Answer answer;
  answer.kind = PortX11Answer::kUnreadable;
  if (bytes.size() < PortX11SetUpAnswerSize(bytes)) {
    answer.reason = "it ends early";
    return answer;
  }
  const std::string rest = bytes.substr(kHeaderSize, PortX11SetUpAnswerSize(bytes) - kHeaderSize);
  switch (ByteAt(bytes, 0)) {
    case 0:  // failed: the reason's length in the header, the reason as far as the answer holds it
      answer.kind = PortX11Answer::kRefused;
      answer.reason = ReasonLine(rest.substr(0, ByteAt(bytes, 1)));
      break;
    case 2:  // authenticate: the reason fills what follows
      answer.kind = PortX11Answer::kRefused;
      answer.reason = ReasonLine(rest);
      break;
    case 1:  // success
      if (!ReadScreens(rest, screen, &answer)) {
        answer.reason = "its parts run past its end";
      } else if (screen < 0 || screen >= answer.screens) {
        // xcb refuses a connection to a screen the server does not have.
        answer.kind = PortX11Answer::kNoSuchScreen;
      } else {
        answer.kind = PortX11Answer::kAccepted;
      }
      break;
    default:
      answer.reason = "its first byte is " + std::to_string(ByteAt(bytes, 0)) + ", not 0, 1 or 2";
  }
  return answer;
}
