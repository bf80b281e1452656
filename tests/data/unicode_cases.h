// Reads tests/data/unicode_cases.txt (its first lines say the format): each
// case with the results it must give. Shared by the native tests and the
// end-to-end driver, so it is plain portable C++. A table that is empty,
// truncated (no end line, or another count) or lacks an expected result is
// refused with an exception, so no reader can pass on less than the table.
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vantrelle::test {

struct UnicodeCase {
  std::string name;
  std::u32string text;  // code points; a lone surrogate stands as its own value
  // The expected results: Martian script, the Traditional character table,
  // and (cases without a line break) the text decorated in style
  // decorateStyle (1-20; 0 for a case with a line break).
  std::u32string martian, traditional, decorated;
  int decorateStyle = 0;
  // What opencc prints for the text with s2tw, s2hk, s2t and t2s: the
  // phrase conversions' results (every case without a lone surrogate).
  std::u32string s2tw, s2hk, s2t, t2s;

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

namespace detail {

// "text" or "text<TAB>xN": the text, unescaped and repeated.
inline std::u32string ReadText(const std::string& field, const std::string& name) {
  std::string text = field;
  std::size_t repeat = 1;
  if (const std::size_t second = text.find('\t'); second != std::string::npos) {
    const std::string count = text.substr(second + 1);
    if (count.size() < 2 || count[0] != 'x' || count.find_first_not_of("0123456789", 1) != std::string::npos)
      throw std::runtime_error(name + ": third column must be xN");
    repeat = std::stoul(count.substr(1));
    text.resize(second);
  }
  const std::u32string once = Unescape(DecodeUtf8(text), name);
  std::u32string out;
  for (std::size_t k = 0; k < repeat; ++k) out += once;
  return out;
}

}  // namespace detail

inline std::vector<UnicodeCase> ReadUnicodeCases(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<UnicodeCase> cases;
  std::string line;
  long long declared = -1;
  // A case with a line break is no nickname: it has no decorated result.
  const auto complete = [](const UnicodeCase& c) { return c.HasLineBreak() == (c.decorateStyle == 0); };
  struct Seen {
    bool martian = false, traditional = false;
    int phrase = 0;  // how many of the four opencc results
  };
  std::vector<Seen> seen;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (declared >= 0) throw std::runtime_error(path + ": a line after the end line: " + line);
    if (line.rfind("end\t", 0) == 0) {
      const std::string count = line.substr(4);
      if (count.empty() || count.find_first_not_of("0123456789") == 0)
        throw std::runtime_error(path + ": bad end line: " + line);
      declared = std::stoll(count);
      continue;
    }
    if (line[0] == '\t') {  // an expected result of the case above
      if (cases.empty()) throw std::runtime_error(path + ": an expected result before any case");
      UnicodeCase& c = cases.back();
      const std::size_t tab = line.find('\t', 1);
      if (tab == std::string::npos) throw std::runtime_error(c.name + ": no tab in: " + line);
      const std::string kind = line.substr(1, tab - 1);
      const std::u32string value = detail::ReadText(line.substr(tab + 1), c.name);
      if (kind == "martian") {
        c.martian = value;
        seen.back().martian = true;
      } else if (kind == "traditional") {
        c.traditional = value;
        seen.back().traditional = true;
      } else if (kind == "s2tw" || kind == "s2hk" || kind == "s2t" || kind == "t2s") {
        (kind == "s2tw" ? c.s2tw : kind == "s2hk" ? c.s2hk : kind == "s2t" ? c.s2t : c.t2s) = value;
        ++seen.back().phrase;
      } else if (kind.rfind("decorate ", 0) == 0) {
        c.decorateStyle = std::stoi(kind.substr(9));
        if (c.decorateStyle < 1 || c.decorateStyle > 20) throw std::runtime_error(c.name + ": no style " + kind);
        c.decorated = value;
      } else {
        throw std::runtime_error(c.name + ": unknown expected result " + kind);
      }
      continue;
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) throw std::runtime_error("no tab in: " + line);
    UnicodeCase c;
    c.name = line.substr(0, tab);
    c.text = detail::ReadText(line.substr(tab + 1), c.name);
    cases.push_back(std::move(c));
    seen.emplace_back();
  }
  if (declared < 0) throw std::runtime_error(path + ": no end line: the table is empty or cut short");
  if (cases.empty() || static_cast<long long>(cases.size()) != declared)
    throw std::runtime_error(path + ": " + std::to_string(cases.size()) + " cases, but the end line says " +
                             std::to_string(declared));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const int phrases = cases[k].HasLoneSurrogate() ? 0 : 4;
    if (!seen[k].martian || !seen[k].traditional || seen[k].phrase != phrases || !complete(cases[k]))
      throw std::runtime_error(path + ": " + cases[k].name + " lacks an expected result");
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
