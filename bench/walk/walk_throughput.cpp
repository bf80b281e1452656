// In-process throughput of the conversions, with nothing but the standard
// library, so the same program builds natively and for Windows (the 32-bit
// build is timed under Wine, where the walk it runs was chosen from the CPU).
//   walk-throughput CORPUS_DIR [PASSES]
// Prints, for each corpus and form, MB/s of input (10^6 bytes per second of
// wall time) as the median of the passes with their range.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corpus_file.h"
#include "text_services.h"
#include "text_forms.h"
#include "unicode_text.h"

namespace {

template <class Pass>
void Measure(const char* corpus, const char* form, double bytes, int passes, Pass pass) {
  pass();  // warm the tables and the caches
  std::vector<double> rates;
  for (int k = 0; k < passes; ++k) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    rates.push_back(bytes / took.count() / 1e6);
  }
  std::sort(rates.begin(), rates.end());
  std::printf("%-6s %-22s %8.0f MB/s  (%.0f-%.0f)\n", corpus, form, rates[rates.size() / 2], rates.front(),
              rates.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: walk-throughput CORPUS_DIR [PASSES]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  for (const char* name : {"mixed", "pure"}) {
    const std::string gbk = vantrelle::bench::ReadCorpusFile(dir + "/" + name + ".gbk");
    const std::string utf8 = vantrelle::bench::ReadCorpusFile(dir + "/" + name + ".utf8");
    const std::u16string utf16 = vantrelle::GbkToUtf16(gbk);
    std::string out(gbk.size(), '\0');
    std::string out8;
    out8.reserve(utf8.size() * 3 / 2 + 16);
    std::u16string out16(utf16.size(), u'\0');
    using vantrelle::Conversion;
    Measure(name, "ToMartianScriptInto", static_cast<double>(gbk.size()), passes,
            [&] { vantrelle::ToMartianScriptInto(gbk, out.data()); });
    Measure(name, "ToTraditionalInto", static_cast<double>(gbk.size()), passes,
            [&] { vantrelle::ToTraditionalInto(gbk, out.data()); });
    std::string allocated;  // each pass allocates its result afresh, as a caller would
    Measure(name, "ToTraditional", static_cast<double>(gbk.size()), passes,
            [&] { allocated = vantrelle::ToTraditional(gbk); });
    Measure(name, "UTF-8 Martian", static_cast<double>(utf8.size()), passes, [&] {
      out8.clear();
      (void)vantrelle::AppendConvertedValidUtf8(Conversion::Martian, utf8, out8);
    });
    Measure(name, "UTF-8 Traditional", static_cast<double>(utf8.size()), passes, [&] {
      out8.clear();
      (void)vantrelle::AppendConvertedValidUtf8(Conversion::Traditional, utf8, out8);
    });
    Measure(name, "UTF-16 Martian", static_cast<double>(utf16.size() * 2), passes,
            [&] { vantrelle::ConvertUtf16Into(Conversion::Martian, utf16, out16.data()); });
  }
  return 0;
}
