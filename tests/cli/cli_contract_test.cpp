// vantrelle-text seen from outside: each case spawns the real binary, feeds
// it bytes on standard input and checks standard output, standard error and
// the exit status. Expected conversions come from the text services library
// itself, so these tests hold whatever the generated tables contain.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "nickname_styles.h"
#include "run_cli.h"
#include "text_services.h"
#include "unicode_cases.h"
#include "text_forms.h"
#include "unicode_text.h"
#include "utf8_cases.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using vantrelle::NicknameStyleTable;
using vantrelle::cli::test::IsOneMessageLine;
using vantrelle::cli::test::Outcome;
using vantrelle::cli::test::RunCli;

std::string Printable(std::string_view bytes) { return testing::PrintToString(std::string(bytes)); }


// Every two-byte character GBK assigns, in code order: a text that meets
// every cell of both conversion tables.
std::string AllGbkCharacters() {
  std::string gbk;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (vantrelle::DecodeGbkChar(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)))
        gbk += {static_cast<char>(lead), static_cast<char>(trail)};
  return gbk;
}

// The conversions of the window's tables and the way back from Martian
// script, with the library's GBK service: traditional converts phrase by
// phrase unless told --by-character (its own tests are in tests/phrase).
struct Conversion {
  const char* command;
  std::string (*service)(std::string_view);
  const char* option = nullptr;
};
const Conversion kConversions[] = {
    {"martian", vantrelle::ToMartianScript},
    {"traditional", vantrelle::ToTraditional, "--by-character"},
    {"plain", vantrelle::FromMartianScript},
};

std::vector<std::string> ArgsOf(const Conversion& conversion, std::vector<std::string> before = {}) {
  before.push_back(conversion.command);
  if (conversion.option) before.push_back(conversion.option);
  return before;
}

TEST(CliUsage, ErrorsExitWithTwoAndOneLineOnStandardError) {
  static const std::vector<std::string> kCases[] = {
      {},
      {"frobnicate"},
      {"Martian"},
      {"decorate"},
      {"decorate", "0"},
      {"decorate", "21"},
      {"decorate", "x"},
      {"decorate", "1x"},
      {"decorate", ""},
      {"decorate", "-1"},
      {"decorate", "99999999999999999999999"},
      {"styles", "1"},
      {"martian", "-o"},
      {"-o", "a", "--output=b", "martian"},
      {"--output=", "martian"},
      {"--bogus", "martian"},
      {"--gbk"},
      {"decorate", "bad\nnumber"},
      {"--region", "tw"},
      {"traditional", "--region", "cn"},
      {"traditional", "--region=TW"},
      {"traditional", "--region"},
      {"traditional", "--region", "hk", "--region=tw"},
      {"traditional", "--region", "hk", "--by-character"},
      {"simplified", "--region", "tw"},
      {"simplified", "--by-character"},
      {"martian", "--by-character"},
  };
  for (const auto& args : kCases) {
    const Outcome outcome = RunCli(args, "abc\n");
    const std::string label = testing::PrintToString(args);
    EXPECT_EQ(outcome.status, 2) << label;
    EXPECT_EQ(outcome.out, "") << label;
    EXPECT_TRUE(IsOneMessageLine(outcome.err)) << label << ": " << outcome.err;
  }
}

TEST(CliUsage, HelpWinsWhereverItStands) {
  static const std::vector<std::string> kCases[] = {{"--help"}, {"-h"}, {"martian", "--help"}, {"frobnicate", "--help"}};
  for (const auto& args : kCases) {
    const Outcome outcome = RunCli(args);
    EXPECT_EQ(outcome.status, 0) << testing::PrintToString(args);
    EXPECT_NE(outcome.out.find("usage: vantrelle-text"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(CliUsage, StyleNumbersOneToTwentyAreAccepted) {
  for (const char* number : {"1", "20", "07"}) {
    const Outcome outcome = RunCli({"decorate", number}, "a");
    EXPECT_EQ(outcome.status, 0) << number << ": " << outcome.err;
  }
}

TEST(CliUtf8, ConvertsEveryGbkCharacterAndBack) {
  const std::string gbk = AllGbkCharacters();
  const std::string utf8 = vantrelle::GbkToUtf8(gbk);
  ASSERT_EQ(utf8.find("\uFFFD"), std::string::npos);
  for (const auto& conversion : kConversions) {
    const Outcome outcome = RunCli(ArgsOf(conversion), utf8);
    EXPECT_EQ(outcome.status, 0) << conversion.command << ": " << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // Byte equality with the service's own GBK result, decoded.
    EXPECT_TRUE(outcome.out == vantrelle::GbkToUtf8(conversion.service(gbk))) << conversion.command;
  }
}

TEST(CliUtf8, CharactersGbkCannotEncodePassThroughInPlace) {
  // Each text is pieces joined by characters GBK has no code for; the result
  // must be the pieces converted one by one, joined by the same characters.
  static constexpr std::string_view kSeparators[] = {"😀"sv, "€"sv, "\uE000"sv, "\uFEFF"sv, "\U0010FFFF"sv};
  const std::string pieces[] = {"QQ寶贝"s, "字他它新叶 abc"s, ""s, "国对干里\r\n"s, "龟"s};
  for (const auto& conversion : kConversions) {
    std::string input, expected;
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
      const Outcome alone = RunCli(ArgsOf(conversion), pieces[i]);
      ASSERT_EQ(alone.status, 0);
      input += pieces[i];
      expected += alone.out;
      input += kSeparators[i];
      expected += kSeparators[i];
    }
    const Outcome outcome = RunCli(ArgsOf(conversion), input);
    EXPECT_EQ(outcome.status, 0) << conversion.command;
    EXPECT_EQ(outcome.out, expected) << conversion.command;
  }
}

// The command line that applies the window's Traditional character table,
// character by character (the table's "traditional" results).
const std::vector<std::string> kTraditionalByCharacter = {"traditional", "--by-character"};

// The Unicode cases that the window's and the page's tests also feed in: each
// gives the results written under it in the table, which come from the
// generators' inputs, not from the library.
TEST(CliUtf8, SharedUnicodeCases) {
  for (const auto& c : vantrelle::test::ReadUnicodeCases(VANTRELLE_UNICODE_CASES)) {
    if (c.HasLoneSurrogate()) continue;  // not UTF-8: only the window holds these
    const std::string input = vantrelle::test::ToUtf8(c.text);
    const struct {
      std::vector<std::string> args;
      const std::u32string& expected;
    } kRuns[] = {{{"martian"}, c.martian},
                 {kTraditionalByCharacter, c.traditional},
                 // The phrase conversions, against what opencc prints.
                 {{"traditional"}, c.s2tw},
                 {{"traditional", "--region", "hk"}, c.s2hk},
                 {{"traditional", "--region", "none"}, c.s2t},
                 {{"simplified"}, c.t2s}};
    for (const auto& run : kRuns) {
      const Outcome outcome = RunCli(run.args, input);
      EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
      EXPECT_TRUE(outcome.out == vantrelle::test::ToUtf8(run.expected))
          << c.name << ' ' << run.args[0] << (run.args.size() > 1 ? " " + run.args.back() : "");
    }
    if (c.decorateStyle == 0) continue;  // decorate frames each line; a nickname has one
    // As one line, so that the empty nickname is a line too.
    const Outcome outcome = RunCli({"decorate", std::to_string(c.decorateStyle)}, input + "\n");
    EXPECT_EQ(outcome.status, 0) << c.name;
    EXPECT_TRUE(outcome.out == vantrelle::test::ToUtf8(c.decorated) + "\n") << c.name;
  }
}

TEST(CliUtf8, InvalidInputIsRefusedWithItsOffset) {
  for (const char* command : {"martian", "traditional", "simplified", "plain", "decorate"}) {
    for (const auto& c : vantrelle::test::kInvalidUtf8Cases) {
      std::vector<std::string> args{command};
      if (args[0] == "decorate") args.push_back("3");
      const Outcome outcome = RunCli(args, c.bytes);
      EXPECT_EQ(outcome.status, 1) << command << ", " << c.what;
      // Output goes out as the input comes, so what was written before the
      // bad sequence was found must be a correct beginning of the result.
      const Outcome valid = RunCli(args, c.bytes.substr(0, c.offset));
      EXPECT_EQ(valid.out.compare(0, outcome.out.size(), outcome.out), 0) << command << ", " << c.what;
      EXPECT_TRUE(IsOneMessageLine(outcome.err)) << outcome.err;
      EXPECT_NE(outcome.err.find("offset " + std::to_string(c.offset) + " "), std::string::npos)
          << command << ", " << c.what << ": " << outcome.err;
    }
  }
}

// Raw GBK bytes, malformed ones included: the output is the service's result
// byte for byte, of the input's length.
TEST(CliGbk, ConvertsRawBytesByteForByte) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  std::string noise(1 << 20, '\0');
  std::mt19937 random(2026);
  for (auto& byte : noise) byte = static_cast<char>(random());
  const std::string kCases[] = {
      ""s,
      "\x80\x80"s,
      "\xFF\xFF\xFF"s,
      "ab\x81"s,                  // a last lone lead byte stands alone
      "\x81\0\xD7\xD6"s,          // a lead byte pairs with a NUL
      "\xD7\xD6\0\xD7\xD6\0"s,    // the walk goes on after a NUL
      "\x81\x7F\xD7\xD6"s,
      "\xC0\xAF \xED\xA0\x80"s,   // invalid UTF-8 is no concern here
      "a\xD7\xD6\xCB\xFB\r\n"s,
      everyByte,
      everyByte.substr(1),
      AllGbkCharacters(),
      "x"s + AllGbkCharacters(),  // every pair straddled
      noise,
  };
  for (const auto& conversion : kConversions) {
    for (const auto& input : kCases) {
      const Outcome outcome = RunCli(ArgsOf(conversion, {"--gbk"}), input);
      const std::string label = conversion.command + ": "s + Printable(input.substr(0, 16));
      EXPECT_EQ(outcome.status, 0) << label;
      EXPECT_EQ(outcome.out.size(), input.size()) << label;
      EXPECT_TRUE(outcome.out == conversion.service(input)) << label;
      EXPECT_EQ(outcome.err, "") << label;
    }
  }
}

TEST(CliGbk, CharactersAfterANulAreStillConverted) {
  for (const auto& conversion : kConversions) {
    // A character this table changes, found at run time.
    const std::string all = AllGbkCharacters();
    const std::string converted = conversion.service(all);
    std::size_t at = 0;
    while (at < all.size() && all.compare(at, 2, converted, at, 2) == 0) at += 2;
    ASSERT_LT(at, all.size()) << conversion.command << " changes no character";
    const std::string input = "a\0"s + all.substr(at, 2) + "\0"s + all.substr(at, 2);
    const Outcome outcome = RunCli(ArgsOf(conversion, {"--gbk"}), input);
    EXPECT_EQ(outcome.out, "a\0"s + converted.substr(at, 2) + "\0"s + converted.substr(at, 2)) << conversion.command;
  }
}

// Decoration frames each line; the terminators come back as they were.
struct Line {
  std::string_view text, terminator;
};
struct FramingCase {
  std::string_view input;
  std::vector<Line> lines;
};

const FramingCase kFramingCases[] = {
    {""sv, {}},
    {"abc"sv, {{"abc"sv, ""sv}}},
    {"abc\n"sv, {{"abc"sv, "\n"sv}}},
    {"abc\r\n"sv, {{"abc"sv, "\r\n"sv}}},
    {"a\r\nb\nc\r\n"sv, {{"a"sv, "\r\n"sv}, {"b"sv, "\n"sv}, {"c"sv, "\r\n"sv}}},
    {"a\nb"sv, {{"a"sv, "\n"sv}, {"b"sv, ""sv}}},
    {"\n"sv, {{""sv, "\n"sv}}},
    {"\n\r\n\n"sv, {{""sv, "\n"sv}, {""sv, "\r\n"sv}, {""sv, "\n"sv}}},
    {"a\r"sv, {{"a\r"sv, ""sv}}},              // a lone CR belongs to the line
    {"a\rb\r\r\n"sv, {{"a\rb\r"sv, "\r\n"sv}}},
    {" ab \n"sv, {{" ab "sv, "\n"sv}}},         // nothing is trimmed
    {"a\0b\n\0"sv, {{"a\0b"sv, "\n"sv}, {"\0"sv, ""sv}}},
};

std::string Framed(const std::vector<Line>& lines, std::string_view prefix, std::string_view suffix) {
  std::string out;
  for (const auto& line : lines) out += std::string(prefix) + std::string(line.text) + std::string(suffix) + std::string(line.terminator);
  return out;
}

TEST(CliDecorate, FramesEachLineInBothEncodings) {
  for (const std::size_t style : {1u, 8u, 18u, 20u}) {
    const auto& row = NicknameStyleTable[style - 1];
    for (const auto& c : kFramingCases) {
      const std::string label = "style " + std::to_string(style) + ", " + Printable(c.input);
      const Outcome gbk = RunCli({"--gbk", "decorate", std::to_string(style)}, c.input);
      EXPECT_EQ(gbk.status, 0) << label;
      EXPECT_EQ(gbk.out, Framed(c.lines, row.prefix, row.suffix)) << label;
      const Outcome utf8 = RunCli({"decorate", std::to_string(style)}, c.input);
      EXPECT_EQ(utf8.status, 0) << label;
      EXPECT_EQ(utf8.out, Framed(c.lines, vantrelle::GbkToUtf8(row.prefix), vantrelle::GbkToUtf8(row.suffix)))
          << label;
    }
  }
}

TEST(CliDecorate, LinesAreCopiedByteForByte) {
  const auto& row = NicknameStyleTable[14];  // ╰ … ╮
  // UTF-8 lines keep characters GBK cannot encode.
  const Outcome utf8 = RunCli({"decorate", "15"}, "QQ寶贝😀\n字\r\n");
  EXPECT_EQ(utf8.out, "╰QQ寶贝😀╮\n╰字╮\r\n");
  // A GBK lead byte at the end of a line does not take its LF.
  const Outcome gbk = RunCli({"--gbk", "decorate", "15"}, "\x81\n\xD7\xD6\xFF\r\n");
  EXPECT_EQ(gbk.out, std::string(row.prefix) + "\x81" + std::string(row.suffix) + "\n" + std::string(row.prefix) +
                         "\xD7\xD6\xFF" + std::string(row.suffix) + "\r\n");
}

TEST(CliDecorate, StyleNumbersFollowTableOrder) {
  for (std::size_t style = 1; style <= NicknameStyleTable.size(); ++style) {
    const Outcome outcome = RunCli({"--gbk", "decorate", std::to_string(style)}, "ab\n");
    EXPECT_EQ(outcome.out, vantrelle::DecorateNickname(NicknameStyleTable[style - 1], "ab") + "\n") << style;
  }
}

TEST(CliStyles, ListsTheTwentyStylesWithASample) {
  // The characters as the data file that the table is generated from writes them.
  const auto glyphs = vantrelle::test::ReadNicknameStyles(VANTRELLE_NICKNAME_STYLES);
  ASSERT_EQ(glyphs.size(), 20u);
  std::string utf8, gbk;
  for (std::size_t i = 0; i < 20; ++i) {
    const std::string number = std::to_string(i + 1);
    const std::string prefix(glyphs[i].prefix), suffix(glyphs[i].suffix);
    utf8 += number + "\t" + prefix + "\t" + suffix + "\t" + prefix + "QQ寶贝" + suffix + "\n";
    const auto& row = NicknameStyleTable[i];
    gbk += number + "\t" + std::string(row.prefix) + "\t" + std::string(row.suffix) + "\t" + std::string(row.prefix) +
           "QQ\x8C\x9A\xB1\xB4" + std::string(row.suffix) + "\n";
  }
  const Outcome plain = RunCli({"styles"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, utf8);
  const Outcome raw = RunCli({"--gbk", "styles"});
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(raw.out, gbk);
}

}  // namespace

// traditional and simplified convert phrase by phrase; the expected texts
// are what OpenCC 1.1.6 prints (opencc -c s2tw.json, s2hk.json, s2t.json,
// t2s.json). The phrase engine's own cases are in tests/phrase.
TEST(CliPhrases, EachRegionAndTheWindowsTable) {
  struct Case {
    std::vector<std::string> args;
    std::string input, expected;
  };
  const Case kCases[] = {
      {{"traditional"}, "头发为了里面台湾", "頭髮為了裡面臺灣"},
      {{"traditional", "--region", "tw"}, "头发为了里面台湾", "頭髮為了裡面臺灣"},
      {{"--region=hk", "traditional"}, "头发为了里面台湾", "頭髮為了裏面台灣"},
      {{"traditional", "--region", "none"}, "头发为了里面台湾", "頭髮爲了裏面臺灣"},
      // The window's table, character by character, as the window gives it.
      {{"traditional", "--by-character"}, "头发", "頭發"},
      {{"simplified"}, "頭髮一隻幹部", "头发一只干部"},
      // GBK in and out: decoded, converted phrase by phrase, encoded again;
      // bytes that are no GBK character pass through.
      {{"--gbk", "traditional"}, "\xCD\xB7\xB7\xA2", "\xEE\x5E\xF3\x8C"},
      {{"--gbk", "traditional", "--by-character"}, "\xCD\xB7\xB7\xA2", "\xEE\x5E\xB0\x6C"},
      {{"--gbk", "simplified"}, "\xD2\xBB\xEB\x62\x8E\xD6\xB2\xBF", "\xD2\xBB\xD6\xBB\xB8\xC9\xB2\xBF"},
      {{"--gbk", "traditional"}, "\x81\x30\xCD\xB7\xB7\xA2\xFF\x80" "a\x81", "\x81\x30\xEE\x5E\xF3\x8C\xFF\x80" "a\x81"},
  };
  for (const Case& c : kCases) {
    const Outcome outcome = RunCli(c.args, c.input);
    EXPECT_EQ(outcome.status, 0) << testing::PrintToString(c.args) << outcome.err;
    EXPECT_EQ(outcome.out, c.expected) << testing::PrintToString(c.args);
  }
}

// 鲃 is 䰾 (U+4C3E) in Traditional, which GBK cannot encode: the run stops
// and says where, rather than drop or replace it.
TEST(CliPhrases, AGbkResultGbkCannotEncodeStopsTheRun) {
  const std::string input = "\xCD\xB7\xB7\xA2\xF7\x84";  // 头发鲃
  const Outcome outcome = RunCli({"--gbk", "traditional"}, input);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(IsOneMessageLine(outcome.err)) << outcome.err;
  EXPECT_NE(outcome.err.find("byte offset 4 becomes U+4C3E"), std::string::npos) << outcome.err;
  EXPECT_TRUE(std::string_view("\xEE\x5E\xF3\x8C").starts_with(outcome.out)) << outcome.out;
  // The same text in UTF-8 converts, and so does the window's table.
  EXPECT_EQ(RunCli({"traditional"}, "头发鲃").out, "頭髮䰾");
  EXPECT_EQ(RunCli({"--gbk", "traditional", "--by-character"}, input).status, 0);
}
