// The three text services of the window, Martian script, Traditional
// characters and nickname decoration, and the way back from Martian script.
// Each takes GBK bytes and gives new GBK bytes; none fails, and bytes that
// form no GBK character pass through unchanged.
//
// Texts are byte ranges, not C strings: a NUL byte inside a text is an
// ordinary one-byte character and the walk goes on after it. The *Into forms
// write to a caller's buffer: the companion converts GBK input straight into
// the output it is building. (The window holds UTF-16 and uses the forms of
// unicode_text.h.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gbk_text.h"

namespace vantrelle {

// Martian script: each double-byte character listed in MartianPlain becomes
// the glyph of its lowest row in MartianGlyph. `out` holds text.size() bytes;
// the result always has the input's byte length and character boundaries.
void ToMartianScriptInto(std::string_view text, char* out);
std::string ToMartianScript(std::string_view text);

// Martian script back to plain text: each form becomes the character that
// turns into it, the most frequent where several do (the pairs in
// conversion_pairs.h; docs/martian_shared_forms.txt lists the shared forms).
// Same shape as above. The window has no use for it.
void FromMartianScriptInto(std::string_view text, char* out);
std::string FromMartianScript(std::string_view text);

// Traditional characters through TraditionalMap. Same shape as above.
void ToTraditionalInto(std::string_view text, char* out);
std::string ToTraditional(std::string_view text);

// One row of the decoration table: the GBK prefix and suffix. Style n (1-20)
// is NicknameStyleTable[n - 1]; the rows come from tools/data/nickname_styles.txt.
struct NicknameStyle {
  std::string_view prefix;
  std::string_view suffix;
};

inline constexpr std::size_t kNicknameStyleCount = 20;
extern const std::array<NicknameStyle, kNicknameStyleCount> NicknameStyleTable;

// prefix + nickname + suffix, byte for byte; nothing is trimmed or cut.
std::string DecorateNickname(const NicknameStyle& style, std::string_view nickname);

}  // namespace vantrelle
