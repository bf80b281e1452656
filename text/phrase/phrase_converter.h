// Phrase-accurate conversion between Simplified and Traditional Chinese, in
// UTF-8. One simplified character may stand for several traditional ones
// (发 is 發 in 发展 and 髮 in 头发): the word decides, so the text is cut
// into the longest phrases of a dictionary, from the left, and each phrase
// is replaced whole; a character that starts no phrase is replaced through
// the character dictionary. The dictionaries are OpenCC's (tools/data/opencc)
// and each conversion gives what OpenCC's configuration of the same name
// gives (see bench/phrase/README.md for how that was checked).
//
// The tables are built on first use of a conversion, a few milliseconds, and
// then shared and read-only: converting is safe from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantrelle::phrase {

enum class PhraseConversion : std::uint8_t {
  Traditional,  // OpenCC's own Traditional forms (its configuration s2t)
  Taiwan,       // Traditional as written in Taiwan (s2tw): 爲 is 為, 裏 is 裡
  HongKong,     // Traditional as written in Hong Kong (s2hk)
  Simplified,   // Traditional to Simplified (t2s)
};

class PhraseConverter {
 public:
  // The converter of `conversion`, built the first time it is asked for.
  static const PhraseConverter& Get(PhraseConversion conversion);

  // Appends the conversion of `text` to `out`. Every phrase and character
  // keeps its place and character count (a phrase's replacement has as many
  // characters as the phrase; a character's byte length may change, and the
  // output is at most twice as long as the input). Bytes that form no
  // well-formed UTF-8 sequence are copied as they are and start no phrase.
  //
  // With `atEnd` false, more text follows: the conversion stops before the
  // first place where the text could still continue a longer phrase, or
  // ends inside a UTF-8 sequence, and returns how many bytes it converted;
  // the caller puts the rest in front of the next text. The pieces' outputs
  // joined are then the output of the whole text, whatever the cuts. With
  // `atEnd` true it converts everything and returns text.size().
  std::size_t Append(std::string_view text, bool atEnd, std::string& out) const;

  std::string Convert(std::string_view text) const;

  // The most bytes a text held back by Append can have: the longest phrase
  // less one character, and the bytes of one unfinished character.
  std::size_t MaxHeldBack() const;

  // The replacement of one code point on its own (the character table).
  char32_t ConvertCodePoint(char32_t codePoint) const;

  struct Tables;
  explicit PhraseConverter(std::unique_ptr<const Tables> tables);
  ~PhraseConverter();

 private:
  std::unique_ptr<const Tables> tables_;
};

}  // namespace vantrelle::phrase
