// The phrase-accurate conversions on words where a character table goes
// wrong, and the same conversions fed in pieces cut anywhere.
//
// The expected texts are what OpenCC 1.1.6 (Debian 12's opencc) prints for
// the same input with its configurations s2t, s2tw, s2hk and t2s, e.g.
//   printf '头发' | opencc -c s2tw.json
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generated/phrase_tables.h"
#include "phrase_converter.h"
#include "unicode_cases.h"

namespace {

using vantrelle::phrase::PhraseConversion;
using vantrelle::phrase::PhraseConverter;

struct PhraseCase {
  std::string_view input, s2t, s2tw, s2hk;
};

// One simplified character, two traditional ones: the word decides.
constexpr PhraseCase kSimplifiedCases[] = {
    {"头发", "頭髮", "頭髮", "頭髮"},
    {"发展", "發展", "發展", "發展"},
    {"一只", "一隻", "一隻", "一隻"},
    {"只有", "只有", "只有", "只有"},
    {"干燥", "乾燥", "乾燥", "乾燥"},
    {"干部", "幹部", "幹部", "幹部"},
    {"复制", "複製", "複製", "複製"},
    {"复杂", "複雜", "複雜", "複雜"},
    {"于是", "於是", "於是", "於是"},
    {"后面", "後面", "後面", "後面"},
    {"皇后", "皇后", "皇后", "皇后"},
    {"标准", "標準", "標準", "標準"},
    {"日志", "日誌", "日誌", "日誌"},
    {"冲突", "衝突", "衝突", "衝突"},
    {"关系", "關係", "關係", "關係"},
    // The regional forms: 爲/為, 裏/裡/裏, 着/著, 臺/台.
    {"为了里面", "爲了裏面", "為了裡面", "為了裏面"},
    {"着", "着", "著", "着"},
    {"台湾", "臺灣", "臺灣", "台灣"},
    // OpenCC's own data, kept as it is: 了 becomes 瞭 in this phrase.
    {"展示了如何", "展示瞭如何", "展示瞭如何", "展示瞭如何"},
    // A replacement outside GBK (U+4C3E).
    {"鲃", "䰾", "䰾", "䰾"},
    // Phrases inside a sentence, and what is not Chinese left alone.
    {"他的头发很长，发展很快。", "他的頭髮很長，發展很快。", "他的頭髮很長，發展很快。", "他的頭髮很長，發展很快。"},
    {"abc 头发 😀 €", "abc 頭髮 😀 €", "abc 頭髮 😀 €", "abc 頭髮 😀 €"},
    {"", "", "", ""},
};

struct SimplifiedCase {
  std::string_view input, expected;
};

constexpr SimplifiedCase kTraditionalCases[] = {
    {"頭髮", "头发"}, {"發展", "发展"},     {"一隻", "一只"},         {"乾燥", "干燥"},   {"幹部", "干部"},
    {"複製", "复制"}, {"皇后", "皇后"},     {"後面", "后面"},         {"於是", "于是"},   {"瞭解", "了解"},
    {"藉口", "借口"}, {"著名的", "著名的"}, {"乾隆皇帝", "乾隆皇帝"}, {"鬆", "松"},
};

TEST(PhraseConversion, SimplifiedToTraditionalInEachStandard) {
  for (const PhraseCase& c : kSimplifiedCases) {
    EXPECT_EQ(PhraseConverter::Get(PhraseConversion::Traditional).Convert(c.input), c.s2t) << c.input;
    EXPECT_EQ(PhraseConverter::Get(PhraseConversion::Taiwan).Convert(c.input), c.s2tw) << c.input;
    EXPECT_EQ(PhraseConverter::Get(PhraseConversion::HongKong).Convert(c.input), c.s2hk) << c.input;
  }
}

TEST(PhraseConversion, TraditionalToSimplified) {
  for (const SimplifiedCase& c : kTraditionalCases)
    EXPECT_EQ(PhraseConverter::Get(PhraseConversion::Simplified).Convert(c.input), c.expected) << c.input;
}

// The shared case table carries what opencc prints for each of its texts:
// emoji, controls, line breaks and other characters opencc has no entry
// for stay as they are, in the engine as in opencc.
TEST(PhraseConversion, SharedCasesGiveWhatOpenccPrints) {
  for (const auto& c : vantrelle::test::ReadUnicodeCases(VANTRELLE_UNICODE_CASES)) {
    if (c.HasLoneSurrogate()) continue;  // not UTF-8: opencc has no result for it
    const std::string input = vantrelle::test::ToUtf8(c.text);
    const struct {
      PhraseConversion conversion;
      const char* name;
      const std::u32string& expected;
    } kRuns[] = {{PhraseConversion::Taiwan, "s2tw", c.s2tw},
                 {PhraseConversion::HongKong, "s2hk", c.s2hk},
                 {PhraseConversion::Traditional, "s2t", c.s2t},
                 {PhraseConversion::Simplified, "t2s", c.t2s}};
    for (const auto& run : kRuns)
      EXPECT_TRUE(PhraseConverter::Get(run.conversion).Convert(input) == vantrelle::test::ToUtf8(run.expected))
          << c.name << ' ' << run.name;
  }
}

TEST(PhraseConversion, IllFormedBytesStayAndStartNothing) {
  // 头 E5 A4 B4, then a stray continuation byte, then 发: two words, not one.
  const std::string text = "\xE5\xA4\xB4\x80\xE5\x8F\x91\xE5\xA4\xB4\xE5";
  EXPECT_EQ(PhraseConverter::Get(PhraseConversion::Taiwan).Convert(text), "頭\x80發頭\xE5");
}

// A text full of phrases that overlap and nest, converted whole and in
// pieces: every cut, into two pieces and into pieces of one byte, must give
// the same bytes as the whole.
std::string LongText() {
  std::string text;
  for (const PhraseCase& c : kSimplifiedCases) text += std::string(c.input) + "、";
  // Long phrases, and beginnings of long phrases that end otherwise.
  text += "中华人民共和国成立了。中华人民共和国中央人民政府。中华人民共和。头发发展发表示范围";
  text += "一只只有干燥干部复制复杂于是后面皇后皇后面\xF0\x9F\x98\x80头";
  return text;
}

std::string ConvertInPieces(const PhraseConverter& converter, std::string_view text, const std::vector<std::size_t>& cuts) {
  std::string out, pending;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t to = i < cuts.size() ? cuts[i] : text.size();
    pending.append(text.substr(from, to - from));
    const bool atEnd = i == cuts.size();
    const std::size_t used = converter.Append(pending, atEnd, out);
    EXPECT_LE(pending.size() - used, converter.MaxHeldBack());
    pending.erase(0, used);
    from = to;
  }
  EXPECT_TRUE(pending.empty());
  return out;
}

TEST(PhraseConversion, PiecesCutAnywhereGiveTheWholeResult) {
  const std::string text = LongText();
  for (const PhraseConversion conversion : {PhraseConversion::Taiwan, PhraseConversion::HongKong,
                                            PhraseConversion::Traditional, PhraseConversion::Simplified}) {
    const PhraseConverter& converter = PhraseConverter::Get(conversion);
    const std::string whole = converter.Convert(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
      ASSERT_EQ(ConvertInPieces(converter, text, {cut}), whole) << "cut at byte " << cut;
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < text.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(ConvertInPieces(converter, text, everyByte), whole);
  }
  // A phrase is taken whole even when its last character comes alone
  // (on their own, 头 is 頭 and 发 is 發).
  EXPECT_EQ(ConvertInPieces(PhraseConverter::Get(PhraseConversion::Taiwan), "头发", {3}), "頭髮");
}

// Long stretches without ASCII, where phrases fall at every place: the
// whole text converts as its sentences one by one, cut at 、, which no
// phrase holds.
TEST(PhraseConversion, LongTextsWithoutAsciiConvertAsTheirSentences) {
  const std::string_view sentences[] = {"头发发展一只只有干燥干部", "中华人民共和国中央人民政府", "复制复杂于是后面皇后",
                                        "头发", "发"};
  std::string text, expected;
  const PhraseConverter& converter = PhraseConverter::Get(PhraseConversion::Taiwan);
  for (std::size_t i = 0; i < 3000; ++i) {
    const std::string_view sentence = sentences[i * 7 % std::size(sentences)];
    text += std::string(sentence) + "、";
    expected += converter.Convert(sentence) + "、";
  }
  EXPECT_TRUE(converter.Convert(text) == expected);
  // A phrase of 14 characters that converts otherwise wherever it is cut
  // in two, at every place around the first thousand characters.
  for (std::size_t before = 400; before < 1100; ++before) {
    std::string filler;
    for (std::size_t i = 0; i < before; ++i) filler += "、";
    EXPECT_EQ(converter.Convert(filler + "先天下之忧而忧后天下之乐而乐头发"), filler + converter.Convert("先天下之忧而忧后天下之乐而乐头发"))
        << before << " characters before";
  }
}

TEST(PhraseConversion, AnUnfinishedTextHoldsBackOnlyWhatAPhraseCouldContinue) {
  const PhraseConverter& converter = PhraseConverter::Get(PhraseConversion::Taiwan);
  std::string out;
  // 头 starts phrases (头发): it waits. A comma starts none.
  EXPECT_EQ(converter.Append("他的头", false, out), std::string_view("他的").size());
  EXPECT_EQ(out, "他的");
  out.clear();
  EXPECT_EQ(converter.Append("他的头，", false, out), std::string_view("他的头，").size());
  EXPECT_EQ(out, "他的頭，");
  out.clear();
  // A character cut inside its bytes waits too, unless the text has ended.
  EXPECT_EQ(converter.Append("。\xE7\x9A", false, out), 3u);
  EXPECT_EQ(converter.Append("\xE7\x9A", true, out), 2u);
  EXPECT_EQ(out, "。\xE7\x9A");
}

// The converter sizes its tables from the shape the generator writes beside
// each phrase table; a shape that counted too few would leave them overfull.
// Counted here afresh from the text, by the beginnings themselves.
TEST(PhraseTables, ShapeIsWhatTheTextHolds) {
  namespace data = vantrelle::phrase_data;
  const struct {
    std::string_view name, text;
    data::PhraseTableShape shape;
  } tables[] = {
      {"STPhrases", data::kSimplifiedToTraditionalPhrases, data::kSimplifiedToTraditionalShape},
      {"TSPhrases", data::kTraditionalToSimplifiedPhrases, data::kTraditionalToSimplifiedShape},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(std::string(table.name));
    std::size_t phrases = 0, keyCharacters = 0;
    std::set<std::string> starts, firstTwo, longer;
    for (std::string_view rest = table.text; !rest.empty();) {
      const std::size_t lineEnd = rest.find('\n');
      ASSERT_NE(lineEnd, std::string_view::npos) << "the last line has no end";
      const std::string_view key = rest.substr(0, std::min(lineEnd, rest.find('\t')));
      rest.remove_prefix(lineEnd + 1);
      ++phrases;
      std::size_t characters = 0;
      for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i < key.size() && (static_cast<unsigned char>(key[i]) & 0xC0) == 0x80) continue;
        // i ends a character (or the key): key[0, i) is a beginning.
        if (characters == 1) starts.emplace(key.substr(0, i));
        if (characters == 2) firstTwo.emplace(key.substr(0, i));
        if (characters >= 3) longer.emplace(key.substr(0, i));
        if (i < key.size()) ++characters;
      }
      keyCharacters += characters;
    }
    EXPECT_EQ(table.shape.phrases, phrases);
    EXPECT_EQ(table.shape.starts, starts.size());
    EXPECT_EQ(table.shape.firstEdges, firstTwo.size());
    EXPECT_EQ(table.shape.deeperEdges, longer.size());
    EXPECT_EQ(table.shape.keyCharacters, keyCharacters);
  }
}

}  // namespace
