// The external function that skinning calls and the texts of its fatal
// errors, as GBK (code page 936) bytes with their glyphs in comments. The
// skinning cases of the end-to-end rig read them from here.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantrelle::texts {

using namespace std::string_view_literals;

inline constexpr std::string_view kSkinLibraryName = "SkinH_EL.dll"sv;
inline constexpr std::string_view kAttachFunctionName = "SkinH_AttachRes"sv;

// 无法找到指定DLL库文件“%s”中的输出命令“%s”: the library's and the function's name.
inline constexpr std::string_view kMissingFunction =
    "\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBD\xD6\xB8\xB6\xA8" "DLL" "\xBF\xE2\xCE\xC4\xBC\xFE"
    "\xA1\xB0%s\xA1\xB1\xD6\xD0\xB5\xC4\xCA\xE4\xB3\xF6\xC3\xFC\xC1\xEE\xA1\xB0%s\xA1\xB1"sv;
// 调用DLL命令后发现堆栈错误, with its code.
inline constexpr std::string_view kStackError =
    "\xB5\xF7\xD3\xC3" "DLL" "\xC3\xFC\xC1\xEE\xBA\xF3\xB7\xA2\xCF\xD6\xB6\xD1\xD5\xBB\xB4\xED\xCE\xF3"sv;
inline constexpr std::int32_t kStackErrorCode = 6;

}  // namespace vantrelle::texts
