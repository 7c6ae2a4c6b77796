// Display settings, device contexts, cursor, message box and the input-method stand-in.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "port/gdi/device_context.h"
#include "tests/port/user/window_recorder.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using PortDisplay = WindowTest;

TEST_F(PortDisplay, DesktopIs32BitsAndOffersTheGameModes) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES), 32);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  PortSetDesktopColorBits(24);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
  PortSetDesktopColorBits(0);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0);  // released

  bool have16 = false, have32 = false;
  DEVMODEA dm = {};
  dm.dmSize = sizeof(dm);
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &dm); ++i) {
    EXPECT_GE(dm.dmBitsPerPel, 16u);
    if (dm.dmPelsWidth == 640 && dm.dmPelsHeight == 480) {
      have16 |= dm.dmBitsPerPel == 16;
      have32 |= dm.dmBitsPerPel == 32;
    }
  }
  EXPECT_TRUE(have16);
  EXPECT_TRUE(have32);
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm));
  EXPECT_EQ(dm.dmBitsPerPel, 32u);
}

TEST_F(PortDisplay, ModeSwitchPostsDisplayChangeAndScalesAFullScreenWindow) {
  PortDisplayMode desktop = PortDesktopDisplayMode();
  HWND w = Make(WS_POPUP, WS_EX_TOPMOST, 0, 0, 640, 480);
  ShowWindow(w, SW_SHOW);
  Take();
  EXPECT_EQ(PortWindowIsFullScreen(w), desktop.width == 640 && desktop.height == 480);

  DEVMODEA dm = {};
  dm.dmSize = sizeof(dm);
  dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  dm.dmBitsPerPel = 32;
  dm.dmPelsWidth = 640;
  dm.dmPelsHeight = 480;
  dm.dmDisplayFrequency = 61;  // no such rate
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  dm.dmDisplayFrequency = 0;
  dm.dmBitsPerPel = 24;
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_TRUE(Take().empty());  // nothing changed, nothing said
  dm.dmBitsPerPel = 16;
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop.width);
  ASSERT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);

  std::vector<MSG> got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_DISPLAYCHANGE);
  EXPECT_EQ(got[0].wParam, 16u);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(640, 480));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  EXPECT_TRUE(PortWindowIsFullScreen(w));
  EXPECT_EQ(SDL_GetWindowFlags(PortGetSdlWindow(w)) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 640);  // the client area keeps the mode's size; SDL scales it

  // A caption takes it out of full screen.
  SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CAPTION | WS_VISIBLE));
  EXPECT_FALSE(PortWindowIsFullScreen(w));

  ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 32u);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop.width);
}

TEST_F(PortDisplay, SwitchesRefuseChosenModesAndTheNextChanges) {
  Make(WS_POPUP, 0, 0, 0, 64, 48);  // a window to be told of any change
  Take();
  DEVMODEA dm = {};
  dm.dmSize = sizeof(dm);
  dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  dm.dmPelsWidth = 640;
  dm.dmPelsHeight = 480;
  dm.dmBitsPerPel = 32;
  PortRefuseDisplayMode(640, 480, 32);
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_TEST), DISP_CHANGE_BADMODE);
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  dm.dmBitsPerPel = 16;  // another depth of the same size is not refused
  PortRefuseNextDisplayChanges(2);
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_TEST), DISP_CHANGE_SUCCESSFUL);  // a test: no change
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, 0), DISP_CHANGE_FAILED);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), PortDesktopDisplayMode().width);
  EXPECT_TRUE(Take().empty());  // nothing changed, nothing said
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(Take().size(), 1u);
  PortResetDisplaySwitches();
  dm.dmBitsPerPel = 32;
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  Take();
}

TEST_F(PortDisplay, FillRectPaintsTheClientArea) {
  HWND w = Make(WS_POPUP, 0, 0, 0, 64, 48);
  ShowWindow(w, SW_SHOW);
  HDC dc = GetDC(w);
  RECT all = {0, 0, 64, 48}, part = {10, 10, 20, 20};
  EXPECT_EQ(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_EQ(FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);  // hollow
  SDL_Surface* s = SDL_GetWindowSurface(PortGetSdlWindow(w));
  ASSERT_NE(s, nullptr);
  auto pixel = [s](int x, int y) {
    Uint8 r, g, b;
    Uint32 v = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  };
  EXPECT_EQ(pixel(9, 9), 0xFFFFFF);
  EXPECT_EQ(pixel(10, 10), 0);
  EXPECT_EQ(pixel(19, 19), 0);
  EXPECT_EQ(pixel(20, 20), 0xFFFFFF);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);  // not the window it came from
  EXPECT_EQ(ReleaseDC(w, dc), 1);
}

TEST_F(PortDisplay, CursorShowsOnlyWithANonNegativeCountAndAnImage) {
  int start = PortCursorDisplayCount();
  EXPECT_TRUE(PortCursorVisible());
  EXPECT_EQ(ShowCursor(FALSE), start - 1);
  EXPECT_FALSE(PortCursorVisible());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(TRUE), start);
  EXPECT_TRUE(PortCursorVisible());
  HCURSOR arrow = SetCursor(nullptr);
  EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_FALSE(PortCursorVisible());
  // The default procedure puts the class cursor back.
  HWND w = Make();
  SendMessageA(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), HTCLIENT);
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_TRUE(PortCursorVisible());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(PortDisplay, MessageBoxWithoutADisplayAnswersNo) {
  EXPECT_EQ(MessageBoxA(nullptr, "FULL SCREEN GO", "フルスクリーンで起動しますか？",
                        MB_YESNO | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), IDOK);
  PortSetMessageBoxAnswer(IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO), IDYES);
  PortSetMessageBoxAnswer(0);
}

TEST_F(PortDisplay, InputMethodFunctionsReportNone) {
  HMODULE imm = LoadLibraryA("Imm32.dll");
  ASSERT_NE(imm, nullptr);
  auto getContext = reinterpret_cast<HIMC (*)(HWND)>(GetProcAddress(imm, "ImmGetContext"));
  ASSERT_NE(getContext, nullptr);
  HWND w = Make();
  EXPECT_EQ(getContext(w), nullptr);
  char buffer[16] = "unchanged";
  EXPECT_LT(ImmGetCompositionStringA(nullptr, GCS_COMPSTR, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "unchanged");
  EXPECT_EQ(ImmGetCandidateListA(nullptr, 0, nullptr, 0), 0u);
  FreeLibrary(imm);

  HMODULE user = LoadLibraryA("User32.dll");
  ASSERT_NE(user, nullptr);
  auto enableIme = reinterpret_cast<BOOL (*)(HWND, BOOL)>(GetProcAddress(user, "WINNLSEnableIME"));
  ASSERT_NE(enableIme, nullptr);
  enableIme(w, FALSE);
  EXPECT_FALSE(enableIme(w, TRUE));  // gives the previous setting
  FreeLibrary(user);
}

TEST_F(PortDisplay, OpenGlWindowsNeedADriverWithOpenGl) {
  HWND w = Make(WS_POPUP, 0, 10, 10, 64, 48);
  SDL_Window* before = PortGetSdlWindow(w);
  SDL_Window* gl = PortEnableOpenGL(w);
  if (!gl) {
    // The dummy driver: the window stays as it was.
    EXPECT_EQ(PortGetSdlWindow(w), before);
    EXPECT_FALSE(PortWindowHasOpenGL(w));
  } else {
    EXPECT_TRUE(PortWindowHasOpenGL(w));
    EXPECT_TRUE(SDL_GetWindowFlags(gl) & SDL_WINDOW_OPENGL);
  }
  EXPECT_EQ(PortEnableOpenGL(nullptr), nullptr);
}

// Run as a child under the offscreen driver: the SDL window the window was shown in is
// OpenGL-capable as it was made and carries a context.
TEST_F(PortDisplay, DISABLED_OffscreenChildGetsAnOpenGlContext) {
  if (!IsChildRunOf("PortDisplay.DISABLED_OffscreenChildGetsAnOpenGlContext"))
    GTEST_SKIP() << "runs as the child of DisplayProcess.OffscreenOpenGl";
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 10, 20, 64, 48, "gl");
  ASSERT_NE(w, nullptr);
  SDL_Window* shown = PortGetSdlWindow(w);
  SDL_Window* gl = PortEnableOpenGL(w);
  if (!gl) exit(77);  // no OpenGL here (no EGL): reported as a skip by the parent
  ASSERT_TRUE(PortWindowHasOpenGL(w));
  EXPECT_EQ(gl, shown);
  int x, y, cw, ch;
  SDL_GetWindowPosition(gl, &x, &y);
  SDL_GetWindowSize(gl, &cw, &ch);
  EXPECT_EQ(cw, 64);
  EXPECT_EQ(ch, 48);
  EXPECT_TRUE(SDL_GetWindowFlags(gl) & SDL_WINDOW_SHOWN);
  EXPECT_EQ(PortFindWindowBySdlId(SDL_GetWindowID(gl)), w);
  SDL_GLContext context = SDL_GL_CreateContext(gl);
  ASSERT_NE(context, nullptr) << SDL_GetError();
  SDL_GL_DeleteContext(context);
}

TEST(DisplayProcess, OffscreenOpenGl) {
  // Mesa's allocations are reported from a library that is unloaded by then, where no
  // suppression can name it: the child runs without the leak check.
  int status = RunTestInChild("PortDisplay.DISABLED_OffscreenChildGetsAnOpenGlContext",
                              {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"});
  if (status == 77) GTEST_SKIP() << "the offscreen driver has no OpenGL on this machine";
  EXPECT_EQ(status, 0);
}

// Run as a child: looks for the parent's window class from this process.
TEST(CrossProcess, DISABLED_ChildLooksForTheParentsWindow) {
  if (!IsChildRunOf("CrossProcess.DISABLED_ChildLooksForTheParentsWindow"))
    GTEST_SKIP() << "runs as the child of PortDisplay.ClassIsFoundFromAnotherProcess";
  bool expectFound = getenv("KELVANOR_EXPECT_FOUND")[0] == '1';
  HWND found = FindWindowA(getenv("KELVANOR_TEST_CLASS"), nullptr);
  EXPECT_EQ(found != nullptr, expectFound);
  if (found) {
    EXPECT_TRUE(IsWindow(found));
    EXPECT_FALSE(DestroyWindow(found));  // not ours to destroy
  }
  EXPECT_EQ(FindWindowA("SomeOtherClass", nullptr), nullptr);
}

TEST_F(PortDisplay, ClassIsFoundFromAnotherProcess) {
  const char* test = "CrossProcess.DISABLED_ChildLooksForTheParentsWindow";
  // The class name in another case: class names do not depend on it.
  std::string upper = kClassName;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string name = "KELVANOR_TEST_CLASS=" + upper;
  EXPECT_EQ(RunTestInChild(test, {name, "KELVANOR_EXPECT_FOUND=0"}), 0);  // no window yet
  HWND w = Make();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RunTestInChild(test, {name, "KELVANOR_EXPECT_FOUND=1"}), 0);
  DestroyWindow(w);
  EXPECT_EQ(RunTestInChild(test, {name, "KELVANOR_EXPECT_FOUND=0"}), 0);
}

// A process whose environment names a scope for its claims (every test program's does) finds
// the classes claimed in that scope only, and its own are found there only: a copy of the game
// a player starts (no scope) and the games the tests start neither find nor refuse each other,
// while two processes of one scope, or two of none, still meet.
TEST_F(PortDisplay, ClassesAreFoundOnlyInTheScopeTheyWereClaimedIn) {
  const char* test = "CrossProcess.DISABLED_ChildLooksForTheParentsWindow";
  const std::string name = std::string("KELVANOR_TEST_CLASS=") + kClassName;
  const char* const testsScope = getenv("KELVANOR_INSTANCE_SCOPE");
  ASSERT_NE(testsScope, nullptr);
  const std::string scopes[] = {testsScope, "", "another test program"};
  for (const std::string& claimedIn : {scopes[0], scopes[1]}) {
    SCOPED_TRACE("claimed in \"" + claimedIn + "\"");
    setenv("KELVANOR_INSTANCE_SCOPE", claimedIn.c_str(), 1);
    HWND w = Make();
    setenv("KELVANOR_INSTANCE_SCOPE", scopes[0].c_str(), 1);
    ASSERT_NE(w, nullptr);
    for (const std::string& lookedIn : scopes) {
      SCOPED_TRACE("looked for in \"" + lookedIn + "\"");
      const std::string found = claimedIn == lookedIn ? "1" : "0";
      EXPECT_EQ(RunTestInChild(test, {name, "KELVANOR_INSTANCE_SCOPE=" + lookedIn,
                                      "KELVANOR_EXPECT_FOUND=" + found}),
                0);
    }
    DestroyWindow(w);
  }
}

// Run as a child: writes the scope this process claims in, and its process id, to the file
// KELVANOR_SCOPE_REPORT names.
TEST(InstanceScope, DISABLED_ReportsItsScope) {
  const char* report = getenv("KELVANOR_SCOPE_REPORT");
  if (!report)
    GTEST_SKIP()
        << "runs as the child of "
           "InstanceScope.ATestProgramClaimsInItsOwnScopeWhateverTheShellSetsAndItsChildrenInIts";
  const char* scope = getenv("KELVANOR_INSTANCE_SCOPE");
  std::ofstream(report) << (scope ? scope : "(none)") << "\n" << getpid() << "\n";
}

// A test program started from a shell that has a scope set (one exported by hand, or left by a
// script that ran another test program) claims in a scope of its own all the same: test
// programs started side by side from one shell do not meet. The children its tests start keep
// the scope they are given, the program's own.
TEST(InstanceScope, ATestProgramClaimsInItsOwnScopeWhateverTheShellSetsAndItsChildrenInIts) {
  TempFolder folder;
  const std::string report = folder.path() + "/scope";
  const auto reported = [&] {
    std::ifstream in(report);
    std::string scope, pid;
    std::getline(in, scope);
    std::getline(in, pid);
    return std::pair{scope, pid};
  };
  char self[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
  const std::string fromAShell =
      "env -u KELVANOR_CHILD_TEST KELVANOR_INSTANCE_SCOPE='the shell' "
      "KELVANOR_SCOPE_REPORT='" +
      report + "' '" + self +
      "' --gtest_filter=InstanceScope.DISABLED_ReportsItsScope "
      "--gtest_also_run_disabled_tests >/dev/null";
  ASSERT_EQ(std::system(fromAShell.c_str()), 0);
  const auto [scope, pid] = reported();
  EXPECT_EQ(scope, "tests " + pid);

  const char* const mine = getenv("KELVANOR_INSTANCE_SCOPE");
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(
      RunTestInChild("InstanceScope.DISABLED_ReportsItsScope", {"KELVANOR_SCOPE_REPORT=" + report}),
      0);
  EXPECT_EQ(reported().first, mine);
}

}  // namespace
