// Reads tools/data/nickname_styles.txt, the data file that NicknameStyleTable
// is generated from, so the tests state the twenty styles in the same words
// as the product's source: number, prefix and suffix, as UTF-8 characters.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrelle::test {

struct StyleLine {
  int number = 0;
  std::string prefix, suffix;  // UTF-8
};

inline std::vector<StyleLine> ReadNicknameStyles(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<StyleLine> styles;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    StyleLine style;
    std::string number;
    if (!std::getline(fields, number, '\t') || !std::getline(fields, style.prefix, '\t') ||
        !std::getline(fields, style.suffix)) {
      throw std::runtime_error(path + ": malformed line: " + line);
    }
    style.number = std::stoi(number);
    styles.push_back(style);
  }
  return styles;
}

}  // namespace vantrelle::test
