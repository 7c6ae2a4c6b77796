/*
 * Keeps a ring buffer of typed bytes that the window procedure fills through FeedKeyDown (editing
 * keys as control codes), FeedChar (characters) and HandleImeMessage (committed input-method
 * results), and that TakeInputChar drains one character at a time, pairing a double-byte lead byte
 * with its trail. HandleImeMessage also mirrors the input method's composition, cursor, clauses,
 * attributes, candidate list and open status into TextInput. InitTextInput zeroes the state before
 * use, and EndTextInput frees the candidate list.
 */
#include "runtime/platform/window/text_input.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/platform/core/clocks.h"
#include "runtime/platform/core/log.h"
#include "runtime/platform/core/text_helpers.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/startup/library_startup.h"
#include "runtime/platform/window/message_loop.h"
#include "runtime/platform/window/window_hooks.h"

// The single process-wide state every function here reads and writes.
TextInputState TextInput;

namespace {

// Maps a WM_KEYDOWN virtual-key code to the byte pushed into the buffer for it.
struct ControlKey {
  int virtualKey;
  int code;
};

// Consulted in this order.
constexpr ControlKey kControlKeys[] = {
    {VK_DELETE, 16}, {VK_LEFT, 29}, {VK_RIGHT, 28}, {VK_UP, 30},   {VK_DOWN, 31},
    {VK_HOME, 26},   {VK_END, 25},  {VK_PRIOR, 23}, {VK_NEXT, 21},
};

// Re-entry guard: handling IMN_SETOPENSTATUS pumps messages, which can deliver the same
// notification again.
int gInsideOpenStatus = 0;

// One slot always stays empty, so readIndex == writeIndex means empty. The buffer is full when
// write sits one behind read, including the wrap case of write at 1024 and read at 0, so at most
// 1,024 bytes wait.
bool BufferFull() {
  return TextInput.writeIndex + 1 == TextInput.readIndex ||
         (TextInput.readIndex == 0 && TextInput.writeIndex == kInputBufferSize - 1);
}

// Advances with wrap-around: 1024 becomes 0.
int Next(int index) { return index + 1 == kInputBufferSize ? 0 : index + 1; }

// Leaves the list null with size 0, so a later free or check sees no list.
void FreeCandidateList() {
  FreeTracked(TextInput.candidateList);
  TextInput.candidateList = nullptr;
  TextInput.candidateListSize = 0;
}

// Reads a composition string of the input method into a buffer of the given size; the result
// is cut to the buffer and a text is terminated. Returns the bytes read (0 on an error).
int ReadComposition(HIMC context, DWORD index, void* buffer, int size, bool text) {
  // A text keeps one byte for its terminator, while binary reads (clauses, attributes) use the
  // whole size. A negative return (an error) reads as 0 bytes, and a longer one is cut to room.
  int room = text ? size - 1 : size;
  LONG n = ImmGetCompositionStringA(context, index, buffer, static_cast<DWORD>(room));
  if (n < 0) n = 0;
  if (n > room) n = room;
  if (text) static_cast<char*>(buffer)[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace

// A linear search of the table. 13, stored for a line feed, is not among the codes, so it passes
// as an ordinary byte.
int IsControlCode(int code) {
  for (const ControlKey& k : kControlKeys)
    if (k.code == code) return 1;
  return 0;
}

int PushInputChar(int code) {
  // A full buffer drops the new byte rather than overwriting unread input.
  if (BufferFull()) return -1;
  TextInput.buffer[TextInput.writeIndex] = static_cast<unsigned char>(code);
  TextInput.writeIndex = Next(TextInput.writeIndex);
  return 0;
}

int TakeInputChar(char out[2], int take) {
  out[0] = out[1] = 0;
  if (TextInput.readIndex == TextInput.writeIndex) return 0;
  int start = TextInput.readIndex;
  unsigned char first = TextInput.buffer[start];
  int index = Next(start);
  char lead[2] = {static_cast<char>(first), 0};
  // Control codes are never treated as lead bytes, whatever the character set.
  if (!IsControlCode(first) && IsDoubleByteStart(lead, CharSetMode)) {
    // readIndex stays put, so the lone lead byte is read again once its trail arrives, and out
    // stays zeroed.
    if (index == TextInput.writeIndex) return 0;  // its second byte has not come yet
    out[0] = static_cast<char>(first);
    out[1] = static_cast<char>(TextInput.buffer[index]);
    if (take) TextInput.readIndex = Next(index);
    return 2;
  }
  out[0] = static_cast<char>(first);
  if (take) TextInput.readIndex = index;
  return 1;
}

int CountCharsInBytes(const char* text, int byteCount) {
  // Example: for a double-byte pair followed by 'a', a byteCount of 1 still counts the pair as one
  // character, because bytes jumps from 0 to 2.
  if (byteCount < 1) return 0;
  int chars = 0, bytes = 0;
  while (bytes < byteCount && text[bytes]) {
    // A lead byte without its second byte counts as one byte.
    bytes += IsDoubleByteStart(text + bytes, CharSetMode) && text[bytes + 1] ? 2 : 1;
    ++chars;
  }
  return chars;
}

void FeedKeyDown(WPARAM virtualKey) {
  // Keys not in the table push nothing; printable characters arrive through FeedChar.
  if (BufferFull()) return;
  for (const ControlKey& k : kControlKeys) {
    if (static_cast<WPARAM>(k.virtualKey) == virtualKey) {
      PushInputChar(k.code);
      return;
    }
  }
}

void FeedChar(WPARAM code) {
  switch (code) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
    case 12:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 25:
    case 26:
    case 28:
    case 29:
    case 30:
    case 31:
      return;  // they would collide with the control codes, or mean nothing
    // A line feed (10) is stored as 13.
    case 10:
      PushInputChar(13);
      return;
    default:
      // Only the low byte is kept: a code of 0x1234 stores 0x34.
      PushInputChar(static_cast<int>(code & 0xFF));
  }
}

LRESULT HandleImeMessage(WPARAM wParam, UINT message, HWND window, LPARAM lParam) {
  // Every message passed here, even one handed on to DefWindowProcA, marks the input method as
  // used and restarts the caret blink from now.
  TextInput.imeUsed = 1;
  TextInput.blinkRestart = 1;
  TextInput.lastInputTime = GetNowMilliseconds();
  switch (message) {
    case WM_IME_STARTCOMPOSITION:
      TextInput.composing = 1;
      TextInput.compositionCursor = 0;
      return 0;
    case WM_IME_ENDCOMPOSITION:
      std::memset(TextInput.composition, 0, sizeof(TextInput.composition));
      TextInput.composing = 0;
      return 0;
    case WM_IME_COMPOSITION: {
      HIMC context = ImmGetContext(window);
      if (lParam & GCS_COMPSTR)
        ReadComposition(context, GCS_COMPSTR, TextInput.composition, kImeTextSize, true);
      if (lParam & GCS_RESULTSTR) {
        char result[kImeTextSize];
        int n = ReadComposition(context, GCS_RESULTSTR, result, kImeTextSize, true);
        for (int i = 0; i < n; ++i) PushInputChar(static_cast<unsigned char>(result[i]));
        // The composition is read again after a result, because committing can leave a new or
        // empty composition string.
        ReadComposition(context, GCS_COMPSTR, TextInput.composition, kImeTextSize, true);
      }
      if (lParam & GCS_CURSORPOS) {
        // The cursor comes as a byte offset and is converted to characters, so each double-byte
        // character counts once.
        LONG position = ImmGetCompositionStringA(context, GCS_CURSORPOS, nullptr, 0);
        TextInput.compositionCursor =
            CountCharsInBytes(TextInput.composition, static_cast<int>(position));
      }
      // Clause offsets are 4-byte values, so the byte count divided by 4 gives clauseCount.
      if (lParam & GCS_COMPCLAUSE)
        TextInput.clauseCount = ReadComposition(context, GCS_COMPCLAUSE, TextInput.clauses,
                                                sizeof(TextInput.clauses), false) /
                                4;
      if (lParam & GCS_COMPATTR)
        TextInput.attributeCount = ReadComposition(context, GCS_COMPATTR, TextInput.attributes,
                                                   sizeof(TextInput.attributes), false);
      ImmReleaseContext(window, context);
      return 0;
    }
    case WM_IME_SETCONTEXT:
      // lParam is passed as 0, which clears the display flags the input method uses to show its
      // own windows.
      return DefWindowProcA(window, message, wParam, 0);
    case WM_IME_NOTIFY:
      switch (wParam) {
        case IMN_CHANGECANDIDATE:
        case IMN_OPENCANDIDATE:
        case IMN_SETCANDIDATEPOS: {
          HIMC context = ImmGetContext(window);
          // The first call, with no buffer, asks for the size the list needs.
          DWORD size = ImmGetCandidateListA(context, 0, nullptr, 0);
          if (size == 0) {
            ImmReleaseContext(window, context);
            LogPrintf("漢字変換候補のデータサイズが０でした  DefHWND:%x IMC:%x\n",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)),
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(context)));
            return 0;
          }
          FreeCandidateList();
          TextInput.candidateList = AllocTracked(size, __FILE__, __LINE__);
          // AbortWithLogF does not return, so a failed allocation ends the program.
          if (!TextInput.candidateList)
            AbortWithLogF(
                "out of memory for the input method's conversion candidates",
                "漢字変換候補を保存するメモリの確保に失敗しました( 確保しようとしたサイズ %d "
                "バイト )",
                static_cast<int>(size));
          TextInput.candidateListSize = static_cast<int>(size);
          DWORD read = ImmGetCandidateListA(
              context, 0, static_cast<LPCANDIDATELIST>(TextInput.candidateList), size);
          ImmReleaseContext(window, context);
          // A failed second read frees the list, so no half-filled list remains and
          // candidateListSize is 0 again.
          if (read == 0) {
            FreeCandidateList();
            LogPrintf("漢字変換候補の取得に失敗しました  BufSize:%d\n", static_cast<int>(size));
          }
          return 0;
        }
        case IMN_CLOSECANDIDATE:
          FreeCandidateList();
          return 0;
        case IMN_SETOPENSTATUS: {
          if (gInsideOpenStatus) return 0;
          gInsideOpenStatus = 1;
          // Default processing changes the status first. The pump then runs for up to 2,000
          // microseconds, or until it reports quit, before the open status is read.
          DefWindowProcA(window, message, wParam, lParam);
          uint64_t start = GetNowMicroseconds(0);
          while (PumpWindowMessages() == 0 && GetNowMicroseconds(0) - start < 2000) {}
          HIMC context = ImmGetContext(window);
          TextInput.imeOpen = ImmGetOpenStatus(context) ? 1 : 0;
          ImmReleaseContext(window, context);
          gInsideOpenStatus = 0;
          return 0;
        }
        default:
          return DefWindowProcA(window, message, wParam, lParam);
      }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int InitTextInput() {
  WriteLogText("文字コードバッファの初期化を行います... ");
  std::memset(&TextInput, 0, sizeof(TextInput));
  // -1 means no key-input field is active, so ProcessTextInput returns 0.
  TextInput.activeKeyInput = -1;
  TextInput.blinkInterval = 500;
  TextInput.blinkRestart = 1;
  WriteLogText("完了しました\n");
  return 0;
}

int EndTextInput() {
  // The candidate list is the only memory this state owns.
  FreeCandidateList();
  TextInput.activeKeyInput = -1;
  return 0;
}

// Nothing can make a key-input field here, so any handle but -1 names none.
int ProcessTextInput() { return TextInput.activeKeyInput == -1 ? 0 : -1; }

void AbortWithLogF(const char* reason, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  // A test hook sees the text first. It must not return; when it is null, AbortWithLog ends the
  // program.
  if (WindowHooks.abortWithLog) WindowHooks.abortWithLog(text, reason);
  AbortWithLog(text, reason);
}
