// The external function that skinning calls and the texts of its fatal
// errors. The names are fixed by the library's build (SkinH_EL.def); the
// texts are written as characters in texts.txt beside this file and
// generated into generated/skin_texts.h as GBK (code page 936) bytes. The
// skinning cases of the end-to-end rig read them from here.
#pragma once

#include <cstdint>
#include <string_view>

#include "generated/skin_texts.h"

namespace vantrelle::texts {

inline constexpr std::string_view kSkinLibraryName = "SkinH_EL.dll"sv;
inline constexpr std::string_view kAttachFunctionName = "SkinH_AttachRes"sv;

// The code kStackError is reported with.
inline constexpr std::int32_t kStackErrorCode = 6;

}  // namespace vantrelle::texts
