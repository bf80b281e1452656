// Hints for input given in the other encoding: GBK read as UTF-8 (the
// companion's default) is refused, and a hint to add --gbk helps; UTF-8 read
// with --gbk converts without complaint into garbage, and a warning helps.
// Both are guesses, so they only ever add a line to standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrelle::cli {

// Whether the bytes from the first ill-formed UTF-8 sequence on (the first
// kilobyte of them) read as Chinese text in GBK: only text characters and characters GBK assigns (a
// lead byte cut off at the end is allowed), at least half of the two-byte
// ones in the common range of GB 2312, and neither the start of a UTF-8
// sequence cut off at the end nor a UTF-8 text damaged at one place (the
// bytes after the first bad sequence well-formed UTF-8 with a character
// beyond ASCII).
bool ReadsAsGbk(std::string_view fromBadSequence);

// The first bytes of an input read with --gbk, and whether they are plainly
// UTF-8: well-formed, and at least kPlainlyUtf8Characters characters beyond
// ASCII. A short run of GBK characters is sometimes well-formed UTF-8 as
// well (of the 49,000 lines with Chinese in the manual pages of Debian's
// manpages-zh, 147 are, with at most five such characters); a longer one
// practically never is.
class Utf8Sample {
 public:
  static constexpr std::size_t kSize = 64 * 1024;
  static constexpr std::size_t kPlainlyUtf8Characters = 8;

  void Feed(std::string_view piece);
  bool PlainlyUtf8() const;

 private:
  std::string bytes_;
};

}  // namespace vantrelle::cli
