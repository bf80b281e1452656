// Platform services of the Windows program, the layer just above the text
// services: the control, clipboard and message-box services, the shell
// request and the fatal-error path. It knows nothing of the windows built on
// it nor of skinning; what the fatal path must tear down is registered with
// it (OnFatalTeardown). The text a user types stays UTF-16 from the control
// to the text services and back, and crosses to GBK only for the clipboard's
// CF_TEXT copy (PutTextOnClipboard); the program's own constant GBK texts
// cross to UTF-16 through the shared codec.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrelle {

// A constant GBK text of the program (a caption, a message) in UTF-16, by the
// shared codec, so it reads the same whatever code pages the system has.
std::wstring GbkToWide(std::string_view gbk);

// The text services work on char16_t; Windows' UTF-16 is wchar_t, the same
// 16-bit units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline char16_t* AsUtf16(std::wstring& text) { return reinterpret_cast<char16_t*>(text.data()); }

// A buffer for a text of `units` UTF-16 units; ends the process through
// ReportAllocationFailure, with the bytes asked for, if it cannot be had.
std::wstring AllocateText(std::size_t units);

// Ends the process: shows the error box, runs what the layers above
// registered with OnFatalTeardown (the windows are torn down without running
// any event of ours, the libraries loaded for a call are unloaded), exit -1.
[[noreturn]] void ReportFatalError(std::string_view gbkMessage, std::int32_t code);

// What the fatal path tears down, in this order.
enum class Teardown {
  Windows,    // the program's windows that are still open
  Libraries,  // the libraries loaded for a call into them
};
// Registers `step`, run with `context` when ReportFatalError ends the
// process; a later registration for the same `what` replaces the earlier.
void OnFatalTeardown(Teardown what, void (*step)(void* context), void* context);

// ReportFatalError with "分配 %d 字节内存失败!" and the byte count, code 0.
// Every failed allocation of the program comes here with its size: the
// platform layer replaces operator new.
[[noreturn]] void ReportAllocationFailure(std::size_t bytes);

// True once ReportFatalError has begun: from then on no event of ours runs.
bool EventsStopped();

// The directory that holds the executable, without a trailing backslash, in
// the platform's UTF-16 form. Any length, any characters.
std::wstring RunDirectory();

// Control access, in UTF-16 exactly as the control holds it (characters
// outside the BMP and lone surrogates included); a read gives a new copy the
// caller owns.
std::wstring ReadControlText(HWND control);
void SetControlText(HWND control, std::wstring_view text);
bool IsControlChecked(HWND control);

// Puts the text on the clipboard as CF_UNICODETEXT, whole, and for older
// readers as CF_TEXT in GBK (code page 936) with CF_LOCALE Simplified
// Chinese, with `owner` as the clipboard's owner. Returns whether the text
// was placed; when it was not, the clipboard keeps what it held.
bool PutTextOnClipboard(HWND owner, std::wstring_view text);

// The information box: no owner, title "信息：", one OK button, task-modal.
void ShowInfoBox(std::string_view gbkMessage);

// Asks the desktop shell to open http://<host>, owned by a window titled
// "Microsoft Internet Explorer" when there is one. The result is ignored.
void OpenWebAddress(std::string_view gbkHost);

}  // namespace vantrelle
