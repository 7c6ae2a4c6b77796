// libFuzzer: any bytes as an X server's answer to a connection's set-up, for the screen the first
// byte names. The answer comes from another program, which may be no X server at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/user/window_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int screen = data[0] % 4;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t needed = PortX11SetUpAnswerSize(bytes);
  // The size comes from the 8-byte header alone: at most 4 x 65,535 bytes after it.
  if (needed < 8 || needed > 8 + 4 * 65535) std::abort();
  const PortX11Answer answer = PortX11ReadSetUpAnswer(bytes, screen);
  // A reason goes into one line: plain text, cut at 200 characters and its "...".
  if (answer.reason.size() > 203) std::abort();
  for (char c : answer.reason)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
  switch (answer.kind) {
    case PortX11Answer::kAccepted:
      if (screen >= answer.screens || bytes.size() < needed) std::abort();
      break;
    case PortX11Answer::kNoSuchScreen:
      if (screen < answer.screens) std::abort();
      break;
    case PortX11Answer::kRefused:
    case PortX11Answer::kUnreadable:
      break;
    default:  // reading an answer makes no connection
      std::abort();
  }
  if (answer.connection != -1) std::abort();
  return 0;
}
