// vantrelle-text as a stream: input cut anywhere gives the same output,
// output leaves while input is still coming, files and -o, and failures
// (bad input, a full disk, no memory) that leave a correct beginning of the
// output behind.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "run_cli.h"
#include "text_services.h"
#include "text_stream.h"
#include "text_forms.h"
#include "unicode_text.h"
#include "utf8_cases.h"

namespace vantrelle::cli {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::IsOneMessageLine;
using test::Outcome;
using test::ReadFile;
using test::RunCli;
using test::TempPath;
using test::WriteFile;
using vantrelle::phrase::PhraseConversion;
using vantrelle::phrase::PhraseConverter;

bool IsPrefixOf(std::string_view prefix, std::string_view text) { return text.substr(0, prefix.size()) == prefix; }

std::string Printable(std::string_view bytes) { return testing::PrintToString(std::string(bytes.substr(0, 24))); }

struct Mode {
  Service service;
  bool gbk;
  const char* label;
  PhraseConversion phrase = PhraseConversion::Taiwan;
};
constexpr Mode kModes[] = {
    {Service::Martian, false, "martian"},
    {Service::Traditional, false, "traditional --by-character"},
    {Service::Decorate, false, "decorate"},
    {Service::Martian, true, "--gbk martian"},
    {Service::Traditional, true, "--gbk traditional --by-character"},
    {Service::Decorate, true, "--gbk decorate"},
    {Service::Plain, false, "plain"},
    {Service::Plain, true, "--gbk plain"},
    // Phrase conversions in GBK have tests of their own below.
    {Service::Phrase, false, "traditional"},
    {Service::Phrase, false, "simplified", PhraseConversion::Simplified},
};
const NicknameStyle& kStyle = NicknameStyleTable[7];  // ╭＂ … .╮: multi-byte on both sides

// The output of the whole input given at once, from the services directly
// (decoration: from one piece, whose framing the contract tests check).
std::string WholeOutput(const Mode& mode, std::string_view input) {
  if (mode.service == Service::Phrase) return PhraseConverter::Get(mode.phrase).Convert(input);
  if (mode.service == Service::Plain) {
    if (mode.gbk) return FromMartianScript(input);
    std::string out;
    AppendFromMartianValidUtf8(input, out);  // whole outputs are taken of well-formed input only
    return out;
  }
  if (mode.service != Service::Decorate) {
    const bool martian = mode.service == Service::Martian;
    if (mode.gbk) return martian ? ToMartianScript(input) : ToTraditional(input);
    return ConvertUtf8(martian ? Conversion::Martian : Conversion::Traditional, input);
  }
  TextStream stream(mode.service, mode.gbk, kStyle, mode.phrase);
  std::string out;
  EXPECT_TRUE(stream.Feed(input, out) && stream.Finish(out));
  return out;
}

// Feeds `input` cut at `cuts` (ascending offsets); false at the first refusal.
bool FeedInPieces(TextStream& stream, std::string_view input, const std::vector<std::size_t>& cuts, std::string& out) {
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    if (!stream.Feed(input.substr(from, cut - from), out)) return false;
    from = cut;
  }
  return stream.Feed(input.substr(from), out) && stream.Finish(out);
}

// Every two-byte GBK character once, in code order.
std::string AllGbkCharacters() {
  std::string gbk;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (DecodeGbkChar(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)))
        gbk += {static_cast<char>(lead), static_cast<char>(trail)};
  return gbk;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 random(seed);
  for (auto& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Small texts are cut at every one and every two places; large ones at random places.
std::vector<std::vector<std::size_t>> CutsFor(std::size_t size, unsigned seed) {
  std::vector<std::vector<std::size_t>> all;
  if (size <= 40) {
    for (std::size_t a = 0; a <= size; ++a) {
      all.push_back({a});
      for (std::size_t b = a; b <= size; ++b) all.push_back({a, b});
    }
    return all;
  }
  std::mt19937 random(seed);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; (at += 1 + random() % (round == 0 ? 3 : 4097)) < size;) cuts.push_back(at);
    all.push_back(cuts);
  }
  return all;
}

TEST(TextStream, InputCutAnywhereGivesTheWholeOutput) {
  const std::string all = AllGbkCharacters();
  const std::string utf8Inputs[] = {
      "QQ寶贝😀字\r\n国€a\r"s,
      "\r\n\r\r\n\n字"s,
      "我们的国家\xEF\xBB\xBF\U0010FFFF龟"s,
      GbkToUtf8(all) + "\r\nend"s,
      "他的头发很长，发展很快。中华人民共和国成立。頭髮發展一隻幹部後面皇后"s,
  };
  const std::string gbkInputs[] = {
      "\x81\x40\xD7\xD6" "a\x81"s,
      "\xD7\xD6\r\n\x81\n\xFF\xFF\xFF\r"s,
      "x"s + all,
      RandomBytes(200000, 7),
  };
  for (const Mode& mode : kModes) {
    for (const std::string& input : mode.gbk ? std::span<const std::string>(gbkInputs) : std::span<const std::string>(utf8Inputs)) {
      const std::string whole = WholeOutput(mode, input);
      for (const auto& cuts : CutsFor(input.size(), 11)) {
        TextStream stream(mode.service, mode.gbk, kStyle, mode.phrase);
        std::string out;
        ASSERT_TRUE(FeedInPieces(stream, input, cuts, out)) << mode.label << ": " << Printable(input);
        ASSERT_TRUE(out == whole) << mode.label << ": " << Printable(input) << " cut at " << testing::PrintToString(cuts);
      }
    }
  }
}

TEST(TextStream, InvalidUtf8IsFoundWhereverTheCutsFall) {
  for (const Mode& mode : kModes) {
    if (mode.gbk) continue;
    for (const auto& c : vantrelle::test::kInvalidUtf8Cases) {
      for (const std::string& lead : {""s, "字字字"s}) {
        const std::string input = lead + std::string(c.bytes);
        const std::string valid = WholeOutput(mode, input.substr(0, lead.size() + c.offset));
        for (const auto& cuts : CutsFor(input.size(), 3)) {
          TextStream stream(mode.service, mode.gbk, kStyle, mode.phrase);
          std::string out;
          EXPECT_FALSE(FeedInPieces(stream, input, cuts, out)) << mode.label << ", " << c.what;
          ASSERT_TRUE(stream.error().has_value());
          EXPECT_EQ(stream.error()->offset, lead.size() + c.offset) << mode.label << ", " << c.what;
          EXPECT_EQ(stream.error()->byte, static_cast<unsigned char>(input[lead.size() + c.offset]));
          EXPECT_TRUE(IsPrefixOf(out, valid)) << mode.label << ", " << c.what << ": " << Printable(out);
        }
      }
    }
  }
}

// A phrase conversion in GBK, cut anywhere: 头发 is 頭髮 and 一只干部 一隻幹部
// (as opencc -c s2tw.json converts them), byte sequences that are no GBK
// character pass through (0x81 0x30, 0xFF 'b', a lone lead at the end), and
// a result that GBK cannot encode (鲃 is U+4C3E) stops the stream at the
// offset of its input character.
TEST(TextStream, GbkPhrasesWhereverTheCutsFall) {
  const std::string input = "\xCD\xB7\xB7\xA2\x81\x30\xD2\xBB\xD6\xBB\xB8\xC9\xB2\xBF\xFF" "b\xCD\xB7\x81"s;
  const std::string expected = "\xEE\x5E\xF3\x8C\x81\x30\xD2\xBB\xEB\x62\x8E\xD6\xB2\xBF\xFF" "b\xEE\x5E\x81"s;
  for (const auto& cuts : CutsFor(input.size(), 5)) {
    TextStream stream(Service::Phrase, true);
    std::string out;
    ASSERT_TRUE(FeedInPieces(stream, input, cuts, out)) << testing::PrintToString(cuts);
    ASSERT_EQ(out, expected) << testing::PrintToString(cuts);
  }
  const std::string refused = "\xCD\xB7\xB7\xA2\xF7\x84\xCD\xB7"s;  // 头发鲃头
  for (const auto& cuts : CutsFor(refused.size(), 5)) {
    TextStream stream(Service::Phrase, true);
    std::string out;
    EXPECT_FALSE(FeedInPieces(stream, refused, cuts, out));
    ASSERT_TRUE(stream.error().has_value());
    EXPECT_EQ(stream.error()->offset, 4u) << testing::PrintToString(cuts);
    EXPECT_EQ(stream.error()->notInGbk, U'\x4C3E');
    EXPECT_TRUE(IsPrefixOf(out, "\xEE\x5E\xF3\x8C")) << Printable(out);
  }
}

// A producer that writes a piece, then waits until the companion has
// answered it, proves that output leaves before the input has ended.
class Companion {
 public:
  explicit Companion(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      std::vector<char*> argv{const_cast<char*>(VANTRELLE_TEXT_BINARY)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(VANTRELLE_TEXT_BINARY, argv.data());
      _exit(126);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~Companion() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Send(std::string_view bytes) { ASSERT_EQ(write(toChild_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  // Reads until `expected` more bytes have come, or a generous deadline passes.
  std::string Receive(std::size_t expected) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    while (got.size() < expected && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fromChild_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      const ssize_t n = read(fromChild_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  int Close() {
    close(toChild_);
    toChild_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
};

TEST(CliStream, OutputLeavesBeforeTheInputEnds) {
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    std::vector<std::string> pieces;  // each answered before the next is sent
  };
  const Case kCases[] = {
      {{"decorate", "8"}, kModes[2], {"QQ寶贝\n", "字\r\n", "\n"}},
      {{"--gbk", "decorate", "8"}, kModes[5], {"\xD7\xD6\n", "a\r\n"}},
      {{"martian"}, kModes[0], {"我们的国家", "龟字他它新叶"}},
      {{"--gbk", "traditional", "--by-character"}, kModes[4], {"\xB9\xFA\xB6\xD4", "\xB8\xC9\xC0\xEF"}},
  };
  for (const auto& c : kCases) {
    Companion companion(c.args);
    for (const std::string& piece : c.pieces) {
      companion.Send(piece);
      const std::string expected = WholeOutput(c.mode, piece);
      EXPECT_EQ(companion.Receive(expected.size()), expected) << c.mode.label << ": " << Printable(piece);
    }
    EXPECT_EQ(companion.Close(), 0) << c.mode.label;
  }
}

TEST(CliStream, ACharacterSplitBetweenWritesIsConvertedWhole) {
  // The first write ends inside a character; nothing of it may come out
  // until the rest arrives.
  const std::string gbk = "\xB9\xFA\xB6\xD4"s, utf8 = "国对"s;
  Companion gbkCompanion({"--gbk", "martian"});
  gbkCompanion.Send(gbk.substr(0, 3));
  EXPECT_EQ(gbkCompanion.Receive(2), ToMartianScript(gbk).substr(0, 2));
  gbkCompanion.Send(gbk.substr(3));
  EXPECT_EQ(gbkCompanion.Receive(2), ToMartianScript(gbk).substr(2));
  EXPECT_EQ(gbkCompanion.Close(), 0);

  Companion utf8Companion({"martian"});
  const std::string converted = ConvertUtf8(Conversion::Martian, utf8);
  utf8Companion.Send(utf8.substr(0, 4));
  EXPECT_EQ(utf8Companion.Receive(3), converted.substr(0, 3));
  utf8Companion.Send(utf8.substr(4));
  EXPECT_EQ(utf8Companion.Receive(3), converted.substr(3));
  EXPECT_EQ(utf8Companion.Close(), 0);
}

TEST(CliStream, InvalidUtf8AfterManyPiecesLeavesACorrectBeginning) {
  const std::string valid = GbkToUtf8(AllGbkCharacters()) + GbkToUtf8(AllGbkCharacters());  // about 130 KB
  for (const char* command : {"martian", "traditional"}) {
    const Outcome outcome = RunCli({command}, valid + "\xC0\xAF" + valid);
    EXPECT_EQ(outcome.status, 1) << command;
    EXPECT_NE(outcome.err.find("standard input: not valid UTF-8 at byte offset " + std::to_string(valid.size()) + " "),
              std::string::npos)
        << outcome.err;
    const Outcome whole = RunCli({command}, valid);
    EXPECT_TRUE(IsPrefixOf(outcome.out, whole.out)) << command;
  }
}

// Files on the command line: each is a text of its own, '-' is standard input.
TEST(CliFiles, EachFileIsConvertedAsIfGivenAlone) {
  const std::string a = TempPath("a"), b = TempPath("b");
  WriteFile(a, "line a");  // no final LF: the next file still starts a line
  WriteFile(b, "\xE5\xAD");   // a truncated character at the end of a file
  WriteFile(b + "ok", "字\r\n");
  const auto& row = NicknameStyleTable[0];
  const std::string prefix = GbkToUtf8(row.prefix), suffix = GbkToUtf8(row.suffix);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
  };
  const Case kCases[] = {
      {{"decorate", "1", a, b + "ok"}, "", 0, prefix + "line a" + suffix + prefix + "字" + suffix + "\r\n"},
      {{"decorate", "1", a, "-", a}, "stdin\n", 0,
       prefix + "line a" + suffix + prefix + "stdin" + suffix + "\n" + prefix + "line a" + suffix},
      {{"decorate", "1", "--", a}, "", 0, prefix + "line a" + suffix},
      {{"martian", a, b}, "", 1, "line a"},  // b ends inside a character
  };
  for (const auto& c : kCases) {
    const Outcome outcome = RunCli(c.args, c.input);
    const std::string label = testing::PrintToString(c.args);
    EXPECT_EQ(outcome.status, c.status) << label << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << label;
  }
  EXPECT_EQ(RunCli({"martian", a, b}).err, "vantrelle-text: " + b + ": not valid UTF-8 at byte offset 0 (byte 0xE5)\n");
  for (const auto& path : {a, b, b + "ok"}) unlink(path.c_str());
}

TEST(CliFiles, UnreadableFilesAreNamedWithTheReason) {
  const std::string a = TempPath("a"), missing = TempPath("missing"), dir = TempPath("dir");
  WriteFile(a, "abc");
  mkdir(dir.c_str(), 0700);
  struct Case {
    std::vector<std::string> args;
    std::string message;
    std::string out;  // what the files before the failing one gave
  };
  const Case kCases[] = {
      {{"martian", missing}, missing + ": No such file or directory", ""},
      {{"martian", a, missing, a}, missing + ": No such file or directory", "abc"},
      {{"martian", missing + "\nline"}, missing + "?line: No such file or directory", ""},  // still one line
      {{"traditional", dir}, dir + ": Is a directory", ""},
      {{"decorate", "1", "-o", dir, a}, dir + ": ", ""},  // cannot replace a directory
      {{"martian", "-o", missing + "/sub/out", a}, missing + "/sub/out: No such file or directory", ""},
  };
  for (const auto& c : kCases) {
    const Outcome outcome = RunCli(c.args);
    const std::string label = testing::PrintToString(c.args);
    EXPECT_EQ(outcome.status, 1) << label;
    EXPECT_TRUE(IsOneMessageLine(outcome.err)) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("vantrelle-text: " + c.message, 0), 0u) << label << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << label;
  }
  rmdir(dir.c_str());
  unlink(a.c_str());
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliOutputFile, ReplacesTheFileOnlyWhenEverythingIsWritten) {
  const std::string dir = TempPath("outdir");
  mkdir(dir.c_str(), 0700);
  const std::string target = dir + "/result.txt", input = dir + "/input.txt";
  const std::string big = GbkToUtf8(AllGbkCharacters());
  WriteFile(input, big);
  const std::string converted = PhraseConverter::Get(PhraseConversion::Taiwan).Convert(big);

  // Written whole, standard output left empty, in every spelling of the option.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"traditional", "-o", target, input},
                                               {"-o" + target, "traditional", input},
                                               {"traditional", "--output=" + target, input},
                                               {"traditional", "--output", target, "-"}}) {
    unlink(target.c_str());
    const Outcome outcome = RunCli(args, big);
    EXPECT_EQ(outcome.status, 0) << testing::PrintToString(args) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(ReadFile(target) == converted) << testing::PrintToString(args);
  }

  // A failure part way leaves the old file as it was, and no temporary file.
  WriteFile(target, "old");
  chmod(target.c_str(), 0640);
  Outcome failed = RunCli({"traditional", "-o", target, input, "-"}, "\xFF");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"input.txt", "result.txt"}));

  // A replaced file keeps its mode; the input may be the output.
  EXPECT_EQ(RunCli({"traditional", "-o", target, target}).status, 0);
  EXPECT_EQ(ReadFile(target), "old");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(RunCli({"martian", "-o", input, input}).status, 0);
  EXPECT_TRUE(ReadFile(input) == ConvertUtf8(Conversion::Martian, big));

  // Through a symbolic link the file it names is replaced and the link stays.
  const std::string link = dir + "/link";
  ASSERT_EQ(symlink("result.txt", link.c_str()), 0);
  EXPECT_EQ(RunCli({"styles", "-o", link}).status, 0);
  EXPECT_EQ(ReadFile(target), RunCli({"styles"}).out);
  struct stat linkInfo;
  ASSERT_EQ(lstat(link.c_str(), &linkInfo), 0);
  EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));

  std::filesystem::remove_all(dir);
}

// A device (here a full disk) is written directly, not replaced.
TEST(CliFullDisk, EveryWayOfWritingReportsTheFailure) {
  const std::vector<std::string> kCases[] = {
      {"--help"}, {"--version"}, {"styles"}, {"martian"}, {"--gbk", "traditional"}, {"decorate", "3"},
  };
  for (const auto& args : kCases) {
    const std::string label = testing::PrintToString(args);
    const Outcome toStdout = RunCli(args, "字\n", {.stdoutPath = "/dev/full"});
    EXPECT_EQ(toStdout.status, 1) << label;
    EXPECT_EQ(toStdout.err, "vantrelle-text: standard output: No space left on device\n") << label;
    std::vector<std::string> named = args;
    named.insert(named.end(), {"-o", "/dev/full"});
    if (args[0].rfind("--", 0) == 0 && args[0] != "--gbk") continue;  // --help and --version print to standard output
    const Outcome toFile = RunCli(named, "字\n");
    EXPECT_EQ(toFile.status, 1) << label;
    EXPECT_EQ(toFile.err, "vantrelle-text: /dev/full: No space left on device\n") << label;
  }
}

// Out of memory is an error, not an abort: whatever the limit on the
// process's address space, it finishes or exits 1 with a message, and what
// it wrote is a correct beginning of the result.
TEST(CliMemory, RunningOutOfMemoryIsAnErrorWithACorrectBeginning) {
  const std::string input = GbkToUtf8(AllGbkCharacters()) + "\n";
  std::string big;
  while (big.size() < (4u << 20)) big += input;
  const std::string whole = RunCli({"decorate", "5"}, big).out;
  const std::string wholeMartian = RunCli({"martian"}, big).out;

  // The least address space the program starts in, to the next 64 KiB.
  unsigned long low = 1 << 20, high = 256ul << 20;
  ASSERT_EQ(RunCli({"--version"}, "", {.stdoutPath = {}, .addressSpaceLimit = high}).status, 0);
  while (high - low > (64 << 10)) {
    const unsigned long middle = (low + high) / 2;
    (RunCli({"--version"}, "", {.stdoutPath = {}, .addressSpaceLimit = middle}).status == 0 ? high : low) = middle;
  }
  bool sawOutOfMemory = false;
  for (unsigned long limit = high; limit < high + (6ul << 20); limit += 192 << 10) {
    for (const auto& [command, expected] : {std::pair{"decorate", &whole}, std::pair{"martian", &wholeMartian}}) {
      std::vector<std::string> args{command};
      if (args[0] == "decorate") args.push_back("5");
      const Outcome outcome = RunCli(args, big, {.stdoutPath = {}, .addressSpaceLimit = limit});
      const std::string label = std::string(command) + " in " + std::to_string(limit >> 10) + " KiB";
      if (outcome.status == 1) {
        EXPECT_EQ(outcome.err, "vantrelle-text: out of memory\n") << label;
        sawOutOfMemory = true;
        EXPECT_TRUE(IsPrefixOf(outcome.out, *expected)) << label;
      } else {
        EXPECT_EQ(outcome.status, 0) << label << ": " << outcome.err;
        EXPECT_TRUE(outcome.out == *expected) << label;
      }
    }
  }
  // Else the limits above never pinched and the test proved nothing.
  EXPECT_TRUE(sawOutOfMemory);
}

}  // namespace
}  // namespace vantrelle::cli
