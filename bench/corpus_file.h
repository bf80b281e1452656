// Reading a benchmark corpus file (scripts/make-bench-corpus.sh writes them).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace vantrelle::bench {

// The whole file; a missing corpus ends the benchmark with the way to make it.
inline std::string ReadCorpusFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s: run scripts/make-bench-corpus.sh first\n", path.c_str());
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vantrelle::bench
