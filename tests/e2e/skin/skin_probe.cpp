// skin-probe.exe main|box <error>: the window side of the skinning cases.
//   main         waits for MainWindow to be shown, then closes it (exit 0), or
//                exit 1 if it never appears.
//   box <error>  waits for the fatal error box and checks its text against the
//                box that <error> (missing-function or stack) makes, composed
//                from the program's own texts; prints "text-matches <0|1>",
//                the box's text as UTF-8 hex ("text <hex>", and "expected
//                <hex>" when it differs) and "main-shown <0|1>" (whether a
//                MainWindow was visible while the box was up), then presses OK.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform_texts.h"
#include "skin_texts.h"
#include "text_forms.h"
#include "unicode_text.h"
#include "window_definitions.h"

namespace {

namespace texts = vantrelle::texts;

std::wstring Wide(std::string_view gbk) {
  const std::u16string utf16 = vantrelle::GbkToUtf16(gbk);
  return {utf16.begin(), utf16.end()};
}

HWND WaitFor(const std::wstring& cls, const std::wstring& title, bool visible, int tenths) {
  for (int i = 0; i < tenths * 5; ++i) {
    HWND w = FindWindowW(cls.c_str(), title.c_str());
    if (w != nullptr && (!visible || IsWindowVisible(w))) return w;
    Sleep(20);
  }
  return nullptr;
}

void PrintHex(const char* name, const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n, nullptr, nullptr);
  std::printf("%s ", name);
  for (unsigned char c : utf8) std::printf("%02x", c);
  std::printf("\n");
}

// The whole box text that each fatal error of skinning shows, written out
// here rather than composed by the program's own formatter.
bool ExpectedBox(const std::wstring& error, std::wstring& text) {
  if (error == L"missing-function") {
    text = L"运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“SkinH_EL.dll”中的输出命令“SkinH_AttachRes”\r\n";
  } else if (error == L"stack") {
    text = L"运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n";
  } else {
    return false;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring mode = argv[1];
  const std::wstring windowClass = Wide(vantrelle::kWindowClass);
  const std::wstring mainTitle = Wide(vantrelle::MainWindow.title);
  if (mode == L"main") {
    HWND main = WaitFor(windowClass, mainTitle, true, 150);
    if (main == nullptr) { std::printf("MainWindow did not appear\n"); return 1; }
    Sleep(300);
    PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
  }
  std::wstring expected;
  if (mode == L"box" && argc == 3 && ExpectedBox(argv[2], expected)) {
    HWND box = WaitFor(L"#32770", L"错误", false, 150);
    if (box == nullptr) { std::printf("no error box\n"); return 1; }
    Sleep(300);
    wchar_t text[1024] = {};
    SendMessageW(GetDlgItem(box, 0xFFFF), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    std::printf("text-matches %d\n", expected == text ? 1 : 0);
    PrintHex("text", text);
    if (expected != text) PrintHex("expected", expected);
    HWND main = FindWindowW(windowClass.c_str(), mainTitle.c_str());
    std::printf("main-shown %d\n", main != nullptr && IsWindowVisible(main) ? 1 : 0);
    std::fflush(stdout);
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    return 0;
  }
  return 2;
}
