// The crossing between Unicode and GBK: the generated codec table against
// itself and known characters, UTF-8 validation and cutting, and the
// conversions of Unicode text against a naive reference that does what the
// definition says: each run of characters that GBK encodes is encoded, run
// through the GBK service and decoded; every other character is kept.
#include "text_forms.h"
#include "unicode_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <utility>

#include "generated/gbk_codec_table.h"
#include "unicode_cases.h"
#include "utf8_cases.h"

namespace vantrelle {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

TEST(GbkCodec, EveryTwoByteCharacterRoundTrips) {
  std::size_t characters = 0;
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const char32_t code = DecodeGbkChar(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (code == 0) continue;
      ++characters;
      EXPECT_TRUE(lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F)
          << std::hex << lead << ' ' << trail;
      EXPECT_GE(code, 0x80u);
      EXPECT_EQ(EncodeGbkChar(code), lead << 8 | trail) << std::hex << "U+" << static_cast<std::uint32_t>(code);
    }
  }
  EXPECT_EQ(characters, kGbkCharacterCount);
  EXPECT_EQ(characters, 21791u);  // the two-byte characters of GBK

  // And the other way: whatever encodes decodes back to itself.
  std::size_t encodable = 0;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const std::uint16_t gbk = EncodeGbkChar(code);
    if (gbk == 0) continue;
    ++encodable;
    EXPECT_EQ(DecodeGbkChar(gbk >> 8, gbk & 0xFF), code) << std::hex << "U+" << static_cast<std::uint32_t>(code);
  }
  EXPECT_EQ(encodable, characters);
}

TEST(GbkCodec, KnownCharacters) {
  static constexpr struct {
    char32_t code;
    std::uint16_t gbk;  // 0: GBK has no such two-byte character
  } kCases[] = {
      {U'字', 0xD7D6}, {U'寶', 0x8C9A}, {U'贝', 0xB1B4}, {U'乄', 0x8157}, {U'＂', 0xA3A2},
      {U'丶', 0xD8BC}, {U'龟', 0xB9EA}, {U'鸚', 0xFB57}, {U'·', 0xA1A4}, {U'\u2014', 0xA1AA},
      {U'啊', 0xB0A1}, {U'齄', 0xF7FE}, {U'\u20AC', 0},  // euro: 0x80 only in code page 936
      {U'\U0001F600', 0}, {U'\uE000', 0},  // emoji; private use
      {U'\uFEFF', 0}, {U'A', 0},  // byte-order mark; ASCII is one byte, not two
      {0xD800, 0}, {0xDFFF, 0},  // surrogates are no characters
  };
  for (const auto& c : kCases) EXPECT_EQ(EncodeGbkChar(c.code), c.gbk) << std::hex << "U+" << static_cast<std::uint32_t>(c.code);
}

TEST(GbkCodec, BytesOutsideTheTableDecodeToNothing) {
  static constexpr unsigned char kPairs[][2] = {
      {0x80, 0x40}, {0xFF, 0x40}, {0x81, 0x3F}, {0x81, 0x7F}, {0x81, 0xFF}, {0xA1, 0x40}, {0xAA, 0xA1}, {0xD7, 0xFA},
  };
  for (const auto& p : kPairs) EXPECT_EQ(DecodeGbkChar(p[0], p[1]), 0u) << std::hex << +p[0] << ' ' << +p[1];
}

TEST(GbkCodec, GbkTextToUnicodeMarksWhatGbkDoesNotAssign) {
  static constexpr struct {
    std::string_view gbk;
    std::u16string_view utf16;
  } kCases[] = {
      {""sv, u""sv},
      {"QQ\x8C\x9A\xB1\xB4"sv, u"QQ寶贝"sv},
      {"a\0b"sv, u"a\0b"sv},
      {"\x80"sv, u"\uFFFD"sv},
      {"\x81\x7F" "x"sv, u"\uFFFDx"sv},
      {"\xD7\xD6\xFF"sv, u"字\uFFFD"sv},  // a last lone lead byte stands alone
      {"\x81\x0A"sv, u"\uFFFD"sv},  // the walk pairs the lead with whatever follows
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GbkToUtf16(c.gbk), c.utf16) << testing::PrintToString(c.gbk);
    EXPECT_EQ(GbkToUtf8(c.gbk), test::ToUtf8(std::u32string(c.utf16.begin(), c.utf16.end())));
  }
}

TEST(Utf8Validation, RefusesIllFormedSequencesAtTheirFirstByte) {
  for (const auto& c : test::kInvalidUtf8Cases) EXPECT_EQ(FindInvalidUtf8(c.bytes), c.offset) << c.what;
}

// The conversion that checks as it walks stops at the same byte, having
// converted the well-formed text before it; also amid Chinese and ASCII,
// where the walk takes its fast loops (what follows a fault never moves it).
TEST(Utf8Validation, CheckingConversionStopsAtTheFirstIllFormedSequence) {
  const std::string chinese = "\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xB8\xAD";  // 中国中
  const std::string before = chinese + " abcdefgh " + chinese;
  for (const auto& c : test::kInvalidUtf8Cases) {
    for (const auto& [lead, tail] : {std::pair{std::string(), std::string()}, std::pair{before, std::string()},
                                     std::pair{before, chinese + " abcdefgh"}}) {
      const std::string text = lead + std::string(c.bytes) + tail;
      for (const Conversion conversion : {Conversion::Martian, Conversion::Traditional}) {
        std::string out = "kept";
        const auto offset = AppendConvertedValidUtf8(conversion, text, out);
        ASSERT_EQ(offset, lead.size() + c.offset) << c.what;
        EXPECT_EQ(out, "kept" + ConvertUtf8(conversion, text.substr(0, *offset))) << c.what;
      }
    }
  }
  std::string out;
  const std::string valid = before + "\xF0\x9F\x98\x80\xC3\xA9";  // and an emoji, é
  EXPECT_EQ(AppendConvertedValidUtf8(Conversion::Traditional, valid, out), std::nullopt);
  EXPECT_EQ(out, ConvertUtf8(Conversion::Traditional, valid));
}

TEST(Utf8Validation, AcceptsEveryBoundaryOfWellFormedUtf8) {
  static constexpr std::string_view kValid[] = {
      ""sv,
      "\0\x7F"sv,
      "\xC2\x80\xDF\xBF"sv,                  // U+0080, U+07FF
      "\xE0\xA0\x80\xED\x9F\xBF"sv,          // U+0800, U+D7FF
      "\xEE\x80\x80\xEF\xBF\xBF"sv,          // U+E000, U+FFFF
      "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"sv,  // U+10000, U+10FFFF
  };
  for (const auto text : kValid) EXPECT_EQ(FindInvalidUtf8(text), std::nullopt) << testing::PrintToString(text);
}

TEST(Utf8Validation, CompletePrefixStopsBeforeAnUnfinishedSequence) {
  static constexpr struct {
    std::string_view text;
    std::size_t complete;
  } kCases[] = {
      {""sv, 0},
      {"abc"sv, 3},
      {"a\xE5"sv, 1},
      {"a\xE5\xAD"sv, 1},
      {"a\xE5\xAD\x97"sv, 4},
      {"\xF0\x9F\x98"sv, 0},
      {"\xF0\x9F\x98\x80"sv, 4},
      {"x\xC2"sv, 1},
      {"x\xC2\x80"sv, 3},
      // Bytes no continuation could mend are left for validation to refuse.
      {"x\x80"sv, 2},
      {"x\xFF"sv, 2},
      {"x\xE5\xAD\x97\x97"sv, 5},
  };
  for (const auto& c : kCases) EXPECT_EQ(CompleteUtf8Prefix(c.text), c.complete) << testing::PrintToString(c.text);
}

// --- The conversions against the naive reference ----------------------------------

using GbkService = std::string (*)(std::string_view);

struct Service {
  Conversion conversion;
  GbkService gbk;
  const char* name;
};
const Service kServices[] = {
    {Conversion::Martian, ToMartianScript, "Martian"},
    {Conversion::Traditional, ToTraditional, "Traditional"},
};

bool Encodable(char32_t c) { return c < 0x80 || EncodeGbkChar(c) != 0; }

// The definition, spelled out: code points in, code points out.
std::u32string NaiveConvert(const Service& service, const std::u32string& text) {
  std::u32string out;
  for (std::size_t start = 0; start < text.size();) {
    if (!Encodable(text[start])) {
      out += text[start++];
      continue;
    }
    std::size_t end = start;
    std::string gbk;
    for (; end < text.size() && Encodable(text[end]); ++end) {
      if (text[end] < 0x80) {
        gbk += static_cast<char>(text[end]);
      } else {
        gbk += static_cast<char>(EncodeGbkChar(text[end]) >> 8);
        gbk += static_cast<char>(EncodeGbkChar(text[end]) & 0xFF);
      }
    }
    const std::string served = service.gbk(gbk);
    for (std::size_t position = 0, k = start; k < end; ++k) {
      const std::size_t length = text[k] < 0x80 ? 1 : 2;
      char32_t result = 0;
      if (length == 1) {
        result = static_cast<unsigned char>(served[position]) < 0x80 ? static_cast<unsigned char>(served[position]) : 0;
      } else {
        result = DecodeGbkChar(static_cast<unsigned char>(served[position]),
                               static_cast<unsigned char>(served[position + 1]));
      }
      out += result != 0 || text[k] == 0 ? result : text[k];
      position += length;
    }
    start = end;
  }
  return out;
}

std::u32string FromUtf16(std::u16string_view text) { return {text.begin(), text.end()}; }  // unit by unit

TEST(UnicodeConversion, EveryCodePointAsTheGbkServiceConvertsIt) {
  for (const Service& service : kServices) {
    std::size_t changed = 0;
    for (char32_t code = 0; code < 0x10000; ++code) {
      const char32_t expected = NaiveConvert(service, std::u32string(1, code))[0];
      ASSERT_EQ(ConvertCodePoint(service.conversion, code), expected)
          << service.name << std::hex << " U+" << static_cast<std::uint32_t>(code);
      changed += expected != code;
    }
    EXPECT_GT(changed, 2000u) << service.name;  // the tables are really there
    EXPECT_EQ(ConvertCodePoint(service.conversion, 0x1F600), 0x1F600u);
  }
  EXPECT_EQ(ConvertCodePoint(Conversion::Traditional, U'国'), U'國');
  EXPECT_EQ(ConvertCodePoint(Conversion::Martian, U'中'), U'ф');
  EXPECT_EQ(ConvertCodePoint(Conversion::Martian, U'€'), U'€');
}

// Every case of the shared table gives the results written under it, which
// come from the generators' inputs, not from this code.
TEST(UnicodeConversion, SharedCasesGiveTheirExpectedResults) {
  for (const auto& c : test::ReadUnicodeCases(VANTRELLE_UNICODE_CASES)) {
    const std::u16string utf16 = test::ToUtf16(c.text);
    for (const Service& service : kServices) {
      const std::u32string& expected = service.conversion == Conversion::Martian ? c.martian : c.traditional;
      // UTF-16 unit by unit, which is how the window holds a lone surrogate.
      EXPECT_EQ(ConvertUtf16(service.conversion, utf16), test::ToUtf16(expected)) << c.name << ' ' << service.name;
      EXPECT_EQ(FromUtf16(ConvertUtf16(service.conversion, utf16)), NaiveConvert(service, FromUtf16(utf16)))
          << c.name << ' ' << service.name;
      if (c.HasLoneSurrogate()) continue;
      EXPECT_EQ(ConvertUtf8(service.conversion, test::ToUtf8(c.text)), test::ToUtf8(expected))
          << c.name << ' ' << service.name;
    }
    if (c.decorateStyle == 0) continue;  // a case with a line break is no nickname
    const NicknameStyle& style = NicknameStyleTable[static_cast<std::size_t>(c.decorateStyle - 1)];
    EXPECT_EQ(DecorateNicknameUtf16(style, utf16), test::ToUtf16(c.decorated)) << c.name;
    if (c.HasLoneSurrogate()) continue;
    EXPECT_EQ(DecorateNicknameUtf8(style, test::ToUtf8(c.text)), test::ToUtf8(c.decorated)) << c.name;
  }
}

// The table's reader refuses what would let a reader pass on less than the
// whole table: nothing, a table cut short, a case without its results.
TEST(UnicodeCaseTable, ReaderRefusesAnIncompleteTable) {
  const std::string whole =
      "# a comment\n"
      "one\tab\n\tmartian\tAB\n\ttraditional\tab\n\ts2tw\tTW\n\ts2hk\tHK\n\ts2t\tT\n\tt2s\tS\n\tdecorate 2\t<ab>\n"
      "two\ta\\nb\n\tmartian\ta\\nb\n\ttraditional\ta\\nb\n\ts2tw\tx\n\ts2hk\tx\n\ts2t\tx\n\tt2s\tx\n"
      "three\t\\u{D800}\n\tmartian\t\\u{D800}\n\ttraditional\t\\u{D800}\n\tdecorate 1\t\\u{D800}\n"
      "end\t3 cases\n";
  const struct {
    const char* what;
    std::string table;
  } kBroken[] = {
      {"empty", ""},
      {"comments only", "# nothing\n"},
      {"no end line", whole.substr(0, whole.find("end"))},
      {"end line with another count", whole.substr(0, whole.find("end")) + "end\t4 cases\n"},
      {"a case without its Martian result", "one\tx\n\ttraditional\tx\n\tdecorate 1\tx\nend\t1 cases\n"},
      {"a one-line case without its decorated result", "one\tx\n\tmartian\tx\n\ttraditional\tx\nend\t1 cases\n"},
      {"a case without one of opencc's results",
       "one\tx\n\tmartian\tx\n\ttraditional\tx\n\ts2tw\tx\n\ts2hk\tx\n\tt2s\tx\n\tdecorate 1\tx\nend\t1 cases\n"},
      {"a line after the end", whole + "four\tx\n"},
  };
  const std::string path = testing::TempDir() + "unicode_cases_reader_test.txt";
  const auto write = [&](const std::string& table) { std::ofstream(path, std::ios::binary) << table; };
  write(whole);
  const auto cases = test::ReadUnicodeCases(path);
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(cases[0].martian, U"AB");
  EXPECT_EQ(cases[0].s2tw + cases[0].s2hk + cases[0].s2t + cases[0].t2s, U"TWHKTS");
  EXPECT_EQ(cases[0].decorated, U"<ab>");
  EXPECT_EQ(cases[0].decorateStyle, 2);
  EXPECT_EQ(cases[1].text, U"a\nb");
  for (const auto& broken : kBroken) {
    write(broken.table);
    EXPECT_THROW(test::ReadUnicodeCases(path), std::runtime_error) << broken.what;
  }
}

// Characters from every class the crossing tells apart.
char32_t RandomCharacter(std::mt19937& random) {
  static constexpr char32_t kPicks[] = {
      U'a', U'\n', U'\r', 0, 0x7F, 0x80, 0x9F, U'€', U'é', U'·', U'—', U'中', U'国', U'马', U'来', U'“',
      U'乄', U'鸚', U'丶', U'ф', 0xE000, 0xFEFF, 0xFFFF, 0x1F600, 0x20BB7, 0x10FFFF,
  };
  switch (random() % 4) {
    case 0: return kPicks[random() % std::size(kPicks)];
    case 1: return 0x4E00 + random() % (0x9FA5 - 0x4E00);           // CJK
    case 2: return 0x80 + random() % (0xFFFF - 0x80);               // anything in the BMP
    default: return 0xD800 + random() % 0x800 + (random() % 2) * 0x2800;  // a lone surrogate, or beyond
  }
}

TEST(UnicodeConversion, RandomTextsMatchTheReference) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 3000; ++round) {
    std::u32string text;
    for (std::size_t n = random() % 40; n > 0; --n) text += RandomCharacter(random);
    const std::u16string utf16 = test::ToUtf16(text);
    for (const Service& service : kServices) {
      ASSERT_EQ(FromUtf16(ConvertUtf16(service.conversion, utf16)), NaiveConvert(service, FromUtf16(utf16)));
      std::u32string noSurrogates;
      for (char32_t c : text) noSurrogates += (c >= 0xD800 && c <= 0xDFFF) ? U'?' : c;
      ASSERT_EQ(ConvertUtf8(service.conversion, test::ToUtf8(noSurrogates)),
                test::ToUtf8(NaiveConvert(service, noSurrogates)));
    }
  }
}

// Ill-formed UTF-8 is copied byte for byte and never swallows the well-formed
// character after it.
TEST(UnicodeConversion, IllFormedUtf8PassesThroughAndStopsNothing) {
  static constexpr struct {
    std::string_view input, martian;
  } kCases[] = {
      {"\xE4\xB8"sv, "\xE4\xB8"sv},                          // 中 cut short
      {"\xE4\xB8\xE4\xB8\xAD"sv, "\xE4\xB8\xD1\x84"sv},      // cut short, then 中 -> ф
      {"\xF0\xE4\xB8\xAD"sv, "\xF0\xD1\x84"sv},              // a lone four-byte lead
      {"\xE0\x80\xAD"sv, "\xE0\x80\xAD"sv},                  // overlong
      {"\xC0\xB7"sv, "\xC0\xB7"sv},                          // overlong two-byte
      {"\xED\xA0\x80\xE4\xB8\xAD"sv, "\xED\xA0\x80\xD1\x84"sv},  // an encoded surrogate
      {"\x80\xBF\xFF\xFE"sv, "\x80\xBF\xFF\xFE"sv},
      {"\xF0\x9F\x98\x80"sv, "\xF0\x9F\x98\x80"sv},          // an emoji
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ConvertUtf8(Conversion::Martian, c.input), c.martian) << testing::PrintToString(c.input);
}

}  // namespace
}  // namespace vantrelle
