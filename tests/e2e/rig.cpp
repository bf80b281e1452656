/*
 * Provides the end-to-end driver's helpers: recording failures, starting copies of the program
 * under test and finding their windows, driving controls through messages with timeouts and
 * through synthetic keyboard and mouse input, reading message boxes, using the clipboard, and
 * running the companion console program. Fail counts and prints each failure; SendWithTimeout
 * records a failure and then throws CaseAborted, so a hung program ends the current case instead
 * of stalling the driver. Launch is built on Start, FindTopLevel and MakeForeground, and WaitBox
 * reads the box text with ReadText. The clipboard helpers open the clipboard for DriverWindow, a
 * hidden window that the driver thread owns.
 */
#include "rig.h"

#include <cstdio>
#include <cstring>

#include "text_forms.h"
#include "unicode_text.h"

namespace e2e {
namespace {

// Failures recorded by Fail since the driver started; nothing here resets it.
int failures = 0;

// Search state passed to MatchTopLevel through EnumWindows' LPARAM; found stays null until some
// window matches.
struct TopLevelQuery {
  DWORD pid;
  const wchar_t* className;  // nullptr: any class
  const std::wstring* title; // nullptr: any title
  HWND found;
};

// Returning TRUE skips a window of another process, class or title; FALSE at the first match stops
// EnumWindows with query.found set, so enumeration order decides which window wins when several
// match.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto& query = *reinterpret_cast<TopLevelQuery*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != query.pid) return TRUE;
  if (query.className != nullptr) {
    wchar_t name[64]{};
    // Class names longer than 63 characters are cut here and never equal a longer query.
    GetClassNameW(window, name, 64);
    if (std::wcscmp(name, query.className) != 0) return TRUE;
  }
  if (query.title != nullptr && WindowTitle(window) != *query.title) return TRUE;
  query.found = window;
  return FALSE;
}

// Waits up to timeoutMs for the target thread to handle the message. When it fails or times out,
// the message number and last error are recorded and CaseAborted is thrown, so no caller ever
// reads an unset result.
LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 10000) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result)) {
    Fail(__FILE__, __LINE__, "SendMessageTimeout(" + std::to_string(message) + ") failed or timed out, error " +
                                 std::to_string(GetLastError()));
    throw CaseAborted{};
  }
  return static_cast<LRESULT>(result);
}

bool OpenClipboardPatiently() {
  // OpenClipboard fails while another window holds the clipboard, so WaitFor retries the open for
  // up to 5000 ms.
  return WaitFor([] { return OpenClipboard(DriverWindow()) != FALSE; }, 5000, 10);
}

}  // namespace

void Fail(const char* file, int line, const std::string& what) {
  ++failures;
  std::printf("%s:%d: Test failed: %s\n", file, line, what.c_str());
  // Flushed at once so the line stays in order with the program's output, even if the driver is
  // ended right after.
  std::fflush(stdout);
}

bool CheckThat(bool ok, const char* file, int line, const char* expression, const std::string& detail) {
  // Example: CheckThat(false, "a.cpp", 9, "x == 1", "x is 2") prints "a.cpp:9: Test failed: x == 1
  // (x is 2)"; an empty detail drops the parenthesis.
  if (!ok) Fail(file, line, std::string(expression) + (detail.empty() ? "" : " (" + detail + ")"));
  return ok;
}

int FailureCount() { return failures; }

// Keeps the driver thread's own windows answering while it waits: it sleeps until input arrives or
// the time is up, then dispatches every queued message.
void Pump(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

// Converts through the program's own GBK converter; wchar_t is 16 bits on Windows, so each UTF-16
// unit carries over one to one.
std::wstring Wide(std::string_view gbk) {
  const std::u16string utf16 = vantrelle::GbkToUtf16(gbk);
  return {utf16.begin(), utf16.end()};
}

const std::wstring& ProgramWindowClass() {
  // Converted once on first use and shared by every later call.
  static const std::wstring name = Wide(vantrelle::kWindowClass);
  return name;
}

std::string Gbk(std::wstring_view wide) {
  if (wide.empty()) return {};
  // Code page 936 is GBK. The first call only measures the output, and the second fills a string
  // of exactly that size.
  const int n = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  // Same two-pass measure-then-fill pattern as Gbk, with UTF-8.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// Writes each byte as two upper-case hex digits and a space, for at most limit bytes. Example:
// Hex("AB", 1) gives "41 ... (2 bytes)".
std::string Hex(std::string_view bytes, std::size_t limit) {
  std::string out;
  char piece[4];
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    std::snprintf(piece, sizeof piece, "%02X ", static_cast<unsigned char>(bytes[i]));
    out += piece;
  }
  if (bytes.size() > limit) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

// --- The program under test -----------------------------------------------------

Program::~Program() {
  // hProcess is null when Start never ran or after Launch cleared a discarded attempt. Exit code 3
  // marks an end forced by the driver.
  if (process.hProcess != nullptr) {
    if (Running()) TerminateProcess(process.hProcess, 3);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
}

bool Program::Running() const {
  DWORD code = 0;
  return GetExitCodeProcess(process.hProcess, &code) && code == STILL_ACTIVE;
}

DWORD Program::WaitExit(DWORD timeoutMs) {
  // Returns STILL_ACTIVE when the process has not ended within timeoutMs; otherwise it returns the
  // exit code.
  if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &code);
  return code;
}

// Resolves nested controls by recursion. A control whose parent id is the window definition's own
// id is looked up under window. Any other control first has its parent resolved the same way.
// Example: a button inside a group box costs two GetDlgItem lookups.
HWND Program::Control(HWND window, const vantrelle::WindowDefinition& definition, std::uint32_t id) const {
  const vantrelle::ControlDefinition* control = vantrelle::FindControlDefinition(definition, id);
  REQUIRE_MSG(control != nullptr, "no control " + std::to_string(id) + " in the definition");
  HWND parent = control->parentId == definition.id ? window : Control(window, definition, control->parentId);
  HWND found = GetDlgItem(parent, static_cast<int>(id));
  // Prints the id's four bytes in memory order, so 0x102 shows as "02 01 00 00".
  REQUIRE_MSG(found != nullptr, "GetDlgItem found no control 0x" + Hex(std::string(reinterpret_cast<const char*>(&id), 4)));
  return found;
}

// Joins the driver's process id with a serial that increases on each call, so no two launches in
// one run share a folder. CreateDirectoryW fails on an existing path, which REQUIRE reports. A
// non-empty name adds one more folder, so a case can choose the last part of the path.
static std::wstring FreshDirectory(const std::wstring& name) {
  wchar_t temp[MAX_PATH]{};
  REQUIRE(GetTempPathW(MAX_PATH, temp) != 0);
  static int serial = 0;
  std::wstring path = std::wstring(temp) + L"vantrelle-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(++serial);
  REQUIRE(CreateDirectoryW(path.c_str(), nullptr));
  if (!name.empty()) {
    path += L"\\" + name;
    REQUIRE_MSG(CreateDirectoryW(path.c_str(), nullptr), "cannot make " + Utf8(path));
  }
  return path;
}

void Start(Program& program, const std::wstring& exePath, const std::wstring& directoryName) {
  program.directory = FreshDirectory(directoryName);
  const std::wstring copy = program.directory + L"\\vantrelle.exe";
  // Failing if a copy already exists means each launch runs its own fresh copy.
  REQUIRE_MSG(CopyFileW(exePath.c_str(), copy.c_str(), TRUE), "CopyFile to " + Utf8(copy));

  // Quoted so spaces in the temp path survive; CreateProcessW may write into its command-line
  // buffer, hence the mutable data().
  std::wstring commandLine = L"\"" + copy + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No handles are inherited, but a null environment gives the child the driver's environment. The
  // working directory is the fresh folder.
  REQUIRE_MSG(CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             program.directory.c_str(), &startup, &process),
              "CreateProcess error " + std::to_string(GetLastError()));
  program.process = process;
}

void Launch(Program& program, const std::wstring& exePath, const std::wstring& directoryName, bool needForeground) {
  const std::wstring title = Wide(vantrelle::MainWindow.title);
  // Up to three attempts. Each starts a fresh copy and waits 15 s for a visible main window. When
  // a foreground window is needed and the shown window cannot become active, that copy is ended
  // and the next attempt begins.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    Start(program, exePath, directoryName);
    HWND main = nullptr;
    const bool shown = WaitFor([&] {
      main = FindTopLevel(program.Pid(), ProgramWindowClass().c_str(), title);
      // Also ends the wait when the program has exited, so a failed start does not cost the full
      // 15 s.
      return (main != nullptr && IsWindowVisible(main)) || !program.Running();
    }, 15000);
    // WaitFor can succeed because the process ended; Running tells that case apart from a window
    // that showed.
    if (shown && !program.Running()) {
      // Said with its exit code, which tells a crash (0xC0000005 and the
      // like) from the program's own fatal path (-1).
      char code[16];
      std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(program.WaitExit(1000)));
      REQUIRE_MSG(false, std::string("MainWindow never showed: the program ended with exit code ") + code);
    }
    REQUIRE_MSG(shown, "MainWindow never showed");
    program.main = main;
    if (!needForeground || MakeForeground(main)) return;

    std::printf("note: launch %d came up with no active window; starting again\n", attempt);
    TerminateProcess(program.process.hProcess, 3);
    WaitForSingleObject(program.process.hProcess, 5000);
    CloseHandle(program.process.hProcess);
    CloseHandle(program.process.hThread);
    // Cleared so the destructor does not close these handles a second time if the next Start
    // fails.
    program.process = {};
  }
  REQUIRE_MSG(false, "no launch came up active");
}

std::wstring WindowTitle(HWND window) {
  wchar_t title[512]{};
  GetWindowTextW(window, title, 512);
  return title;
}

HWND FindTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title) {
  TopLevelQuery query{pid, className, &title, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

HWND WaitTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title, DWORD timeoutMs) {
  HWND found = nullptr;
  // On a timeout the result is whatever the last search found, which may be a hidden window or
  // null.
  WaitFor([&] { return (found = FindTopLevel(pid, className, title)) != nullptr && IsWindowVisible(found); },
          timeoutMs);
  return found;
}

// --- Controls -------------------------------------------------------------------

std::wstring ReadText(HWND control) {
  // Asks for the length first, then passes length + 1 units to leave room for the terminator. The
  // string is cut to the count WM_GETTEXT reports, which can be shorter if the text changed in
  // between.
  const auto length = static_cast<std::size_t>(SendWithTimeout(control, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto got = static_cast<std::size_t>(
      SendWithTimeout(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(got);
  return text;
}

void SetText(HWND control, const std::wstring& text) {
  // Allows up to 60 s, and requires the TRUE that WM_SETTEXT returns on success.
  REQUIRE(SendWithTimeout(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), 60000) == TRUE);
}

void Click(HWND button) { SendWithTimeout(button, BM_CLICK, 0, 0, 60000); }

// Queues the click and returns at once, for clicks whose handling does not finish promptly, such
// as one that opens a modal box; Click waits up to 60 s instead.
void PostClick(HWND button) { REQUIRE(PostMessageW(button, BM_CLICK, 0, 0)); }

bool IsChecked(HWND button) { return SendWithTimeout(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// --- Keyboard and mouse -----------------------------------------------------------

bool MakeForeground(HWND window) {
  // Up to five tries of 400 ms each, about 2 s in all, since the system can refuse
  // SetForegroundWindow.
  for (int attempt = 0; attempt < 5; ++attempt) {
    SetForegroundWindow(window);
    if (WaitFor([&] { return GetForegroundWindow() == window; }, 400)) return true;
  }
  return false;
}

static void Send(std::initializer_list<INPUT> inputs) {
  std::vector<INPUT> all(inputs);
  // SendInput returns how many events it inserted, so a smaller count means the input was blocked.
  // The short Pump gives the events time to arrive.
  REQUIRE(SendInput(static_cast<UINT>(all.size()), all.data(), sizeof(INPUT)) == all.size());
  Pump(30);
}

static INPUT Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

void PressKey(WORD vk, bool shift) {
  if (shift) {
    Send({Key(VK_SHIFT, false), Key(vk, false), Key(vk, true), Key(VK_SHIFT, true)});
  } else {
    Send({Key(vk, false), Key(vk, true)});
  }
}

void TypeText(const std::wstring& text) {
  // Each UTF-16 unit is sent as a KEYEVENTF_UNICODE down/up pair with the unit as its scan code,
  // so a surrogate pair goes as two pairs.
  for (wchar_t unit : text) {
    INPUT keys[2]{};
    for (int k = 0; k < 2; ++k) {
      keys[k].type = INPUT_KEYBOARD;
      keys[k].ki.wScan = unit;
      keys[k].ki.dwFlags = KEYEVENTF_UNICODE | (k == 1 ? KEYEVENTF_KEYUP : 0);
    }
    REQUIRE(SendInput(2, keys, sizeof(INPUT)) == 2);
  }
  Pump(100);
}

void ClickAt(HWND control) {
  RECT r{};
  REQUIRE(GetWindowRect(control, &r));
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT move{};
  move.type = INPUT_MOUSE;
  // Absolute coordinates span 0 to 65535 across the screen, rounded to nearest. Example: x = 960
  // on a 1920-pixel screen gives (62914560 + 960) / 1920 = 32768. The 64-bit constant keeps the
  // product from overflowing int.
  move.mi.dx = static_cast<LONG>((x * 65536LL + w / 2) / w);
  move.mi.dy = static_cast<LONG>((y * 65536LL + h / 2) / h);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // Press and release copy the move's coordinates, so all three land on the same point.
  INPUT down = move, up = move;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  Send({move, down, up});
}

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Null when the call fails or that thread has no focus.
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

// --- Message boxes --------------------------------------------------------------

bool AnyBox(DWORD pid) {
  // #32770 is the dialog class used by message boxes; any visible window of that class in pid
  // counts.
  TopLevelQuery query{pid, L"#32770", nullptr, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&query));
  return query.found != nullptr && IsWindowVisible(query.found);
}

Box WaitBox(DWORD pid, DWORD timeoutMs) {
  Box box;
  const bool found = WaitFor([&] {
    TopLevelQuery query{pid, L"#32770", nullptr, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&query));
    box.handle = query.found;
    // Also waits for the text static, id 0xFFFF, so the box text can be read once the wait ends.
    return box.handle != nullptr && IsWindowVisible(box.handle) && GetDlgItem(box.handle, 0xFFFF) != nullptr;
  }, timeoutMs);
  REQUIRE_MSG(found, "no message box appeared");
  box.title = WindowTitle(box.handle);
  box.text = ReadText(GetDlgItem(box.handle, 0xFFFF));
  // Counts visible buttons with ids from IDOK to IDCONTINUE.
  for (int id = IDOK; id <= IDCONTINUE; ++id) {
    HWND button = GetDlgItem(box.handle, id);
    if (button != nullptr && IsWindowVisible(button)) ++box.visibleButtons;
  }
  HWND icon = GetDlgItem(box.handle, 0x0440);  // the box's icon static
  box.hasIcon = icon != nullptr && IsWindowVisible(icon) && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
  return box;
}

void AnswerOk(const Box& box) {
  HWND ok = GetDlgItem(box.handle, IDOK);
  REQUIRE(ok != nullptr);
  // Posted, so the driver never blocks inside the box's handling. It then waits up to 5 s for the
  // box to be destroyed or hidden.
  REQUIRE(PostMessageW(ok, BM_CLICK, 0, 0));
  REQUIRE_MSG(WaitFor([&] { return !IsWindow(box.handle) || !IsWindowVisible(box.handle); }, 5000),
              "the box did not close");
}

// --- Clipboard ------------------------------------------------------------------

HWND DriverWindow() {
  // Built once: a hidden message-only window that owns the driver's clipboard sessions.
  static HWND window = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VantrelleE2eDriver";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"VantrelleE2eDriver", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  // Checked on every call, since the static stays null if creation failed.
  REQUIRE(window != nullptr);
  return window;
}

ClipboardText ReadClipboard() {
  ClipboardText out;
  REQUIRE_MSG(OpenClipboardPatiently(), "the clipboard stayed busy");
  // CF_TEXT and CF_UNICODETEXT are read separately, because the system can supply one format from
  // the other. Each length is bounded by the block size, so data without a terminator is never
  // read past its end.
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      out.hasText = true;
      out.text.assign(bytes, strnlen(bytes, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      out.hasUnicode = true;
      // GlobalSize counts bytes, so it is divided to get wchar_t units.
      out.unicode.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return out;
}

void PutOnClipboard(const std::wstring& text) {
  REQUIRE_MSG(OpenClipboardPatiently(), "the clipboard stayed busy");
  // Emptying the clipboard after opening it with DriverWindow makes that window the owner. Once
  // SetClipboardData succeeds the system owns block, so it is not freed here.
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  REQUIRE(block != nullptr);
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(block);
  const bool placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  // Closed before the check, so a failed placement never leaves the clipboard open.
  CloseClipboard();
  REQUIRE(placed);
}

// Keeps the clipboard open for the object's lifetime, so other programs cannot open it meanwhile.
ClipboardHold::ClipboardHold() { REQUIRE_MSG(OpenClipboardPatiently(), "could not hold the clipboard"); }
ClipboardHold::~ClipboardHold() { CloseClipboard(); }

// --- Files and the environment ---------------------------------------------------

std::wstring EnvironmentValue(const wchar_t* name) {
  wchar_t value[2048]{};
  const DWORD n = GetEnvironmentVariableW(name, value, 2048);
  // A result of 2048 or more is the size the value needs; such values, like unset variables, give
  // an empty string.
  return n > 0 && n < 2048 ? std::wstring(value, n) : std::wstring();
}

std::wstring FromUnixPath(const std::wstring& unixPath) {
  // Maps a Unix path onto drive Z:, which Wine maps to the Unix root by default. Example: "/tmp/x"
  // becomes "Z:\tmp\x".
  std::wstring path = L"Z:" + unixPath;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::string ReadWholeFile(const std::wstring& path) {
  // Sharing write access lets it read a file that another process still holds. A missing file
  // gives an empty string, and reading stops when ReadFile fails or returns no bytes.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
  CloseHandle(file);
  return content;
}

std::string RunCompanion(const std::vector<std::wstring>& args, const std::string& input) {
  const std::wstring companion = FromUnixPath(EnvironmentValue(L"E2E_COMPANION"));
  // FromUnixPath always adds "Z:", so an unset variable yields exactly two characters.
  REQUIRE_MSG(companion.size() > 2, "the harness sets E2E_COMPANION");
  wchar_t folder[MAX_PATH]{};
  REQUIRE(GetTempPathW(MAX_PATH, folder) > 0);
  // Fresh names each call: the console host that Wine starts beside a
  // console program may hold the inherited handles a little longer.
  static int calls = 0;
  const std::wstring base = std::wstring(folder) + L"vantrelle-text-" + std::to_wstring(++calls);
  const std::wstring inPath = base + L".in", outPath = base + L".out";
  HANDLE in = CreateFileW(inPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  REQUIRE_MSG(in != INVALID_HANDLE_VALUE, Utf8(inPath) + ": error " + std::to_string(GetLastError()));
  DWORD written = 0;
  // An empty input skips WriteFile and leaves the file empty.
  REQUIRE(input.empty() || WriteFile(in, input.data(), static_cast<DWORD>(input.size()), &written, nullptr));
  CloseHandle(in);

  // Inheritable handles, together with bInheritHandle TRUE in CreateProcessW, give the child these
  // files as its standard handles.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  in = CreateFileW(inPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  REQUIRE(in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE);
  std::wstring command = L"\"" + companion + L"\"";
  for (const std::wstring& arg : args) command += L" " + arg;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  // The driver's copies are closed right after the start, leaving the child as their only holder.
  CloseHandle(in);
  CloseHandle(out);
  REQUIRE_MSG(started, "vantrelle-text.exe did not start");
  // CHECK records a timeout and continues; the exit code then still reads STILL_ACTIVE, so the
  // check on code below fails too.
  CHECK(WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const std::string output = ReadWholeFile(outPath);
  REQUIRE_MSG(code == 0, "vantrelle-text.exe exited " + std::to_string(code) + ": " + output.substr(0, 200));
  return output;
}

}  // namespace e2e
