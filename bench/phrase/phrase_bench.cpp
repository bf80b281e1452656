// Phrase-accurate conversion against the character table's UTF-8 path, in
// process, on one thread, on the same text in the same run: each run times
// every conversion once, in turn, and the figures are the medians over the
// runs with their range. See bench/phrase/README.md.
//
//   phrase_bench [--runs N] [CORPUS_DIR]   throughput (mixed.utf8, pure.utf8)
//   phrase_bench --first-use               the first conversion of a process, tables included
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../corpus_file.h"
#include "phrase_converter.h"
#include "unicode_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using vantrelle::phrase::PhraseConversion;
using vantrelle::phrase::PhraseConverter;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct Spread {
  double median, low, high;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

double ThreadCpuSeconds();

struct Timed {
  std::string name;
  const std::string* text;
  std::function<void(std::string_view, std::string&)> convert;
  std::vector<double> seconds, cpuSeconds;
};

double ThreadCpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall time, and the processor time of this thread, which a machine busy
// with other work does not inflate.
int FirstUse() {
  // Nothing before this has touched the tables.
  const auto start = Clock::now();
  const double cpuStart = ThreadCpuSeconds();
  const std::string out = PhraseConverter::Get(PhraseConversion::Taiwan).Convert("头发");
  const double taiwan = Seconds(start), taiwanCpu = ThreadCpuSeconds() - cpuStart;
  const auto second = Clock::now();
  const double cpuSecond = ThreadCpuSeconds();
  PhraseConverter::Get(PhraseConversion::Simplified).Convert("頭髮");
  const double simplified = Seconds(second), simplifiedCpu = ThreadCpuSeconds() - cpuSecond;
  std::printf("first use: s2tw %.2f ms wall %.2f ms cpu, then t2s %.2f ms wall %.2f ms cpu (%s)\n", taiwan * 1e3,
              taiwanCpu * 1e3, simplified * 1e3, simplifiedCpu * 1e3, out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::string dir = VANTRELLE_BENCH_CORPUS_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--first-use") return FirstUse();
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      dir = arg;
    }
  }
  const std::string mixed = vantrelle::bench::ReadCorpusFile(dir + "/mixed.utf8");
  const std::string pure = vantrelle::bench::ReadCorpusFile(dir + "/pure.utf8");
  const PhraseConverter& taiwan = PhraseConverter::Get(PhraseConversion::Taiwan);
  const PhraseConverter& simplified = PhraseConverter::Get(PhraseConversion::Simplified);
  // Traditional input for the way back: the same texts in Taiwan forms.
  const std::string mixedTraditional = taiwan.Convert(mixed), pureTraditional = taiwan.Convert(pure);

  const auto table = [](std::string_view text, std::string& out) {
    vantrelle::AppendConvertedValidUtf8(vantrelle::Conversion::Traditional, text, out);  // the companion's table path
  };
  const auto phraseWith = [](const PhraseConverter& converter) {
    return [&converter](std::string_view text, std::string& out) { converter.Append(text, true, out); };
  };
  std::vector<Timed> timed = {
      {"mixed  table (window)  ", &mixed, table, {}, {}},
      {"mixed  phrase s2tw     ", &mixed, phraseWith(taiwan), {}, {}},
      {"mixed  table, Trad. in ", &mixedTraditional, table, {}, {}},
      {"mixed  phrase t2s      ", &mixedTraditional, phraseWith(simplified), {}, {}},
      {"pure   table (window)  ", &pure, table, {}, {}},
      {"pure   phrase s2tw     ", &pure, phraseWith(taiwan), {}, {}},
      {"pure   table, Trad. in ", &pureTraditional, table, {}, {}},
      {"pure   phrase t2s      ", &pureTraditional, phraseWith(simplified), {}, {}},
  };
  std::string out;
  out.reserve(2 * std::max(mixedTraditional.size(), pureTraditional.size()));
  for (Timed& t : timed) {  // a first pass warms the caches and the output
    out.clear();
    t.convert(*t.text, out);
  }
  for (int run = 0; run < runs; ++run) {
    for (Timed& t : timed) {
      out.clear();
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuSeconds();
      t.convert(*t.text, out);
      t.seconds.push_back(Seconds(start));
      t.cpuSeconds.push_back(ThreadCpuSeconds() - cpuStart);
    }
  }
  // Wall time, and this thread's processor time, which other work on a busy
  // machine does not inflate (its caches it still may).
  for (const bool cpu : {false, true}) {
    std::printf("%d runs, %s time, medians (range); MB of UTF-8 input per second\n", runs, cpu ? "thread CPU" : "wall");
    for (const Timed& t : timed) {
      const Spread s = SpreadOf(cpu ? t.cpuSeconds : t.seconds);
      const double mb = static_cast<double>(t.text->size()) / 1e6;
      std::printf("  %s %7.1f MB in %7.1f ms (%.1f-%.1f)  %7.1f MB/s\n", t.name.c_str(), mb, s.median * 1e3,
                  s.low * 1e3, s.high * 1e3, mb / s.median);
    }
    // Each phrase conversion's time over the table's on the same text, run by run.
    std::printf("phrase time / table time on the same text, per run: median (range)\n");
    for (std::size_t i = 0; i + 1 < timed.size(); i += 2) {
      std::vector<double> ratios;
      for (int run = 0; run < runs; ++run)
        ratios.push_back(cpu ? timed[i + 1].cpuSeconds[run] / timed[i].cpuSeconds[run]
                             : timed[i + 1].seconds[run] / timed[i].seconds[run]);
      const Spread s = SpreadOf(ratios);
      std::printf("  %s/ table  %.2f (%.2f-%.2f)\n", timed[i + 1].name.c_str(), s.median, s.low, s.high);
    }
  }
  return 0;
}
