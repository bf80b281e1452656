// vantrelle-e2e: drives the real vantrelle.exe from another process, one
// case per run:   vantrelle-e2e.exe <case> <path-to-vantrelle.exe>
// Expected results come from the text services linked in, and the window
// checks walk the program's own window definitions.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fault_hook.h"
#include "platform_texts.h"
#include "program_texts.h"
#include "rig.h"
#include "text_services.h"
#include "unicode_cases.h"
#include "window_definitions.h"

using namespace e2e;
namespace vd = vantrelle::id;
using vantrelle::ControlKind;
using vantrelle::MainWindow;
using vantrelle::PromoWindow;

namespace {

std::wstring g_exe;

// Texts the program shows, as GBK bytes, from the program's own headers.
const std::string kInfoTitle(vantrelle::texts::kInfoTitle);
const std::string kCopied(vantrelle::texts::kCopied);
const std::string kNotCopied(vantrelle::texts::kCopyFailed);
// A sample with CR LF, ASCII and characters both tables change: 这是马来西亚的月亮
const std::string kSample = "abc\r\n\xD5\xE2\xCA\xC7\xC2\xED\xC0\xB4\xCE\xF7\xD1\xC7\xB5\xC4\xD4\xC2\xC1\xC1 1\r\n";

std::wstring W(const std::string& gbk) { return Wide(gbk); }

void ExpectClipboard(const std::string& gbk, const char* file, int line) {
  const ClipboardText clip = ReadClipboard();
  CheckThat(clip.hasText && clip.text == gbk, file, line, "CF_TEXT holds the GBK bytes",
            "got " + Hex(clip.text) + " want " + Hex(gbk));
  CheckThat(clip.hasUnicode && clip.unicode == W(gbk), file, line, "CF_UNICODETEXT reads the same characters",
            "got " + Utf8(clip.unicode.substr(0, 40)));
}
#define EXPECT_CLIPBOARD(gbk) ExpectClipboard((gbk), __FILE__, __LINE__)

void ExpectBox(DWORD pid, const std::string& text, const char* file, int line) {
  const Box box = WaitBox(pid);
  CheckThat(box.title == W(kInfoTitle), file, line, "the box is titled 信息：", Utf8(box.title));
  CheckThat(box.text == W(text), file, line, "the box's text", Utf8(box.text));
  CheckThat(box.visibleButtons == 1, file, line, "one button", std::to_string(box.visibleButtons));
  CheckThat(!box.hasIcon, file, line, "no icon");
  AnswerOk(box);
}
#define EXPECT_BOX(pid, text) ExpectBox((pid), (text), __FILE__, __LINE__)

// Closes MainWindow as its close box does and checks a clean end.
// The radio button of MainWindow that selects nickname style `style` (1-20).
const vantrelle::ControlDefinition& StyleButton(std::size_t style) {
  const vantrelle::ControlDefinition* button = vantrelle::FindStyleButton(MainWindow, style);
  REQUIRE_MSG(button != nullptr, "no radio button selects style " + std::to_string(style));
  return *button;
}

void CloseAndExpectExit(Program& p, HWND window) {
  REQUIRE(PostMessageW(window, WM_CLOSE, 0, 0));
  const DWORD code = p.WaitExit();
  CHECK_MSG(code == 0, "exit code " + std::to_string(code));
}

std::wstring UrlLogPath() {
  const std::wstring log = EnvironmentValue(L"E2E_URL_LOG");
  REQUIRE_MSG(!log.empty(), "the harness sets E2E_URL_LOG");
  return FromUnixPath(log);
}

// Waits up to `ms` for the logger to have written `lines` lines; returns the log.
std::string UrlLog(int lines, DWORD ms = 4000) {
  std::string log;
  WaitFor([&] {
    log = ReadWholeFile(UrlLogPath());
    int n = 0;
    for (char c : log) n += c == '\n';
    return n >= lines;
  }, ms, 50);
  return log;
}
const std::string kExpectedUrlLine = "http://" + std::string(vantrelle::texts::PromoAddress) + "/\n";

// --- Cases ----------------------------------------------------------------------

void OuterSizeAndCentring() {
  Program p;
  Launch(p, g_exe);
  RECT r{};
  REQUIRE(GetWindowRect(p.main, &r));
  const vantrelle::Size size = MainWindow.size;
  CHECK_MSG(r.right - r.left == size.width && r.bottom - r.top == size.height,
            std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  CHECK_MSG(r.left == (sw - size.width) / 2 && r.top == (sh - size.height) / 2,
            std::to_string(r.left) + "," + std::to_string(r.top));
  const LONG style = GetWindowLongW(p.main, GWL_STYLE);
  CHECK((style & WS_MINIMIZEBOX) != 0);
  CHECK((style & WS_MAXIMIZEBOX) == 0);
  CHECK((style & WS_THICKFRAME) == 0);
  CHECK((style & WS_SYSMENU) != 0);
  CloseAndExpectExit(p, p.main);
}

// The platform class and the style type bits each kind is built as.
bool KindMatches(ControlKind kind, HWND control, bool multiline) {
  wchar_t name[32]{};
  GetClassNameW(control, name, 32);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  switch (kind) {
    case ControlKind::GroupBox: return _wcsicmp(name, L"Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX;
    case ControlKind::Button: return _wcsicmp(name, L"Button") == 0 && (style & BS_TYPEMASK) == BS_PUSHBUTTON;
    case ControlKind::RadioButton:
      return _wcsicmp(name, L"Button") == 0 && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    case ControlKind::EditBox:
      return _wcsicmp(name, L"Edit") == 0 && ((style & ES_MULTILINE) != 0) == multiline &&
             (!multiline || ((style & ES_WANTRETURN) && !(style & (WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL))));
    case ControlKind::Label: return _wcsicmp(name, L"Static") == 0 && (style & SS_TYPEMASK) == SS_OWNERDRAW;
    case ControlKind::Window: return false;
  }
  return false;
}

// A single-line edit box is at least as high as "吴" in DEFAULT_GUI_FONT plus two edges.
int ExpectedEditHeight(int defined) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE text{};
  GetTextExtentPoint32W(dc, L"\u5434", 1, &text);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return std::max<int>(defined, text.cy + 2 * GetSystemMetrics(SM_CYEDGE));
}

void CheckBuiltAsDefined(const Program& p, HWND window, const vantrelle::WindowDefinition& definition) {
  CHECK_MSG(WindowTitle(window) == W(std::string(definition.title)), Utf8(WindowTitle(window)));
  for (const vantrelle::ControlDefinition& c : definition.controls) {
    const std::string name = Utf8(W(std::string(c.name)));
    HWND control = p.Control(window, definition, c.id);
    HWND parent = c.parentId == definition.id ? window : p.Control(window, definition, c.parentId);
    CHECK_MSG(static_cast<std::uint32_t>(GetWindowLongPtrW(control, GWLP_ID)) == c.id, name);
    CHECK_MSG(GetParent(control) == parent, name);
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const int height = c.kind == ControlKind::EditBox && !c.multiline ? ExpectedEditHeight(c.place.height)
                                                                      : c.place.height;
    CHECK_MSG(r.left == c.place.left && r.top == c.place.top && r.right - r.left == c.place.width &&
                  r.bottom - r.top == height,
              name + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                  std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
    const std::string caption = Gbk(ReadText(control));
    CHECK_MSG(caption == c.caption, name + ": " + Hex(caption) + " want " + Hex(c.caption));
    CHECK_MSG(KindMatches(c.kind, control, c.multiline), name);
    CHECK_MSG(((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0) == c.tabStop, name);
    CHECK_MSG(IsWindowVisible(control) && IsWindowEnabled(control), name);
    if (c.kind == ControlKind::RadioButton) CHECK_MSG(!IsChecked(control), name + " starts unchecked");
  }
}

void MatchesDefinition() {
  Program p;
  Launch(p, g_exe);
  CheckBuiltAsDefined(p, p.main, MainWindow);
  CloseAndExpectExit(p, p.main);
}

void ToMartian() {
  Program p;
  Launch(p, g_exe);
  PutOnClipboard(L"before");
  HWND edit = p.MainControl(vd::EditBox2);
  SetText(edit, W(kSample));
  Click(p.MainControl(vd::Button12));
  const std::string expected = vantrelle::ToMartianScript(kSample);
  CHECK(expected != kSample);
  CHECK_MSG(Gbk(ReadText(edit)) == expected, Hex(Gbk(ReadText(edit))));
  EXPECT_CLIPBOARD(expected);
  CHECK(!AnyBox(p.Pid()));
  CloseAndExpectExit(p, p.main);
}

void ToTraditional() {
  Program p;
  Launch(p, g_exe);
  PutOnClipboard(L"before");
  HWND edit = p.MainControl(vd::EditBox2);
  SetText(edit, W(kSample));
  Click(p.MainControl(vd::Button13));
  const std::string expected = vantrelle::ToTraditional(kSample);
  CHECK(expected != kSample);
  CHECK_MSG(Gbk(ReadText(edit)) == expected, Hex(Gbk(ReadText(edit))));
  const ClipboardText clip = ReadClipboard();
  CHECK_MSG(clip.unicode == L"before", "the Traditional action leaves the clipboard alone");
  CHECK(!AnyBox(p.Pid()));
  CloseAndExpectExit(p, p.main);
}

void ClearAndCopyContent() {
  Program p;
  Launch(p, g_exe);
  HWND edit = p.MainControl(vd::EditBox2);
  SetText(edit, W(kSample));
  PostClick(p.MainControl(vd::Button10));
  EXPECT_BOX(p.Pid(), kCopied);
  EXPECT_CLIPBOARD(kSample);  // several lines, CR LF kept
  Click(p.MainControl(vd::Button11));
  CHECK(ReadText(edit).empty());
  PostClick(p.MainControl(vd::Button10));
  EXPECT_BOX(p.Pid(), kCopied);
  EXPECT_CLIPBOARD("");
  CloseAndExpectExit(p, p.main);
}

void BeautifyAndCopyResult() {
  Program p;
  Launch(p, g_exe);
  HWND nick = p.MainControl(vd::EditBox3), result = p.MainControl(vd::EditBox4);
  Click(p.MainControl(vd::Button14));
  CHECK_MSG(ReadText(result).empty(), "no style checked: 编辑框4 stays empty");
  // Longer than twelve characters, two-byte and ASCII mixed: 小明的QQ昵称abc一二三四五六
  const std::string nickname = "\xD0\xA1\xC3\xF7\xB5\xC4QQ\xEA\xC7\xB3\xC6 abc \xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9";
  SetText(nick, W(nickname));
  for (std::size_t row = 0; row < vantrelle::kNicknameStyleCount; ++row) {
    const vantrelle::ControlDefinition& button = StyleButton(row + 1);
    HWND radio = p.MainControl(button.id);
    Click(radio);
    Click(p.MainControl(vd::Button14));
    const std::string expected = vantrelle::DecorateNickname(vantrelle::NicknameStyleTable[row], nickname);
    CHECK_MSG(Gbk(ReadText(result)) == expected, Utf8(W(std::string(button.name))) + ": " +
                                                       Hex(Gbk(ReadText(result))) + " want " + Hex(expected));
    for (std::size_t other = 1; other <= vantrelle::kNicknameStyleCount; ++other) {
      if (other != row + 1) CHECK(!IsChecked(p.MainControl(StyleButton(other).id)));
    }
    CHECK(IsChecked(radio));
  }
  CHECK(Gbk(ReadText(nick)) == nickname);
  const std::string last = Gbk(ReadText(result));
  PostClick(p.MainControl(vd::Button15));
  EXPECT_BOX(p.Pid(), kCopied);
  WaitFor([&] { return ReadClipboard().text == last; }, 2000);
  EXPECT_CLIPBOARD(last);
  CloseAndExpectExit(p, p.main);
}

void CopyWhileClipboardHeld() {
  Program p;
  Launch(p, g_exe);
  PutOnClipboard(L"kept \u4FDD\u7559");
  const std::string before = ReadClipboard().text;
  SetText(p.MainControl(vd::EditBox2), W(kSample));
  SetText(p.MainControl(vd::EditBox4), L"result");
  {
    ClipboardHold hold;
    PostClick(p.MainControl(vd::Button10));
    EXPECT_BOX(p.Pid(), kNotCopied);
    PostClick(p.MainControl(vd::Button15));
    EXPECT_BOX(p.Pid(), kNotCopied);
    Click(p.MainControl(vd::Button12));  // converts, and its copy fails silently
    CHECK(!AnyBox(p.Pid()));
  }
  const ClipboardText clip = ReadClipboard();
  CHECK_MSG(clip.unicode == L"kept \u4FDD\u7559", "nothing lost: " + Utf8(clip.unicode));
  CHECK(clip.text == before);
  CHECK(Gbk(ReadText(p.MainControl(vd::EditBox2))) == vantrelle::ToMartianScript(kSample));
  CloseAndExpectExit(p, p.main);
}

void LongText() {
  Program p;
  Launch(p, g_exe);
  // 300,000 characters: lines of 58 two-byte characters and CR LF.
  const std::string word = "\xD5\xE2\xCA\xC7\xC2\xED\xC0\xB4\xCE\xF7\xD1\xC7\xB5\xC4\xD4\xC2";  // 8 characters
  std::string line;
  while (line.size() < 116) line += word;
  line.resize(116);
  line += "\r\n";
  std::string text;
  for (int i = 0; i < 5000; ++i) text += line;  // 5,000 lines of 60 characters
  HWND edit = p.MainControl(vd::EditBox2);
  SetText(edit, W(text));
  CHECK(ReadText(edit).size() == 300000);
  Click(p.MainControl(vd::Button13));
  const std::string traditional = Gbk(ReadText(edit));
  CHECK_MSG(traditional == vantrelle::ToTraditional(text), std::to_string(traditional.size()) + " bytes");
  SetText(edit, W(text));
  Click(p.MainControl(vd::Button12));
  const std::string martian = vantrelle::ToMartianScript(text);
  CHECK_MSG(Gbk(ReadText(edit)) == martian, "Martian script of 300,000 characters");
  const ClipboardText clip = ReadClipboard();
  CHECK_MSG(clip.text == martian, std::to_string(clip.text.size()) + " bytes on the clipboard");
  CloseAndExpectExit(p, p.main);
}

void EscFromEditBox2() {
  Program p;
  Launch(p, g_exe);
  HWND edit = p.MainControl(vd::EditBox2);
  ClickAt(edit);
  REQUIRE(WaitFor([&] { return FocusOf(p.process.dwThreadId) == edit; }, 2000));
  PressKey(VK_ESCAPE);
  const DWORD code = p.WaitExit();
  CHECK_MSG(code == 0, "exit code " + std::to_string(code));
}

void TabAndShiftTab() {
  Program p;
  Launch(p, g_exe);
  HWND edit = p.MainControl(vd::EditBox2);
  SetText(edit, L"x");
  ClickAt(edit);
  const DWORD thread = p.process.dwThreadId;
  REQUIRE(WaitFor([&] { return FocusOf(thread) == edit; }, 2000));
  PressKey(VK_TAB);
  HWND next = nullptr;
  CHECK(WaitFor([&] { return (next = FocusOf(thread)) != edit && next != nullptr; }, 2000));
  CHECK_MSG(ReadText(edit) == L"x", "no tab character went into 编辑框2");
  CHECK(next == p.MainControl(vd::Button13));
  PressKey(VK_TAB, true);
  CHECK(WaitFor([&] { return FocusOf(thread) == edit; }, 2000));
  PressKey(VK_TAB, true);
  CHECK(WaitFor([&] { return FocusOf(thread) != edit; }, 2000));
  CloseAndExpectExit(p, p.main);
}

void EnterInEditBox2() {
  Program p;
  Launch(p, g_exe);
  HWND edit = p.MainControl(vd::EditBox2);
  SetText(edit, L"");
  ClickAt(edit);
  REQUIRE(WaitFor([&] { return FocusOf(p.process.dwThreadId) == edit; }, 2000));
  PressKey('A');
  PressKey(VK_RETURN);
  PressKey('B');
  CHECK(WaitFor([&] { return ReadText(edit) == L"a\r\nb"; }, 2000));
  CHECK_MSG(ReadText(edit) == L"a\r\nb", Utf8(ReadText(edit)));
  CHECK(!AnyBox(p.Pid()));
  CHECK(p.Running());
  CloseAndExpectExit(p, p.main);
}

void ShellRequestAtClose() {
  Program p;
  Launch(p, g_exe);
  CHECK(ReadWholeFile(UrlLogPath()).empty());
  CloseAndExpectExit(p, p.main);
  const std::string log = UrlLog(1);
  Pump(500);  // a second request would come within this
  CHECK_MSG(ReadWholeFile(UrlLogPath()) == kExpectedUrlLine, "logged: " + log);
}

// Starts from a directory of that name, converts, closes.
void RunFrom(const std::wstring& directoryName) {
  Program p;
  Launch(p, g_exe, directoryName);
  SetText(p.MainControl(vd::EditBox2), W(kSample));
  Click(p.MainControl(vd::Button12));
  EXPECT_CLIPBOARD(vantrelle::ToMartianScript(kSample));
  CloseAndExpectExit(p, p.main);
  CHECK(ReadWholeFile(UrlLogPath()) == kExpectedUrlLine || UrlLog(1) == kExpectedUrlLine);
}
void FromNonGbkDirectory() { RunFrom(L"\u00D1and\u00FA \uD55C\uAE00"); }  // Ñandú 한글
void FromTrail5cDirectory() { RunFrom(L"\u4E57\u8868"); }  // 乗表: 乗 is 81 5C in GBK

HWND OpenPromo(Program& p) {
  PostClick(p.MainControl(vd::Button1));
  HWND promo = WaitTopLevel(p.Pid(), ProgramWindowClass().c_str(), W(std::string(PromoWindow.title)));
  REQUIRE_MSG(promo != nullptr, "PromoWindow did not open");
  return promo;
}

struct TitleCount {
  DWORD pid;
  const std::wstring* title;
  int n;
};

BOOL CALLBACK CountTitle(HWND window, LPARAM param) {
  auto& count = *reinterpret_cast<TitleCount*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == count.pid && WindowTitle(window) == *count.title) ++count.n;
  return TRUE;
}

int CountTopLevel(DWORD pid, const std::wstring& title) {
  TitleCount count{pid, &title, 0};
  EnumWindows(CountTitle, reinterpret_cast<LPARAM>(&count));
  return count.n;
}

void CheckCentred(HWND window, int width, int height) {
  RECT r{};
  GetWindowRect(window, &r);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  CHECK_MSG(r.right - r.left == width && r.bottom - r.top == height && r.left == (sw - width) / 2 &&
                r.top == (sh - height) / 2,
            std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
                std::to_string(r.bottom - r.top));
}

void PromoOpenRestoreReopen() {
  Program p;
  Launch(p, g_exe);
  const std::wstring title = W(std::string(PromoWindow.title));
  HWND promo = OpenPromo(p);
  CheckCentred(promo, PromoWindow.size.width, PromoWindow.size.height);
  CheckBuiltAsDefined(p, promo, PromoWindow);
  const LONG style = GetWindowLongW(promo, GWL_STYLE);
  CHECK((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0);
  CHECK(GetWindow(promo, GW_OWNER) == nullptr);

  PostClick(p.MainControl(vd::Button1));  // the double press
  Pump(300);
  CHECK(CountTopLevel(p.Pid(), title) == 1);
  CHECK(FindTopLevel(p.Pid(), ProgramWindowClass().c_str(), title) == promo);

  ShowWindow(promo, SW_MINIMIZE);
  CHECK(WaitFor([&] { return IsIconic(promo) != FALSE; }, 2000));
  PostClick(p.MainControl(vd::Button1));
  CHECK_MSG(WaitFor([&] {
    RECT r{};
    GetWindowRect(promo, &r);
    return !IsIconic(promo) && r.right - r.left == PromoWindow.size.width;
  }, 3000), "restored from minimised");
  CheckCentred(promo, PromoWindow.size.width, PromoWindow.size.height);

  // Esc in PromoWindow closes it and leaves MainWindow.
  REQUIRE(MakeForeground(promo));
  PressKey(VK_ESCAPE);
  CHECK(WaitFor([&] { return !IsWindow(promo); }, 3000));
  CHECK(IsWindow(p.main) && p.Running());

  // Moved before closing, so the reopened one shows it is centred anew.
  HWND again = OpenPromo(p);
  CheckCentred(again, PromoWindow.size.width, PromoWindow.size.height);
  SetWindowPos(again, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PostMessageW(again, WM_CLOSE, 0, 0);
  CHECK(WaitFor([&] { return !IsWindow(again); }, 3000));
  HWND third = OpenPromo(p);
  CheckCentred(third, PromoWindow.size.width, PromoWindow.size.height);
  PostMessageW(third, WM_CLOSE, 0, 0);
  CHECK(WaitFor([&] { return !IsWindow(third); }, 3000));
  CloseAndExpectExit(p, p.main);
}

void MainClosedFirst() {
  Program p;
  Launch(p, g_exe);
  HWND promo = OpenPromo(p);
  REQUIRE(PostMessageW(p.main, WM_CLOSE, 0, 0));
  CHECK(WaitFor([&] { return !IsWindow(p.main); }, 3000));
  CHECK_MSG(UrlLog(1) == kExpectedUrlLine, "the address opened at once");
  Pump(300);
  CHECK_MSG(p.Running(), "the program runs on while PromoWindow is open");
  CHECK(IsWindow(promo));
  REQUIRE(PostMessageW(promo, WM_CLOSE, 0, 0));
  const DWORD code = p.WaitExit();
  CHECK_MSG(code == 0, "exit code " + std::to_string(code));
  Pump(500);
  CHECK_MSG(ReadWholeFile(UrlLogPath()) == kExpectedUrlLine, "the address opened once");
}

void PromoClosedFirst() {
  Program p;
  Launch(p, g_exe);
  HWND promo = OpenPromo(p);
  REQUIRE(PostMessageW(promo, WM_CLOSE, 0, 0));
  CHECK(WaitFor([&] { return !IsWindow(promo); }, 3000));
  Pump(300);
  CHECK(p.Running() && IsWindow(p.main));
  CHECK(ReadWholeFile(UrlLogPath()).empty());
  CloseAndExpectExit(p, p.main);
  CHECK(UrlLog(1) == kExpectedUrlLine);
}

// Leaves a window on screen for the harness's screenshot: it signals through
// one file, which holds the window's rectangle on the screen ("left top width
// height") for the harness to crop to, and waits for the harness to create
// another.
void HoldForScreenshot(HWND window) {
  const std::wstring signal = FromUnixPath(EnvironmentValue(L"E2E_SHOT_READY"));
  const std::wstring done = FromUnixPath(EnvironmentValue(L"E2E_SHOT_DONE"));
  REQUIRE(signal.size() > 2 && done.size() > 2);
  Pump(500);  // let the last paint land
  RECT r{};
  REQUIRE(GetWindowRect(window, &r));
  const std::string rect = std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                           std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + "\n";
  // Written whole under another name first: the harness acts as soon as the signal exists.
  const std::wstring partial = signal + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  REQUIRE(file != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, rect.data(), static_cast<DWORD>(rect.size()), &written, nullptr);
  CloseHandle(file);
  REQUIRE(MoveFileW(partial.c_str(), signal.c_str()));
  CHECK_MSG(WaitFor([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000, 100),
            "the harness took no screenshot");
}

void ScreenshotMain() {
  Program p;
  Launch(p, g_exe);
  SetText(p.MainControl(vd::EditBox2), W(kSample));
  Click(p.MainControl(vd::Button12));
  SetText(p.MainControl(vd::EditBox3), W("\xD0\xA1\xC3\xF7"));  // 小明
  Click(p.MainControl(StyleButton(17).id));
  Click(p.MainControl(vd::Button14));
  HoldForScreenshot(p.main);
  CloseAndExpectExit(p, p.main);
}

void ScreenshotPromo() {
  Program p;
  Launch(p, g_exe);
  HWND promo = OpenPromo(p);
  MakeForeground(promo);
  HoldForScreenshot(promo);
  PostMessageW(promo, WM_CLOSE, 0, 0);
  CloseAndExpectExit(p, p.main);
}

// --- Every character kept ---------------------------------------------------------

std::wstring ToWide(const std::u16string& text) { return {text.begin(), text.end()}; }

// What vantrelle-text prints for `text` with `args`. A lone surrogate cannot
// travel as UTF-8: each goes as U+FDD0 (a noncharacter, which GBK lacks and
// nothing converts) and is put back in its place afterwards.
std::wstring CompanionResult(const std::vector<std::wstring>& args, const std::u32string& text) {
  constexpr char32_t kStandIn = 0xFDD0;
  REQUIRE(text.find(kStandIn) == std::u32string::npos);
  std::u32string sent;
  std::wstring surrogates;
  for (char32_t c : text) {
    const bool lone = c >= 0xD800 && c <= 0xDFFF;
    if (lone) surrogates += static_cast<wchar_t>(c);
    sent += lone ? kStandIn : c;
  }
  std::wstring result = FromUtf8(RunCompanion(args, vantrelle::test::ToUtf8(sent)));
  std::size_t next = 0;
  for (wchar_t& unit : result) {
    if (unit == kStandIn) unit = surrogates.at(next++);
  }
  CHECK(next == surrogates.size());
  return result;
}

// The clipboard holds what the box shows: whole as CF_UNICODETEXT, and as
// CF_TEXT what code page 936 makes of it.
void ExpectClipboardHolds(const std::wstring& text, const std::string& label, const char* file, int line) {
  const ClipboardText clip = ReadClipboard();
  CheckThat(clip.hasUnicode && clip.unicode == text, file, line, "CF_UNICODETEXT holds the box's text",
            label + ": got " + Utf8(clip.unicode.substr(0, 40)));
  CheckThat(clip.hasText && clip.text == Gbk(text), file, line, "CF_TEXT is its code page 936 form",
            label + ": got " + Hex(clip.text) + " want " + Hex(Gbk(text)));
}
#define EXPECT_CLIPBOARD_HOLDS(text, label) ExpectClipboardHolds((text), (label), __FILE__, __LINE__)

void CheckBox(HWND box, const std::wstring& want, const std::string& label, const char* file, int line) {
  const std::wstring got = ReadText(box);
  CheckThat(got == want, file, line, "the box holds what vantrelle-text prints",
            label + ": got " + Utf8(got.substr(0, 30)) + " (" + std::to_string(got.size()) + " units), want " +
                Utf8(want.substr(0, 30)) + " (" + std::to_string(want.size()) + " units)");
}
#define CHECK_BOX(box, want, label) CheckBox((box), (want), (label), __FILE__, __LINE__)

// Every case of the shared table through every action of the window,
// against what the companion prints for the same text.
void EveryCharacterKept() {
  const auto cases = vantrelle::test::ReadUnicodeCases(Utf8(FromUnixPath(EnvironmentValue(L"E2E_UNICODE_CASES"))));
  REQUIRE(cases.size() >= 30);
  Program p;
  Launch(p, g_exe);
  HWND edit = p.MainControl(vd::EditBox2), nick = p.MainControl(vd::EditBox3),
       result = p.MainControl(vd::EditBox4);
  std::size_t styleRow = 0;
  for (const auto& c : cases) {
    const std::wstring text = ToWide(vantrelle::test::ToUtf16(c.text));
    SetText(edit, text);
    CHECK_BOX(edit, text, c.name + " as typed");

    Click(p.MainControl(vd::Button12));
    CHECK_BOX(edit, CompanionResult({L"martian"}, c.text), c.name + " martian");
    EXPECT_CLIPBOARD_HOLDS(ReadText(edit), c.name + " martian");

    SetText(edit, text);
    Click(p.MainControl(vd::Button13));
    CHECK_BOX(edit, CompanionResult({L"traditional", L"--by-character"}, c.text), c.name + " traditional");

    PutOnClipboard(L"before");
    PostClick(p.MainControl(vd::Button10));
    EXPECT_BOX(p.Pid(), kCopied);
    EXPECT_CLIPBOARD_HOLDS(ReadText(edit), c.name + " copy");

    if (c.HasLineBreak()) continue;  // a nickname is one line
    const std::size_t row = styleRow++ % vantrelle::kNicknameStyleCount;
    SetText(nick, text);
    Click(p.MainControl(StyleButton(row + 1).id));
    Click(p.MainControl(vd::Button14));
    // The companion decorates line by line: the nickname goes as one line.
    const std::wstring number = std::to_wstring(row + 1);
    std::u32string line = c.text;
    line += U'\n';
    std::wstring decorated = CompanionResult({L"decorate", number}, line);
    if (!decorated.empty() && decorated.back() == L'\n') decorated.pop_back();
    CHECK_BOX(result, decorated, c.name + " decorate");
    CHECK_BOX(nick, text, c.name + " nickname untouched");
    PostClick(p.MainControl(vd::Button15));
    EXPECT_BOX(p.Pid(), kCopied);
    EXPECT_CLIPBOARD_HOLDS(ReadText(result), c.name + " copy result");
  }

  // Typed at the keyboard, one UTF-16 unit a key: an emoji is two.
  const std::wstring typed = L"\U0001F600\u5C0F\u660E\u20AC\u00E9";  // 😀小明€é
  SetText(nick, L"");
  ClickAt(nick);
  REQUIRE(WaitFor([&] { return FocusOf(p.process.dwThreadId) == nick; }, 2000));
  TypeText(typed);
  CHECK(WaitFor([&] { return ReadText(nick) == typed; }, 2000));
  CHECK_BOX(nick, typed, "typed");

  Click(p.MainControl(vd::Button11));
  CHECK(ReadText(edit).empty());
  CloseAndExpectExit(p, p.main);
}

// --- Display scale ----------------------------------------------------------------
// A case named "<case>-dpi<N>" runs in a prefix whose DPI (LogPixels) the
// harness set to N before the program started. The program shows every
// 96-DPI figure of its definitions times N / 96, to the nearest pixel with
// halves away from zero, and font heights times N / 96 rounded toward zero;
// these checks work that out on their own.

int g_dpi = 96;

int ScaledAt(int value, int dpi) {
  const long long product = static_cast<long long>(value) * dpi;
  return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}

int FontSizeAt(int value, int dpi) { return static_cast<int>(static_cast<long long>(value) * dpi / 96); }

bool FontHasChinese(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  WORD glyphs[2] = {};
  const DWORD found = GetGlyphIndicesW(dc, L"\u7F8E\u5316", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return found == 2 && glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF;
}

// A font of that description; one without Chinese glyphs is asked for again
// with GB2312_CHARSET, as the program does.
struct Font {
  HFONT handle = nullptr;
  explicit Font(LOGFONTW description) {
    handle = CreateFontIndirectW(&description);
    if (handle != nullptr && FontHasChinese(handle)) return;
    if (handle != nullptr) DeleteObject(handle);
    description.lfCharSet = GB2312_CHARSET;
    handle = CreateFontIndirectW(&description);
  }
  ~Font() { DeleteObject(handle); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
};

// DEFAULT_GUI_FONT as a program that is not DPI aware gets it: its 96-DPI form.
LOGFONTW DialogFontAt96() {
  LOGFONTW description{};
  DPI_AWARENESS_CONTEXT previous = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
  SetThreadDpiAwarenessContext(previous);
  return description;
}

// What a control's caption is shown in at `dpi`.
LOGFONTW ControlFontAt(const vantrelle::ControlDefinition& c, int dpi) {
  LOGFONTW description{};
  if (c.font.IsDefaultGuiFont()) {
    description = DialogFontAt96();
    // Never below 12 pixels at 96 DPI, where Chinese characters stay whole.
    if (description.lfHeight < 0 && description.lfHeight > -12) description.lfHeight = -12;
    description.lfHeight = FontSizeAt(description.lfHeight, dpi);
    description.lfWidth = FontSizeAt(description.lfWidth, dpi);
  } else {
    description.lfHeight = FontSizeAt(c.font.height, dpi);
    description.lfWeight = c.font.weight;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfQuality = PROOF_QUALITY;
    const std::wstring face = W(std::string(c.font.face));
    face.copy(description.lfFaceName, LF_FACESIZE - 1);
  }
  return description;
}

SIZE TextExtent(const LOGFONTW& description, const std::wstring& text) {
  Font font(description);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font.handle);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return extent;
}

// The window's controls, each with its rectangle within its parent.
struct Layout {
  std::vector<const vantrelle::ControlDefinition*> controls;
  std::vector<RECT> rects;
};

Layout DefinedLayout(const vantrelle::WindowDefinition& definition) {
  Layout layout;
  for (const vantrelle::ControlDefinition& c : definition.controls) {
    layout.controls.push_back(&c);
    layout.rects.push_back({c.place.left, c.place.top, c.place.left + c.place.width, c.place.top + c.place.height});
  }
  return layout;
}

Layout BuiltLayout(const Program& p, HWND window, const vantrelle::WindowDefinition& definition) {
  Layout layout;
  for (const vantrelle::ControlDefinition& c : definition.controls) {
    HWND control = p.Control(window, definition, c.id);
    HWND parent = c.parentId == definition.id ? window : p.Control(window, definition, c.parentId);
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    layout.controls.push_back(&c);
    layout.rects.push_back(r);
  }
  return layout;
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != FALSE;
}

// The pairs of sibling controls that overlap, as "name/name".
std::vector<std::string> Overlaps(const Layout& layout) {
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    for (std::size_t j = i + 1; j < layout.controls.size(); ++j) {
      if (layout.controls[i]->parentId == layout.controls[j]->parentId && Overlap(layout.rects[i], layout.rects[j])) {
        pairs.push_back(Utf8(W(std::string(layout.controls[i]->name))) + "/" +
                        Utf8(W(std::string(layout.controls[j]->name))));
      }
    }
  }
  return pairs;
}

// The width a caption has within control `i` at `dpi`: what the control
// leaves after its own parts (96-DPI figures: a push button's frame and
// margin each side, a radio button's circle and gap, a group box's caption
// inset), and never under a sibling that overlaps it from the right.
int CaptionRoom(const Layout& layout, std::size_t i, int dpi) {
  const vantrelle::ControlDefinition& c = *layout.controls[i];
  int lead = 0, trail = 0;
  switch (c.kind) {
    case ControlKind::Button: lead = trail = 6; break;
    case ControlKind::RadioButton: lead = 18; trail = 1; break;
    case ControlKind::GroupBox: lead = trail = 9; break;
    default: break;
  }
  const RECT& r = layout.rects[i];
  int room = r.right - r.left - ScaledAt(lead, dpi) - ScaledAt(trail, dpi);
  for (std::size_t j = 0; j < layout.controls.size(); ++j) {
    const RECT& other = layout.rects[j];
    if (j != i && layout.controls[j]->parentId == c.parentId && other.left > r.left && Overlap(r, other)) {
      room = std::min<int>(room, other.left - r.left - ScaledAt(lead, dpi));
    }
  }
  return room;
}

// Places and sizes are the definition's times the scale; every caption that
// fits at 96 DPI fits at this one; no two controls overlap that the
// definition does not overlap.
void CheckScaledLayout(const Program& p, HWND window, const vantrelle::WindowDefinition& definition) {
  const Layout defined = DefinedLayout(definition);
  const Layout built = BuiltLayout(p, window, definition);
  for (std::size_t i = 0; i < built.controls.size(); ++i) {
    const vantrelle::ControlDefinition& c = *built.controls[i];
    const std::string name = Utf8(W(std::string(c.name)));
    const RECT& r = built.rects[i];
    int height = ScaledAt(c.place.height, g_dpi);
    if (c.kind == ControlKind::EditBox && !c.multiline) {
      const SIZE wu = TextExtent(ControlFontAt(c, g_dpi), L"\u5434");  // 吴
      height = std::max<int>(height, wu.cy + 2 * GetSystemMetricsForDpi(SM_CYEDGE, g_dpi));
    }
    CHECK_MSG(r.left == ScaledAt(c.place.left, g_dpi) && r.top == ScaledAt(c.place.top, g_dpi) &&
                  r.right - r.left == ScaledAt(c.place.width, g_dpi) && r.bottom - r.top == height,
              name + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                  std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));

    if (c.caption.empty() || c.kind == ControlKind::EditBox) continue;
    const std::wstring caption = W(std::string(c.caption));
    const int extent96 = TextExtent(ControlFontAt(c, 96), caption).cx;
    const int extent = TextExtent(ControlFontAt(c, g_dpi), caption).cx;
    const int room96 = CaptionRoom(defined, i, 96), room = CaptionRoom(built, i, g_dpi);
    if (c.kind == ControlKind::Label && c.layout != vantrelle::TextLayout::OneLine) continue;  // wraps
    if (extent96 <= room96) {
      CHECK_MSG(extent <= room, name + " \"" + Utf8(caption) + "\" fits at 96 DPI (" + std::to_string(extent96) +
                                    " of " + std::to_string(room96) + " px) but not at " + std::to_string(g_dpi) +
                                    " (" + std::to_string(extent) + " of " + std::to_string(room) + " px)");
    }
  }
  const std::vector<std::string> allowed = Overlaps(defined), found = Overlaps(built);
  for (const std::string& pair : found) {
    CHECK_MSG(std::find(allowed.begin(), allowed.end(), pair) != allowed.end(), "overlap not in the definition: " + pair);
  }
}

// The height of the ink in a rectangle of pixels: rows holding a pixel far
// from the colour of the top-left corner (the label's ground).
int InkHeight(HDC source, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC dc = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, source, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* px = static_cast<const std::uint32_t*>(bits);
  auto distant = [](std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d > 160;
  };
  int first = -1, last = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (distant(px[y * w + x], px[0])) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return first < 0 ? 0 : last - first + 1;
}

// A one-line label shows its caption in its font at this scale: the ink on
// screen is as high as the caption drawn here in the font it should have.
// Only the part of the label that no sibling covers is looked at.
void CheckLabelInk(const Program& p, HWND window, const vantrelle::WindowDefinition& definition, std::uint32_t id) {
  const vantrelle::ControlDefinition& c = *vantrelle::FindControlDefinition(definition, id);
  const std::string name = Utf8(W(std::string(c.name)));
  HWND label = p.Control(window, definition, id);
  RECT screen{};
  GetWindowRect(label, &screen);
  const Layout built = BuiltLayout(p, window, definition);
  for (std::size_t i = 0; i < built.controls.size(); ++i) {
    if (built.controls[i]->id == id) screen.right = screen.left + CaptionRoom(built, i, g_dpi);
  }
  HDC desktop = GetDC(nullptr);
  const int shown = InkHeight(desktop, screen);
  ReleaseDC(nullptr, desktop);

  const int w = screen.right - screen.left, h = screen.bottom - screen.top;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT area{0, 0, w, h};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Font font(ControlFontAt(c, g_dpi));
  HGDIOBJ oldFont = SelectObject(dc, font.handle);
  SetBkMode(dc, TRANSPARENT);
  const std::wstring caption = W(std::string(c.caption));
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  const int expected = InkHeight(dc, area);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  CHECK_MSG(expected > 0 && std::abs(shown - expected) <= 1,
            name + ": ink " + std::to_string(shown) + " px high on screen, " + std::to_string(expected) +
                " px in its font at " + std::to_string(g_dpi) + " DPI");
}

// The radio buttons whose circle does not show its left edge on screen.
std::vector<std::string> RadioCirclesCovered(const Program& p) {
  std::vector<std::string> covered;
  HDC desktop = GetDC(nullptr);
  for (const vantrelle::ControlDefinition& c : MainWindow.controls) {
    if (c.kind != ControlKind::RadioButton) continue;
    RECT strip{};
    GetWindowRect(p.MainControl(c.id), &strip);
    strip.right = strip.left + ScaledAt(6, g_dpi);  // the circle's left arc
    const int ink = InkHeight(desktop, strip);
    if (ink < ScaledAt(6, g_dpi)) covered.push_back(Utf8(W(std::string(c.name))) + " (" + std::to_string(ink) + " px)");
  }
  ReleaseDC(nullptr, desktop);
  return covered;
}

// Whichever style the user picks with the mouse (the button under it
// repainted hot, checked and focused, the one before unchecked), every radio
// button's circle is back on screen whole once the program has painted, its
// left edge too: no neighbour paints over it for good, not even one that
// overlaps it from the left (单选框20 over 单选框21).
void CheckRadioCirclesAsStylesArePicked(const Program& p) {
  for (std::size_t style = 1; style <= vantrelle::kNicknameStyleCount; ++style) {
    HWND button = p.MainControl(StyleButton(style).id);
    ClickAt(button);
    CHECK(WaitFor([&] { return IsChecked(button); }, 2000));
    std::vector<std::string> covered;
    WaitFor([&] { return (covered = RadioCirclesCovered(p)).empty(); }, 1000);
    std::string names;
    for (const std::string& name : covered) names += " " + name;
    CHECK_MSG(covered.empty(), "style " + std::to_string(style) + " picked, circles covered:" + names);
  }
}

void CheckScaledWindow(HWND window, const vantrelle::WindowDefinition& definition) {
  CheckCentred(window, ScaledAt(definition.size.width, g_dpi), ScaledAt(definition.size.height, g_dpi));
}

void ScaledLayout() {
  REQUIRE_MSG(static_cast<int>(GetDpiForSystem()) == g_dpi, "the display is at " + std::to_string(GetDpiForSystem()) +
                                                                " DPI, not " + std::to_string(g_dpi));
  Program p;
  Launch(p, g_exe);
  Pump(500);  // the labels are painted
  CheckScaledWindow(p.main, MainWindow);
  CheckScaledLayout(p, p.main, MainWindow);
  for (std::uint32_t label : {vd::Label3, vd::Label5, vd::Label6}) CheckLabelInk(p, p.main, MainWindow, label);
  CheckRadioCirclesAsStylesArePicked(p);
  HWND promo = OpenPromo(p);
  REQUIRE(MakeForeground(promo));
  Pump(300);
  CheckScaledWindow(promo, PromoWindow);
  CheckScaledLayout(p, promo, PromoWindow);
  for (std::uint32_t label : {vd::PromoLabel1, vd::PromoLabel3}) CheckLabelInk(p, promo, PromoWindow, label);
  PostMessageW(promo, WM_CLOSE, 0, 0);
  CHECK(WaitFor([&] { return !IsWindow(promo); }, 3000));
  CloseAndExpectExit(p, p.main);
}

// --- The fatal path ---------------------------------------------------------------
// A fault is given to the program from outside: fault-hook.dll, installed
// here as a global CBT hook, is loaded into vantrelle.exe by the platform and
// acts on the fault named in the environment the program inherits.

class FaultHook {
 public:
  explicit FaultHook(const wchar_t* fault) {
    REQUIRE(SetEnvironmentVariableW(L"VANTRELLE_E2E_FAULT", fault));
    library_ = LoadLibraryW(FromUnixPath(EnvironmentValue(L"E2E_FAULT_HOOK")).c_str());
    REQUIRE_MSG(library_ != nullptr, "fault-hook.dll did not load (E2E_FAULT_HOOK)");
    auto* proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_, "FaultHookProc")));
    REQUIRE(proc != nullptr);
    hook_ = SetWindowsHookExW(WH_CBT, proc, library_, 0);
    REQUIRE_MSG(hook_ != nullptr, "SetWindowsHookEx error " + std::to_string(GetLastError()));
  }
  ~FaultHook() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    if (library_ != nullptr) FreeLibrary(library_);
    SetEnvironmentVariableW(L"VANTRELLE_E2E_FAULT", nullptr);
  }
  FaultHook(const FaultHook&) = delete;
  FaultHook& operator=(const FaultHook&) = delete;

 private:
  HMODULE library_ = nullptr;
  HHOOK hook_ = nullptr;
};

// The fatal error box: titled 错误, the text ReportFatalError composes for
// `message`, one OK button and an icon. Answered; the program then ends
// with exit code -1, and no window event (the shell request) has run.
void ExpectFatalEnd(Program& p, const std::string& message, const char* file, int line) {
  const Box box = WaitBox(p.Pid(), 15000);
  CheckThat(box.title == W(std::string(vantrelle::texts::kErrorTitle)), file, line, "the box is titled 错误",
            Utf8(box.title));
  const std::wstring want = W(vantrelle::texts::FatalErrorText(message, 0));
  CheckThat(box.text == want, file, line, "the box names what failed",
            "got " + Utf8(box.text) + " want " + Utf8(want));
  CheckThat(box.visibleButtons == 1 && box.hasIcon, file, line, "one button and the error icon");
  AnswerOk(box);
  const DWORD code = p.WaitExit();
  CheckThat(code == 0xFFFFFFFFu, file, line, "exit code -1", "exit code " + std::to_string(code));
  Pump(300);
  CheckThat(ReadWholeFile(UrlLogPath()).empty(), file, line, "no window event ran: no shell request");
}
#define EXPECT_FATAL_END(p, message) ExpectFatalEnd((p), (message), __FILE__, __LINE__)

// Another program's hook refuses 编辑框2: MainWindow cannot be built, and the
// program says so instead of ending in silence.
void WindowNotBuilt() {
  FaultHook fault(L"window-not-built");
  Program p;
  Start(p, g_exe);
  const vantrelle::ControlDefinition& box = *vantrelle::FindControlDefinition(MainWindow, vd::EditBox2);
  const std::string message = vantrelle::texts::FillIn(vantrelle::texts::kWindowNotBuilt, {MainWindow.name}) +
                              vantrelle::texts::FillIn(vantrelle::texts::kControlNotBuilt, {box.name});
  EXPECT_FATAL_END(p, message);
  CHECK(FindTopLevel(p.Pid(), ProgramWindowClass().c_str(), W(std::string(MainWindow.title))) == nullptr);
}

// 标签3 reports a text no memory can hold: the allocation for it fails inside
// a window callback, and the box gives the bytes that were asked for.
void AllocationFails() {
  FaultHook fault(L"huge-label");
  Program p;
  Start(p, g_exe);
  const std::string bytes = std::to_string((kHugeLabelLength + 1) * sizeof(wchar_t));  // and its NUL
  EXPECT_FATAL_END(p, vantrelle::texts::FillIn(vantrelle::texts::kAllocationFailed, {bytes}));
}

struct Case {
  const char* name;
  void (*run)();
};

// One line per case; the harness names them in tests/e2e/CMakeLists.txt.
const Case kCases[] = {
    {"outer-size", OuterSizeAndCentring},
    {"definition", MatchesDefinition},
    {"martian", ToMartian},
    {"traditional", ToTraditional},
    {"clear-copy", ClearAndCopyContent},
    {"beautify-copy", BeautifyAndCopyResult},
    {"clipboard-held", CopyWhileClipboardHeld},
    {"long-text", LongText},
    {"esc", EscFromEditBox2},
    {"tab", TabAndShiftTab},
    {"enter", EnterInEditBox2},
    {"shell-at-close", ShellRequestAtClose},
    {"dir-non-gbk", FromNonGbkDirectory},
    {"dir-trail-5c", FromTrail5cDirectory},
    {"promo", PromoOpenRestoreReopen},
    {"promo-main-closed-first", MainClosedFirst},
    {"promo-closed-first", PromoClosedFirst},
    {"screenshot-main", ScreenshotMain},
    {"screenshot-promo", ScreenshotPromo},
    {"unicode", EveryCharacterKept},
    {"layout", ScaledLayout},  // with "-dpi<N>": at that scale
    {"fatal-window-not-built", WindowNotBuilt},
    {"fatal-allocation", AllocationFails},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: vantrelle-e2e <case> <path-to-vantrelle.exe>\ncases:");
    for (const Case& c : kCases) std::printf(" %s", c.name);
    std::printf("\n");
    return 2;
  }
  std::string name = Utf8(argv[1]);
  g_exe = argv[2];
  // Physical pixels whatever the scale, so rectangles read as the program set them.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (const std::size_t at = name.rfind("-dpi"); at != std::string::npos && at + 4 < name.size()) {
    g_dpi = std::atoi(name.c_str() + at + 4);
    name.resize(at);
  }
  for (const Case& c : kCases) {
    if (name != c.name) continue;
    const ULONGLONG start = GetTickCount64();
    try {
      c.run();
    } catch (const CaseAborted&) {
      std::printf("%s: aborted\n", c.name);
    }
    const int failed = FailureCount();
    std::printf("%s: %s, %d failure%s, %llu ms\n", c.name, failed == 0 ? "passed" : "FAILED", failed,
                failed == 1 ? "" : "s", GetTickCount64() - start);
    return failed == 0 ? 0 : 1;
  }
  std::printf("unknown case: %s\n", name.c_str());
  return 2;
}
