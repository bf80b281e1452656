// Martian script back to plain text, in GBK, UTF-16 and UTF-8.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text_forms.h"
#include "text_services.h"
#include "unicode_cases.h"
#include "unicode_text.h"

namespace vantrelle {
namespace {

using namespace std::string_literals;

std::u32string CodePoints(std::string_view utf8) { return test::detail::DecodeUtf8(std::string(utf8)); }

std::u16string Utf16(std::string_view utf8) { return test::ToUtf16(CodePoints(utf8)); }

// The GBK form of a text, or nothing when GBK lacks one of its characters.
std::optional<std::string> Gbk(std::string_view utf8) {
  std::string out;
  for (const char32_t c : CodePoints(utf8)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const std::uint16_t code = EncodeGbkChar(c);
    if (code == 0) return std::nullopt;
    out += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  }
  return out;
}

struct BackCase {
  const char* name;
  std::string martian, plain;  // UTF-8
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class FromMartian : public testing::TestWithParam<BackCase> {};

TEST_P(FromMartian, GbkUtf16AndUtf8GiveThePlainText) {
  const BackCase& c = GetParam();
  std::string utf8;
  EXPECT_EQ(AppendFromMartianValidUtf8(c.martian, utf8), std::nullopt);
  EXPECT_EQ(utf8, c.plain);

  std::u16string utf16 = Utf16(c.martian);
  FromMartianUtf16Into(utf16, utf16.data());
  EXPECT_TRUE(utf16 == Utf16(c.plain));

  const auto gbk = Gbk(c.martian);
  if (!gbk) return;  // a text with characters GBK lacks has no GBK form
  EXPECT_EQ(FromMartianScript(*gbk), *Gbk(c.plain));
  std::string into(gbk->size(), '\0');
  FromMartianScriptInto(*gbk, into.data());
  EXPECT_EQ(into, *Gbk(c.plain));
}

// Expectations from the Martian table's rows and from the counts of
// tools/data/character_counts_zh_cn.txt where a form is shared.
INSTANTIATE_TEST_SUITE_P(
    Cases, FromMartian,
    testing::Values(
        BackCase{"Empty", "", ""},
        BackCase{"QqMartian", "QQ吙煋攵", "QQ火星文"},          // rows 99, 101, 102
        BackCase{"ButtonCaption", "轉換為吙煋芓", "转换为火星字"},  // tail rows 1985, 837, 286
        BackCase{"LowestRowsOnly", "彵唻叻", "他来了"},          // rows 1, 70 and 221's 怹 is no one's form
        BackCase{"UnusedRowGlyphStays", "怹Φ", "怹Φ"},          // rows 221 and 214 are never used
        BackCase{"NonIdeographGlyphs", "ф②のㄦ", "中二之儿"},   // rows 152, 27, 103, 207
        BackCase{"SelfMappedRow", "箥璃", "玻璃"},               // row 59: 璃 -> 璃
        // 化 (697) and 华 (16) both become 囮; 小 (935) and 晓 (0) both 曉.
        BackCase{"SharedFormGoesToTheMoreFrequent", "變囮曉", "变化小"},
        // 发 becomes 發, which itself stays 發: 发 is far more frequent.
        BackCase{"TraditionalFormGoesBack", "頭發", "头发"},
        // 幺 -> 么 (row 707) and 么 -> 仫 (row 162): each goes back one step.
        BackCase{"GlyphThatIsItselfPlain", "仫么", "么幺"},
        BackCase{"PlainTextStays", "他说：中文 abc\r\n", "他说：中文 abc\r\n"},
        BackCase{"CharactersGbkLacksStayInPlace", "吙😀煋€攵\uE000", "火😀星€文\uE000"}));

// Every character of the BMP, through UTF-16 and through UTF-8: the two
// forms use one map and must agree everywhere, not just on the cases above.
TEST(FromMartianUnicode, Utf16AndUtf8AgreeOnEveryCodePoint) {
  std::u32string all;
  for (char32_t c = 1; c < 0x10000; ++c)
    if (c < 0xD800 || c >= 0xE000) all += c;
  const std::u16string all16 = test::ToUtf16(all);
  const std::string all8 = test::ToUtf8(all);
  std::u16string back16(all16.size(), u'\0');
  FromMartianUtf16Into(all16, back16.data());
  std::string back8;
  ASSERT_EQ(AppendFromMartianValidUtf8(all8, back8), std::nullopt);
  EXPECT_TRUE(Utf16(back8) == back16);
  // And a form goes back to a different character somewhere.
  EXPECT_FALSE(back16 == all16);
}

// docs/martian_shared_forms.txt, which the generator writes from the
// character counts: every shared form goes back to the winner it lists, in
// GBK and in UTF-16, and every candidate turns into that form.
TEST(FromMartianUnicode, EverySharedFormGoesBackToItsListedWinner) {
  std::ifstream list(VANTRELLE_SHARED_FORMS);
  ASSERT_TRUE(list) << VANTRELLE_SHARED_FORMS;
  std::size_t forms = 0, overruled = 0;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    // "form winner  candidate:count candidate:count..."
    std::istringstream words(line);
    std::string form, winner, candidate;
    words >> form >> winner;
    std::u16string back = Utf16(form);
    ASSERT_EQ(back.size(), 1u) << line;
    FromMartianUtf16Into(back, back.data());
    EXPECT_TRUE(back == Utf16(winner)) << line;
    EXPECT_EQ(FromMartianScript(*Gbk(form)), *Gbk(winner)) << line;
    while (words >> candidate) {
      candidate = candidate.substr(0, candidate.find(':'));
      std::u16string martian = Utf16(candidate);
      ConvertUtf16Into(Conversion::Martian, martian, martian.data());
      EXPECT_TRUE(martian == Utf16(form)) << line << ": " << candidate;
    }
    ++forms;
    overruled += winner != form;
  }
  EXPECT_GT(forms, 2000u);  // the list is really there
  EXPECT_GT(overruled, 2000u);
}

TEST(FromMartianUnicode, Utf8StopsAtTheFirstIllFormedSequence) {
  std::string out = "kept";
  const std::string input = "吙\xC0\xAF煋"s;
  EXPECT_EQ(AppendFromMartianValidUtf8(input, out), std::size_t{3});
  EXPECT_EQ(out, "kept火");
}

}  // namespace
}  // namespace vantrelle
