/*
 * Creates the program's one main window and switches it between window mode and full screen,
 * keeping all window data in the shared WindowState. CreateMainWindow logs memory, picks the
 * clock, turns the screen saver off and checks for a window of the same class before it registers
 * the class and creates the window; each failure undoes the timer period and screen saver change.
 * ChangeWindowMode, SetWindowResizable and FitWindowSize all end in ApplyWindowStyle, which
 * restyles and repositions a window that already exists. Before the window exists they only store
 * their flags, which CreateMainWindow reads. DestroyMainWindow undoes the creation settings and
 * pumps messages until the window is gone.
 */
#include "runtime/platform/window/main_window.h"

#include <cstdio>
#include <cstring>

#include "runtime/platform/core/clocks.h"
#include "runtime/platform/core/log.h"
#include "runtime/platform/core/text_helpers.h"
#include "runtime/platform/core/user_report.h"
#include "runtime/platform/startup/runtime_libraries.h"
#include "runtime/platform/startup/system_state.h"
#include "runtime/platform/window/cursor_and_mouse.h"
#include "runtime/platform/window/message_loop.h"
#include "runtime/platform/window/text_input.h"
#include "runtime/platform/window/window_hooks.h"
#include "runtime/platform/window/window_procedure.h"
#include "runtime/platform/window/window_state.h"

namespace {

constexpr DWORD kWindowModeStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowModeExStyle = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
// Full screen is a bare topmost popup the size of the screen; window mode adds a caption, system
// menu and minimise box.
constexpr DWORD kFullScreenStyle = WS_POPUP;
constexpr DWORD kFullScreenExStyle = WS_EX_TOPMOST;
// A mode switch waits for the display to report the change; a display that never does must
// not hold the program forever.
constexpr int kDisplayChangeWaitMs = 3000;

// WS_THICKFRAME is added only when resizing was allowed. WS_VISIBLE is added once styleAppliedFlag
// is set, so restyling a shown window keeps it shown.
DWORD WindowModeStyle() {
  DWORD style = kWindowModeStyle;
  if (WindowState.sizableFlag) style |= WS_THICKFRAME;
  if (WindowState.styleAppliedFlag) style |= WS_VISIBLE;
  return style;
}

// Client size for the window mode: the screen size times the stretch rates, truncated.
void TargetClientSize(int* width, int* height) {
  // For example, a 640 x 480 screen with rates of 1.5 gives 960 x 720, and a rate of 1.333 on 640
  // gives 853.
  int sw, sh;
  GetHookedScreenSize(&sw, &sh);
  double rx, ry;
  GetWindowStretchRates(&rx, &ry);
  *width = static_cast<int>(sw * rx);
  *height = static_cast<int>(sh * ry);
}

// The window rectangle for a client size, centred on the desktop.
RECT CentredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
  RECT r = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  // The frame is added by AdjustWindowRectEx before centring. On a 1920-wide desktop a 660-wide
  // window starts at x = 630; a window wider than the desktop gets a negative x.
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = (WindowState.desktopWidth - w) / 2, y = (WindowState.desktopHeight - h) / 2;
  return {x, y, x + w, y + h};
}

// Logs total and free physical memory in MB and stores the byte counts in WindowState.
void LogMemoryStatus() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof(status);
  bool got = false;
  // The extended status is asked for only when the system code is at least this value, through a
  // function looked up at run time; otherwise both totals are 0.
  if (gSystemState.systemCode >= 0x106) {
    HMODULE kernel = LoadLibraryA("Kernel32.dll");
    auto statusEx = reinterpret_cast<BOOL(WINAPI*)(LPMEMORYSTATUSEX)>(
        kernel ? GetProcAddress(kernel, "GlobalMemoryStatusEx") : nullptr);
    got = statusEx && statusEx(&status) && status.ullTotalPhys != 0;
    if (kernel) FreeLibrary(kernel);
  }
  // The port has only the newer call; when it reports nothing the totals read 0.
  if (!got) status.ullTotalPhys = status.ullAvailPhys = 0;
  // 1048576 bytes to the MB, so 2147483648 bytes logs as 2048.00MB.
  double total = static_cast<double>(status.ullTotalPhys) / 1048576.0;
  double free = static_cast<double>(status.ullAvailPhys) / 1048576.0;
  LogPrintf("メモリ総量:%.2fMB  空きメモリ領域:%.2fMB ", total, free);
  char line[64];
  // The debugger output gets only the free figure, completing a line the log started.
  std::snprintf(line, sizeof(line), "%.2fMB\n", free);
  OutputDebugStringA(line);
  WindowState.physicalMemoryTotal = status.ullTotalPhys;
  WindowState.physicalMemoryFree = status.ullAvailPhys;
}

// Which clock the library measures with: the performance counter unless it changes less often
// than the millisecond clock.
void ChooseClock() {
  LARGE_INTEGER frequency = {};
  QueryPerformanceFrequency(&frequency);
  gSystemState.performanceCounterAvailable = frequency.QuadPart != 0;
  TIMECAPS caps = {};
  timeGetDevCaps(&caps, sizeof(caps));
  WindowState.timerMinPeriod = caps.wPeriodMin;
  // This period is ended again in UndoCreationSettings on a failed creation, and in
  // DestroyMainWindow.
  timeBeginPeriod(caps.wPeriodMin);
  if (!gSystemState.performanceCounterAvailable) return;

  WriteLogText("タイマーの精度を検査します\n");
  int counterChanges = 0, clockChanges = 0;
  LARGE_INTEGER lastCounter;
  QueryPerformanceCounter(&lastCounter);
  int start = GetNowMilliseconds(), lastClock = start;
  // Samples for at most one second and stops early once either source has changed 60 times, so a
  // fast millisecond clock ends the test after about 60 ms.
  while (GetNowMilliseconds() - start < 1000 && counterChanges < 60 && clockChanges < 60) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    if (counter.QuadPart != lastCounter.QuadPart) ++counterChanges, lastCounter = counter;
    int clock = GetNowMilliseconds();
    if (clock != lastClock) ++clockChanges, lastClock = clock;
  }
  LogPrintf("精度結果 更新回数 マルチメディアタイマー：%d  パフォーマンスカウンター：%d",
            clockChanges, counterChanges);
  char line[128];
  // The source that changed more often wins, and a tie keeps the counter. For example, 40 counter
  // changes against 60 clock changes switch to the multimedia timer and clear
  // performanceCounterAvailable.
  if (counterChanges < clockChanges) {
    std::snprintf(line, sizeof(line), "Multi Media Timer を使用します Timer 精度 : %d.00 ms ",
                  static_cast<int>(caps.wPeriodMin));
    gSystemState.performanceCounterAvailable = 0;
  } else {
    std::snprintf(line, sizeof(line),
                  "パフォーマンスカウンターを使用します タイマー精度 : %lf KHz ",
                  static_cast<double>(frequency.QuadPart) / 1000.0);
  }
  WriteLogText(line);
  WriteLogText(" ");
}

// The port's "A" functions take CP932, so its code page is 932 whatever the host's locale.
constexpr UINT kPortOemCodePage = 932;

void ChooseCodePageMode() {
  // A mode already set is kept. With the port's code page of 932 the mode becomes 1.
  if (CharSetMode != 0) return;
  switch (kPortOemCodePage) {
    case 932:
      CharSetMode = 1;
      break;
    case 949:
      CharSetMode = 2;
      break;
    case 950:
      CharSetMode = 3;
      break;
    case 936:
      CharSetMode = 4;
      break;
    default:
      CharSetMode = 1;
      break;
  }
}

// A creation that fails gives back what it changed on the way: the timer period and the screen
// saver setting.
void UndoCreationSettings() {
  timeEndPeriod(WindowState.timerMinPeriod);
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDWININICHANGE);
}

}  // namespace

// The client origin is converted to screen coordinates, and since GetClientRect reports left and
// top as 0, right and bottom give the client width and height.
void ReadClientScreenRect() {
  RECT c;
  GetClientRect(WindowState.mainWindow, &c);
  POINT origin = {0, 0};
  ClientToScreen(WindowState.mainWindow, &origin);
  WindowState.clientScreenRect = {origin.x, origin.y, origin.x + c.right, origin.y + c.bottom};
}

// 0 on success, -1 on failure. Every failure sets quitSeen and undoes the timer period and screen
// saver change; failures after registration also unregister the class.
int CreateMainWindow() {
  ResetWindowState();

  // Only looked up: nothing here draws layered windows.
  if (HMODULE user = LoadLibraryA("user32")) {
    GetProcAddress(user, "UpdateLayeredWindow");
    FreeLibrary(user);
  }
  if (!WindowState.className[0])
    CopyTextBounded(WindowState.className, sizeof(WindowState.className),
                    WindowState.windowText[0] ? WindowState.windowText : kDefaultClassName);
  WindowState.moduleInstance = GetModuleHandleA(nullptr);
  WindowState.mainThreadId = GetCurrentThreadId();

  LogMemoryStatus();
  GetDesktopMetrics(&WindowState.desktopWidth, &WindowState.desktopHeight,
                    &WindowState.desktopColorBits);
  int screenWidth, screenHeight;
  GetHookedScreenSize(&screenWidth, &screenHeight);
  ChooseClock();
  // The mask keeps the seed within 31 bits.
  if (WindowHooks.seedRandom)
    WindowHooks.seedRandom(static_cast<unsigned>(GetNowMilliseconds()) & 0x7FFFFFFF);
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDWININICHANGE);
  ChooseCodePageMode();

  WriteLogText("ソフトの二重起動検査... ");
  // Any existing window whose class name matches counts as another copy, so the class name chosen
  // above decides what is seen as a duplicate.
  if (FindWindowA(WindowState.className, nullptr)) {
    WriteLogText("二重起動されています、ソフトを終了します\n");
    ReportToUser("another copy is already running (only one can run at a time); this one ends");
    WindowState.quitSeen = 1;
    UndoCreationSettings();
    return -1;
  }
  WriteLogText("二重起動はされていませんでした\n");

  // creating stays set until the window is fully set up and is cleared on each failure after this
  // point.
  WindowState.creating = 1;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = WindowState.moduleInstance;
  wc.hIcon = LoadIconA(WindowState.moduleInstance, MAKEINTRESOURCEA(32512));
  if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);  // the program carries no icon
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = WindowState.className;
  WriteLogText("ウインドウクラスを登録します... ");
  if (!RegisterClassExA(&wc)) {
    ReportToUser("could not start: the window class could not be registered");
    WindowState.quitSeen = 1;
    WindowState.creating = 0;
    UndoCreationSettings();
    return -1;
  }
  WriteLogText("登録に成功しました\n");

  if (!WindowState.windowText[0])
    CopyTextBounded(WindowState.windowText, sizeof(WindowState.windowText), kDefaultWindowText);
  HWND window;
  // Window mode sizes the frame so that the client area is exactly TargetClientSize and centres
  // it; full screen covers the screen from 0, 0.
  if (WindowState.windowModeFlag) {
    WriteLogText("ウインドウモード起動用のウインドウを作成します\n");
    int cw, ch;
    TargetClientSize(&cw, &ch);
    DWORD style = WindowModeStyle();
    RECT r = CentredWindowRect(cw, ch, style, kWindowModeExStyle);
    window = CreateWindowExA(kWindowModeExStyle, WindowState.className, WindowState.windowText,
                             style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                             nullptr, WindowState.moduleInstance, nullptr);
    // cursorWish is read by SetCursorVisible below and set to 1 again in DestroyMainWindow.
    WindowState.cursorWish = 1;
  } else {
    WriteLogText("フルスクリーンモード用のウインドウを作成します\n");
    window = CreateWindowExA(kFullScreenExStyle, WindowState.className, WindowState.windowText,
                             kFullScreenStyle, 0, 0, screenWidth, screenHeight, nullptr, nullptr,
                             WindowState.moduleInstance, nullptr);
    WindowState.cursorWish = 0;
  }
  if (!window) {
    WindowState.quitSeen = 1;
    WindowState.creating = 0;
    UnregisterClassA(WindowState.className, WindowState.moduleInstance);
    UndoCreationSettings();
    WriteLogText("ウインドウの作成に失敗しました\n");
    // The port's reason, where it has one the player has not read yet.
    const char* why = PortWindowCreationFailure();
    if (why[0])
      ReportToUser("could not start: the window could not be created (%s)", why);
    else
      ReportToUser("could not start: the window could not be created");
    return -1;
  }
  WindowState.mainWindow = window;
  WriteLogText("ウインドウの作成に成功しました\n");
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  WindowState.closeRequested = 0;
  WindowState.destroyed = 0;
  WindowState.active = 1;
  if (!WindowState.windowModeFlag) {
    WriteLogText("カーソルを不可視にしました\n");
    SetCursor(nullptr);
  }
  WriteLogText("ＩＭＥを無効にしました\n");
  if (RuntimeLibraries.user32.WINNLSEnableIME)
    RuntimeLibraries.user32.WINNLSEnableIME(window, FALSE);

  // Only window mode needs the client rectangle read back; in full screen ApplyWindowStyle sets it
  // to the whole screen.
  if (WindowState.windowModeFlag) ReadClientScreenRect();
  SetCursorVisible(WindowState.cursorWish);
  BringWindowToTop(window);
  // FitWindowSize also applies the window-mode style the first time, when styleAppliedFlag is
  // still 0.
  FitWindowSize();
  WindowState.creating = 0;
  return 0;
}

// Does nothing and returns 0 without a window. Otherwise it sets the style, position and cursor
// for the current windowModeFlag and returns 0.
int ApplyWindowStyle() {
  HWND window = WindowState.mainWindow;
  if (!window) return 0;
  int sw, sh;
  GetHookedScreenSize(&sw, &sh);
  if (WindowState.windowModeFlag) {
    WriteLogText("ウインドウスタイルをウインドウモード用に変更します... ");
    DWORD style = WindowModeStyle();
    SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(kWindowModeExStyle));
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
    int cw, ch;
    TargetClientSize(&cw, &ch);
    RECT r = CentredWindowRect(cw, ch, style, kWindowModeExStyle);
    SetWindowPos(window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    SetWindowPos(window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    ReadClientScreenRect();
    // Keep the client area on the desktop.
    LONG dx = WindowState.clientScreenRect.left < 0 ? -WindowState.clientScreenRect.left : 0;
    LONG dy = WindowState.clientScreenRect.top < 0 ? -WindowState.clientScreenRect.top : 0;
    // For example, a client area whose left edge lands at -8 is moved 8 pixels right and read
    // back.
    if (dx || dy) {
      SetWindowPos(window, HWND_NOTOPMOST, r.left + dx, r.top + dy, r.right - r.left,
                   r.bottom - r.top, 0);
      ReadClientScreenRect();
    }
    SetCursorVisible(1);
  } else {
    WriteLogText("ウインドウスタイルをフルスクリーンモード用に変更します... ");
    SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(kFullScreenExStyle));
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
    // In full screen the client area is the whole screen from 0, 0.
    WindowState.clientScreenRect = {0, 0, sw, sh};
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, sw, sh, SWP_NOREDRAW);
    SetCursorVisible(0);
  }
  WriteLogText("完了\n");
  SetActiveWindow(window);
  // The posted WM_SETCURSOR lets the window procedure apply the cursor for the new style.
  PostMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT);
  return 0;
}

// Only stores and logs the flag; nothing is restyled here.
int StoreWindowModeFlag(int flag) {
  WindowState.windowModeFlag = flag;
  WriteLogText(flag ? "ウインドウモードフラグが立てられました\n"
                    : "ウインドウモードフラグが倒されました\n");
  return 0;
}

// Returns 0 when the flag already matches. Going to full screen with a window open needs the
// display mode to be available or 320 x 240 emulation (no software rendering), otherwise -1 with
// nothing changed. Without a window the flag is only stored for CreateMainWindow.
int ChangeWindowMode(int flag) {
  WriteLogText("ChangeWindowMode実行 \n");
  if ((flag != 0) == (WindowState.windowModeFlag != 0)) return 0;
  if (!flag && WindowState.mainWindow) {
    int sw, sh;
    GetHookedScreenSize(&sw, &sh);
    bool available = WindowHooks.isDisplayModeAvailable &&
                     WindowHooks.isDisplayModeAvailable(sw, sh, GetHookedScreenBitDepth());
    bool emulated =
        sw == 320 && sh == 240 &&
        !(WindowHooks.softwareRenderingRequested && WindowHooks.softwareRenderingRequested());
    if (!available && !emulated) return -1;
    if (sw == 320 && sh == 240 && WindowHooks.setEmulate320x240) WindowHooks.setEmulate320x240(1);
  }
  WindowState.styleAppliedFlag = 1;
  WindowState.displayChangeSeen = 0;
  StoreWindowModeFlag(flag ? 1 : 0);
  if (!WindowState.mainWindow) return 0;

  WindowState.modeChanging = 1;
  ApplyWindowStyle();
  int result = 0;
  // The wait ends when the pump returns nonzero, the display change is seen, or 3000 ms pass; its
  // result is not part of the return value, which comes from the screen mode hook.
  if (WindowHooks.changeScreenModeForWindowMode) {
    result = WindowHooks.changeScreenModeForWindowMode();
    int start = GetNowMilliseconds();
    while (PumpWindowMessages() == 0 && !WindowState.displayChangeSeen &&
           GetNowMilliseconds() - start < kDisplayChangeWaitMs) {}
  }
  WindowState.modeChanging = 0;
  return result;
}

// Nothing changes when resizability already matches, even if keepAspect differs. capOnlyFlag is
// set for any keepAspect other than 1.
int SetWindowResizable(int sizable, int keepAspect) {
  if ((sizable != 0) == (WindowState.sizableFlag != 0)) return 0;
  WindowState.sizableFlag = sizable ? 1 : 0;
  WindowState.capOnlyFlag = keepAspect != 1;
  if (WindowState.mainWindow && WindowState.windowModeFlag) ApplyWindowStyle();
  return 0;
}

// A null text is stored as empty. The class name is set to the title too, and CreateMainWindow's
// duplicate check looks windows up by that name.
int SetWindowTitleText(const char* text) {
  CopyTextBounded(WindowState.windowText, sizeof(WindowState.windowText), text ? text : "");
  CopyTextBounded(WindowState.className, sizeof(WindowState.className), WindowState.windowText);
  SetUserReportName(WindowState.windowText);
  if (WindowState.mainWindow) SetWindowTextA(WindowState.mainWindow, WindowState.windowText);
  return 0;
}

// Keeps the window's top-left corner and resizes the frame to fit the target client size.
int FitWindowSize() {
  HWND window = WindowState.mainWindow;
  if (!window) return 0;
  int tw, th;
  TargetClientSize(&tw, &th);
  RECT w, c;
  GetWindowRect(window, &w);
  GetClientRect(window, &c);
  // The frame is the window size minus the client size. With capOnlyFlag set, the client can only
  // shrink: a target of 640 x 480 and a client of 800 x 400 give 640 x 400.
  int frameW = (w.right - w.left) - c.right, frameH = (w.bottom - w.top) - c.bottom;
  int cw = tw, ch = th;
  if (WindowState.capOnlyFlag) {
    cw = c.right < tw ? c.right : tw;
    ch = c.bottom < th ? c.bottom : th;
  }
  MoveWindow(window, w.left, w.top, frameW + cw, frameH + ch, TRUE);
  if (WindowState.windowModeFlag && !WindowState.styleAppliedFlag) {
    WindowState.styleAppliedFlag = 1;
    ApplyWindowStyle();
  }
  return 0;
}

// The window's thread is attached to the foreground window's thread, and the foreground lock
// timeout is zeroed for the SetForegroundWindow call, then set back to its saved value.
void BringWindowToFront(HWND window, int topmost) {
  HWND foreground = GetForegroundWindow();
  DWORD self = GetWindowThreadProcessId(window, nullptr);
  DWORD other = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  AttachThreadInput(self, other, TRUE);
  DWORD timeout = 0;
  SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
  SetForegroundWindow(window);
  SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                        reinterpret_cast<LPVOID>(static_cast<uintptr_t>(timeout)), 0);
  AttachThreadInput(self, other, FALSE);
  // The topmost placement is applied to WindowState.mainWindow, not to the window passed in.
  if (topmost)
    SetWindowPos(WindowState.mainWindow, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
}

// Re-enables the screen saver and IME and shows the cursor, then closes the window and waits until
// it is destroyed; returns 0, also when there was no window.
int DestroyMainWindow() {
  HWND window = WindowState.mainWindow;
  if (!window) return 0;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDWININICHANGE);
  if (RuntimeLibraries.user32.WINNLSEnableIME)
    RuntimeLibraries.user32.WINNLSEnableIME(window, TRUE);
  WindowState.cursorWish = 1;
  if (!WindowState.cursorShown) {
    // ShowCursor counts up, so it is called until the display count reaches 0 and the cursor is
    // actually shown.
    while (ShowCursor(TRUE) < 0) {}
    PostMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT);
    WindowState.cursorShown = 1;
  }
  // WM_CLOSE is posted only once, even when this is called again.
  if (!WindowState.closeRequested) {
    WindowState.closeRequested = 1;
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  // Pumps until the window procedure reports the window destroyed or the pump returns nonzero.
  while (PumpWindowMessages() == 0 && !WindowState.destroyed) {}
  UnregisterClassA(WindowState.className, WindowState.moduleInstance);
  EndTextInput();
  TIMECAPS caps = {};
  timeGetDevCaps(&caps, sizeof(caps));
  // Ends the minimum period that ChooseClock began, queried again here rather than read from
  // WindowState.
  timeEndPeriod(caps.wPeriodMin);
  return 0;
}
