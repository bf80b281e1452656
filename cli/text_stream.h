// A text service applied to a stream that arrives in pieces of any size.
// Each piece is cut at the last character boundary it holds (a UTF-8
// sequence, a GBK pair, for decoration also a CR that may begin CR LF); the
// part before it is converted at once and the rest waits for the next piece.
// Whatever the cuts, the output is byte for byte what the whole text at once
// gives, and the memory held is one piece and a few bytes (in GBK mode also
// the first 64 KiB of the input, for the encoding hint).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding_hints.h"
#include "phrase_converter.h"
#include "text_services.h"

namespace vantrelle::cli {

// Traditional is the window's character table; Phrase the phrase-accurate
// conversion that the constructor names.
enum class Service { Martian, Traditional, Plain, Decorate, Phrase };

// Why the stream stopped, counted from the first byte of the stream: where
// the first ill-formed UTF-8 sequence starts, and that byte; or, for a
// phrase conversion in GBK, where the character starts whose result
// (`notInGbk`) GBK cannot encode.
struct InvalidUtf8 {
  std::uint64_t offset;
  unsigned char byte;
  bool readsAsGbk = false;  // the bytes from there on read as GBK (encoding_hints.h)
  char32_t notInGbk = 0;
};

class TextStream {
 public:
  // `style` is used by Service::Decorate only. In UTF-8 mode (gbk false) the
  // input is checked as it comes and the style is written in UTF-8.
  // A phrase conversion may hold back the last few characters of a piece,
  // which a longer phrase could still take, until the next piece comes. In
  // GBK mode its input is decoded, converted and encoded again: a byte
  // sequence that is no GBK character passes through as it is, and a result
  // that GBK cannot encode (鲃 is 䰾 in Traditional) stops the stream.
  TextStream(Service service, bool gbk, const NicknameStyle& style = NicknameStyleTable[0],
             phrase::PhraseConversion phrase = phrase::PhraseConversion::Taiwan);

  // Takes the next piece of input and appends to `out` the output it
  // completes. Returns false when the input is not well-formed UTF-8; then
  // nothing of this piece is appended and error() says where.
  bool Feed(std::string_view piece, std::string& out);

  // The input has ended: appends the rest of the output. False as above,
  // when the input ends inside a UTF-8 sequence.
  bool Finish(std::string& out);

  const std::optional<InvalidUtf8>& error() const { return error_; }

  // With --gbk: whether the input so far begins as plainly UTF-8.
  bool LooksLikeUtf8() const { return gbk_ && utf8Sample_.PlainlyUtf8(); }

 private:
  std::size_t BoundaryBefore(std::string_view text) const;
  // Each false with error() set when `text` is not well-formed UTF-8.
  bool Refuse(std::string_view text, std::size_t offset);
  bool Check(std::string_view text);
  // Appends the output of `text`, or nothing when it is refused.
  bool Serve(std::string_view text, std::string& out);
  void DecorateLines(std::string_view text, std::string& out);
  // Appends the phrase conversion of what of `text` is decided, and returns
  // how many bytes that is; nothing when `text` is refused.
  std::optional<std::size_t> ServePhrases(std::string_view text, bool atEnd, std::string& out);
  std::optional<std::size_t> ServeGbkPhrases(std::string_view text, bool atEnd, std::string& out);

  Service service_;
  bool gbk_;
  std::string prefix_, suffix_;  // of the decoration, in the output's encoding
  bool inLine_ = false;          // the current line's prefix has been written
  std::string pending_;          // the bytes held back from the last piece, then the piece
  std::uint64_t consumed_ = 0;   // bytes of the stream before pending_
  std::optional<InvalidUtf8> error_;
  Utf8Sample utf8Sample_;  // the first bytes of GBK input
  const phrase::PhraseConverter* phrases_ = nullptr;
  // GBK mode of a phrase conversion: the piece in UTF-8, the offset of each
  // of its characters in the piece, and the converted text.
  std::string decoded_, converted_;
  std::vector<std::uint32_t> offsets_;
};

}  // namespace vantrelle::cli
