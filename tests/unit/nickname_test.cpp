// DecorateNickname and NicknameStyleTable.
#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "nickname_styles.h"
#include "text_services.h"
#include "unicode_cases.h"
#include "unicode_text.h"

namespace vantrelle {
namespace {

using test::FromHex;
using test::ToHex;

// The table holds, row by row, the GBK form of the characters of the data
// file it is generated from, encoded here by the shared codec rather than by
// the generator's Python codec.
std::string ToGbk(const std::string& utf8) {
  std::string gbk;
  for (char32_t c : test::detail::DecodeUtf8(utf8)) {
    if (c < 0x80) {
      gbk += static_cast<char>(c);
      continue;
    }
    const std::uint16_t code = EncodeGbkChar(c);
    EXPECT_NE(code, 0u) << "U+" << std::hex << static_cast<std::uint32_t>(c) << " has no GBK code";
    gbk += static_cast<char>(code >> 8);
    gbk += static_cast<char>(code & 0xFF);
  }
  return gbk;
}

TEST(NicknameStyleTable, RowsHoldTheBytesOfTheirCharacters) {
  const auto lines = test::ReadNicknameStyles(VANTRELLE_NICKNAME_STYLES);
  ASSERT_EQ(lines.size(), kNicknameStyleCount);
  for (std::size_t i = 0; i < kNicknameStyleCount; ++i) {
    const NicknameStyle& style = NicknameStyleTable[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(lines[i].number, static_cast<int>(i + 1));
    EXPECT_EQ(ToHex(style.prefix), ToHex(ToGbk(lines[i].prefix)));
    EXPECT_EQ(ToHex(style.suffix), ToHex(ToGbk(lines[i].suffix)));
    EXPECT_FALSE(style.prefix.empty() || style.suffix.empty());
  }
}

struct DecorateCase {
  const char* name;
  std::size_t row;       // 1-20
  const char* nickname;  // hex
  const char* result;    // hex
};

void PrintTo(const DecorateCase& c, std::ostream* os) { *os << c.name << ", row " << c.row; }

class DecorateNicknameCases : public testing::TestWithParam<DecorateCase> {};

TEST_P(DecorateNicknameCases, JoinsPrefixNicknameSuffix) {
  const auto& c = GetParam();
  const NicknameStyle& style = NicknameStyleTable[c.row - 1];
  const std::string nickname = FromHex(c.nickname);
  const std::string want = FromHex(c.result);
  EXPECT_EQ(ToHex(DecorateNickname(style, nickname)), ToHex(want));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecorateNicknameCases,
    testing::Values(
        DecorateCase{"EmptyNickname", 1, "", "A3 A2 A9 61"},
        DecorateCase{"SmileAbc", 18, "61 62 63", "5F 53 6D 69 6C 65 61 62 63 A9 64"},
        DecorateCase{"AsciiQuestionMark", 20, "61 62 63", "A4 EA A1 A2 61 62 63 3F"},
        DecorateCase{"AsciiFullStopInSuffix", 8, "61 62 63", "A8 71 A3 A2 61 62 63 2E A8 72"},
        DecorateCase{"SpacesKept", 15, "20 61 62 20", "A8 74 20 61 62 20 A8 72"},
        // QQ寶贝, the sample of the captions.
        DecorateCase{"Sample", 6, "51 51 8C 9A B1 B4", "81 57 51 51 8C 9A B1 B4 A9 61 A5 DF"},
        // A nickname of twenty characters, well past the advice of twelve.
        DecorateCase{"TwentyCharacters", 2,
                     "B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1"
                     "B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1",
                     "A4 B0 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1"
                     "B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 B0 A1 A9 61"},
        // Bytes that form no GBK character are copied as they are, a final
        // lone lead byte included: the nickname is never walked.
        DecorateCase{"MalformedNicknameCopied", 3, "80 FF 41 C4", "A9 65 A9 6E 80 FF 41 C4 D8 BC"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DecorateNickname, RowsOneAndTenAgree) {
  for (const char* hex : {"", "51 51 8C 9A B1 B4", "20"}) {
    const std::string nickname = FromHex(hex);
    EXPECT_EQ(DecorateNickname(NicknameStyleTable[0], nickname), DecorateNickname(NicknameStyleTable[9], nickname));
  }
}

}  // namespace
}  // namespace vantrelle
