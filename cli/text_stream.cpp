#include "text_stream.h"

#include "unicode_text.h"
#include "utf8_bytes.h"

namespace vantrelle::cli {
namespace {

constexpr bool IsHigh(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// The end of the last complete GBK character of `text`, which starts on a
// character boundary. The position after a byte below 0x80 is always a
// boundary (that byte is a character or the trail of one), and from there on
// the high bytes pair up; so only the parity of the final run of high bytes
// matters: odd, and its last byte is a lead still waiting for its trail.
std::size_t GbkBoundary(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && IsHigh(text[text.size() - 1 - run])) ++run;
  return run % 2 ? text.size() - 1 : text.size();
}

// In GBK mode a phrase conversion works on Unicode text. A byte sequence
// that is no GBK character crosses it as a code point of the supplementary
// private use area, which GBK never gives and no table holds: U+F0000 plus
// its bytes (a lone byte, or lead << 8 | trail), and becomes those bytes again.
constexpr char32_t kUndecodedBase = 0xF0000, kUndecodedLast = 0xFFFFF;

void AppendUtf8(char32_t point, std::string& out) {
  unsigned char bytes[4];
  out.append(reinterpret_cast<const char*>(bytes), PutUtf8(point, bytes));
}

// The code point of the well-formed UTF-8 character at text[i], and its length.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  char32_t point;
  if (byte(0) < 0x80) {
    point = byte(0);
    i += 1;
  } else if (byte(0) < 0xE0) {
    point = (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
    i += 2;
  } else if (byte(0) < 0xF0) {
    point = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    i += 3;
  } else {
    point = (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 | (byte(3) & 0x3Fu);
    i += 4;
  }
  return point;
}

}  // namespace

TextStream::TextStream(Service service, bool gbk, const NicknameStyle& style, phrase::PhraseConversion phrase)
    : service_(service), gbk_(gbk) {
  if (service_ == Service::Phrase) phrases_ = &phrase::PhraseConverter::Get(phrase);
  if (service_ == Service::Decorate) {
    prefix_ = gbk ? std::string(style.prefix) : GbkToUtf8(style.prefix);
    suffix_ = gbk ? std::string(style.suffix) : GbkToUtf8(style.suffix);
  }
}

std::size_t TextStream::BoundaryBefore(std::string_view text) const {
  std::size_t end = text.size();
  if (!gbk_) {
    end = CompleteUtf8Prefix(text);
  } else if (service_ != Service::Decorate) {
    end = GbkBoundary(text);  // decoration cuts lines at LF bytes, not by the walk
  }
  // A CR may be the first half of a CR LF that loses both.
  if (service_ == Service::Decorate && end > 0 && text[end - 1] == '\r') --end;
  return end;
}

bool TextStream::Refuse(std::string_view text, std::size_t offset) {
  error_ = InvalidUtf8{consumed_ + offset, static_cast<unsigned char>(text[offset]), ReadsAsGbk(text.substr(offset))};
  return false;
}

bool TextStream::Check(std::string_view text) {
  if (gbk_) return true;
  const auto offset = FindInvalidUtf8(text);
  return offset ? Refuse(text, *offset) : true;
}

bool TextStream::Serve(std::string_view text, std::string& out) {
  if (text.empty()) return true;
  if (service_ == Service::Decorate) {
    if (!Check(text)) return false;
    DecorateLines(text, out);
    return true;
  }
  if (gbk_) {  // GBK in, GBK out of the same length
    const std::size_t start = out.size();
    out.resize(start + text.size());
    (service_ == Service::Martian ? ToMartianScriptInto
     : service_ == Service::Plain ? FromMartianScriptInto
                                  : ToTraditionalInto)(text, out.data() + start);
    return true;
  }
  // UTF-8 is checked by the conversion as it walks, in the same pass.
  const std::size_t start = out.size();
  const auto offset =
      service_ == Service::Plain
          ? AppendFromMartianValidUtf8(text, out)
          : AppendConvertedValidUtf8(service_ == Service::Martian ? Conversion::Martian : Conversion::Traditional,
                                     text, out);
  if (!offset) return true;
  out.resize(start);  // nothing of a refused piece goes out
  return Refuse(text, *offset);
}

std::optional<std::size_t> TextStream::ServePhrases(std::string_view text, bool atEnd, std::string& out) {
  if (gbk_) return ServeGbkPhrases(text, atEnd, out);
  if (!Check(text)) return std::nullopt;
  return phrases_->Append(text, atEnd, out);
}

std::optional<std::size_t> TextStream::ServeGbkPhrases(std::string_view text, bool atEnd, std::string& out) {
  decoded_.clear();
  offsets_.clear();
  for (std::size_t i = 0; i < text.size();) {
    offsets_.push_back(static_cast<std::uint32_t>(i));
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      decoded_ += static_cast<char>(lead);
      ++i;
    } else if (i + 1 < text.size()) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      const char32_t point = DecodeGbkChar(lead, trail);
      AppendUtf8(point != 0 ? point : kUndecodedBase + (lead << 8 | trail), decoded_);
      i += 2;
    } else {  // a lead byte that the input ends on
      AppendUtf8(kUndecodedBase + lead, decoded_);
      ++i;
    }
  }
  offsets_.push_back(static_cast<std::uint32_t>(text.size()));
  converted_.clear();
  const std::size_t used = phrases_->Append(decoded_, atEnd, converted_);
  // Every character has one character as its result, so the n-th character
  // of the result is that of the n-th character of the input.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < used; ++i) characters += (static_cast<unsigned char>(decoded_[i]) & 0xC0) != 0x80;
  const std::size_t start = out.size();
  std::size_t n = 0;
  for (std::size_t i = 0; i < converted_.size(); ++n) {
    const char32_t point = NextUtf8(converted_, i);
    if (point < 0x80) {
      out += static_cast<char>(point);
    } else if (point >= kUndecodedBase && point <= kUndecodedLast) {
      const char32_t bytes = point - kUndecodedBase;
      if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
      out += static_cast<char>(bytes & 0xFF);
    } else if (const std::uint16_t code = EncodeGbkChar(point)) {
      out += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    } else {
      out.resize(start);  // nothing of a refused piece goes out
      error_ = InvalidUtf8{consumed_ + offsets_[n], static_cast<unsigned char>(text[offsets_[n]]), false, point};
      return std::nullopt;
    }
  }
  return offsets_[characters];
}

// Each line loses its LF or CR LF terminator, is framed, and gets the same
// terminator back. A line may come in several pieces: its prefix goes out
// with the first, its suffix when the LF arrives.
void TextStream::DecorateLines(std::string_view text, std::string& out) {
  while (!text.empty()) {
    if (!inLine_) out += prefix_;
    inLine_ = true;
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      out += text;
      return;
    }
    const std::size_t end = lf > 0 && text[lf - 1] == '\r' ? lf - 1 : lf;
    out.append(text.substr(0, end));
    out += suffix_;
    out.append(text.substr(end, lf + 1 - end));
    inLine_ = false;
    text.remove_prefix(lf + 1);
  }
}

bool TextStream::Feed(std::string_view piece, std::string& out) {
  if (error_) return false;
  if (gbk_) utf8Sample_.Feed(piece);
  // Held-back bytes go in front of the piece; pending_ keeps its capacity,
  // so after the first piece no read allocates here.
  const bool held = !pending_.empty();
  if (held) pending_.append(piece);
  const std::string_view text = held ? std::string_view(pending_) : piece;
  std::size_t end = BoundaryBefore(text);
  const std::string_view ready = text.substr(0, end);
  if (service_ == Service::Phrase) {
    const auto taken = ServePhrases(ready, false, out);
    if (!taken) return false;
    end = *taken;
  } else if (!Serve(ready, out)) {
    return false;
  }
  consumed_ += end;
  // The new tail is at most four bytes, or for a phrase conversion the
  // beginning of a phrase and a character (PhraseConverter::MaxHeldBack).
  if (held) {
    pending_.erase(0, end);
  } else {
    pending_.assign(text.substr(end));
  }
  return true;
}

bool TextStream::Finish(std::string& out) {
  if (error_) return false;
  if (service_ == Service::Decorate) {
    if (!Check(pending_)) return false;
    // What is left is the last line, without a terminator (perhaps a lone CR).
    if (!pending_.empty() || inLine_) {
      if (!inLine_) out += prefix_;
      out += pending_;
      out += suffix_;
      inLine_ = false;
    }
  } else if (service_ == Service::Phrase) {
    if (!ServePhrases(pending_, true, out)) return false;
  } else if (!Serve(pending_, out)) {  // a last lone GBK lead byte stands for itself
    return false;
  }
  consumed_ += pending_.size();
  pending_.clear();
  return true;
}

}  // namespace vantrelle::cli
