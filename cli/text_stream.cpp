#include "text_stream.h"

#include "unicode_text.h"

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

}  // namespace

TextStream::TextStream(Service service, bool gbk, const NicknameStyle& style) : service_(service), gbk_(gbk) {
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
  const std::size_t end = BoundaryBefore(text);
  const std::string_view ready = text.substr(0, end);
  if (!Serve(ready, out)) return false;
  consumed_ += end;
  // The new tail is at most four bytes.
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
  } else if (!Serve(pending_, out)) {  // a last lone GBK lead byte stands for itself
    return false;
  }
  consumed_ += pending_.size();
  pending_.clear();
  return true;
}

}  // namespace vantrelle::cli
