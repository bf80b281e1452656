// Reads tests/data/unicode_cases.txt (its first lines say the format). Shared
// by the native tests and the end-to-end driver, so it is plain portable C++.
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrelle::test {

struct UnicodeCase {
  std::string name;
  std::u32string text;  // code points; a lone surrogate stands as its own value

  bool HasLoneSurrogate() const {
    for (char32_t c : text)
      if (c >= 0xD800 && c <= 0xDFFF) return true;
    return false;
  }
  bool HasLineBreak() const { return text.find_first_of(U"\r\n") != std::u32string::npos; }
};

namespace detail {

// The code points of a UTF-8 string that is known to be well-formed (the
// case file is ours).
inline std::u32string DecodeUtf8(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += code;
    i += length;
  }
  return out;
}

inline std::u32string Unescape(const std::u32string& text, const std::string& name) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) throw std::runtime_error(name + ": a backslash ends the text");
    switch (text[i]) {
      case U'n': out += U'\n'; break;
      case U'r': out += U'\r'; break;
      case U't': out += U'\t'; break;
      case U'\\': out += U'\\'; break;
      case U'u': {
        const std::size_t close = text.find(U'}', i);
        if (i + 1 >= text.size() || text[i + 1] != U'{' || close == std::u32string::npos)
          throw std::runtime_error(name + ": \\u needs {hex}");
        char32_t code = 0;
        for (std::size_t k = i + 2; k < close; ++k) {
          const char32_t d = text[k];
          const int digit = d >= U'0' && d <= U'9' ? static_cast<int>(d - U'0')
                            : d >= U'A' && d <= U'F' ? static_cast<int>(d - U'A' + 10)
                            : d >= U'a' && d <= U'f' ? static_cast<int>(d - U'a' + 10)
                                                     : -1;
          if (digit < 0) throw std::runtime_error(name + ": bad hex digit in \\u{}");
          code = code * 16 + static_cast<char32_t>(digit);
        }
        if (close == i + 2 || code > 0x10FFFF) throw std::runtime_error(name + ": bad code point in \\u{}");
        out += code;
        i = close;
        break;
      }
      default: throw std::runtime_error(name + ": unknown escape");
    }
  }
  return out;
}

}  // namespace detail

inline std::vector<UnicodeCase> ReadUnicodeCases(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<UnicodeCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) throw std::runtime_error("no tab in: " + line);
    UnicodeCase c;
    c.name = line.substr(0, tab);
    std::string text = line.substr(tab + 1);
    std::size_t repeat = 1;
    if (const std::size_t second = text.find('\t'); second != std::string::npos) {
      const std::string count = text.substr(second + 1);
      if (count.size() < 2 || count[0] != 'x') throw std::runtime_error(c.name + ": third column must be xN");
      repeat = std::stoul(count.substr(1));
      text.resize(second);
    }
    const std::u32string once = detail::Unescape(detail::DecodeUtf8(text), c.name);
    for (std::size_t k = 0; k < repeat; ++k) c.text += once;
    cases.push_back(std::move(c));
  }
  return cases;
}

// UTF-16 as the window holds it: a lone surrogate is one unit of itself.
inline std::u16string ToUtf16(const std::u32string& text) {
  std::u16string out;
  for (char32_t c : text) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// UTF-8; only for texts without a lone surrogate.
inline std::string ToUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace vantrelle::test
