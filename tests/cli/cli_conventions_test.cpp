// vantrelle-text and the conventions of its kind of tool: where -o writes and
// what it refuses, and the hints it gives when input comes in the other
// encoding. Real GBK text comes from the Chinese manual pages of Debian's
// manpages-zh (bench/make_corpus.py, run by the build).

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run_cli.h"
#include "text_forms.h"
#include "text_services.h"
#include "unicode_text.h"

namespace {

using namespace std::string_view_literals;
using vantrelle::cli::test::IsOneMessageLine;
using vantrelle::cli::test::Outcome;
using vantrelle::cli::test::ReadFile;
using vantrelle::cli::test::RunCli;
using vantrelle::cli::test::RunOptions;
using vantrelle::cli::test::TempPath;
using vantrelle::cli::test::WriteFile;

const std::string kChinese = "说明文字：这是一段用来转换的中文。\n";

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliOutputTarget, DashIsStandardOutputInEverySpelling) {
  const std::string dir = TempPath("dash");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string expected = vantrelle::ConvertUtf8(vantrelle::Conversion::Martian, kChinese);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"martian", "-o", "-"},
                                               {"-o-", "martian"},
                                               {"martian", "--output=-"},
                                               {"--output", "-", "martian", "-"}}) {
    const Outcome outcome = RunCli(args, kChinese, {.workingDirectory = dir});
    const std::string label = testing::PrintToString(args);
    EXPECT_EQ(outcome.status, 0) << label << ": " << outcome.err;
    EXPECT_EQ(outcome.out, expected) << label;
    EXPECT_TRUE(DirectoryEntries(dir).empty()) << label << ": a file was written";
  }
  // A file that is called "-" is still reachable by a path.
  EXPECT_EQ(RunCli({"martian", "-o", "./-"}, kChinese, {.workingDirectory = dir}).status, 0);
  EXPECT_EQ(ReadFile(dir + "/-"), expected);
  std::filesystem::remove_all(dir);
}

// A user's file that its mode makes read-only is refused, as the shell's
// redirection and sort -o refuse it, although the folder would let the
// result be renamed over it. Root may write any file, so when the test runs
// as root the companion runs as nobody, in a folder of nobody's.
TEST(CliOutputTarget, AFileItsUserMayNotWriteIsRefusedAndLeftAsItWas) {
  RunOptions options;
  uid_t owner = getuid();
  gid_t group = getgid();
  const std::string dir = TempPath("readonly");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no user nobody to drop root to";
    owner = nobody->pw_uid;
    group = nobody->pw_gid;
    options.user = RunOptions::User{owner, group};
    // nobody may not reach the build tree: a copy of the binary in the folder.
    options.binary = dir + "/vantrelle-text";
    std::filesystem::copy_file(VANTRELLE_TEXT_BINARY, options.binary);
    ASSERT_EQ(chmod(options.binary.c_str(), 0755), 0);
  }
  ASSERT_EQ(chown(dir.c_str(), owner, group), 0);
  const std::string input = dir + "/input.txt", locked = dir + "/locked.txt", open = dir + "/open.txt";
  WriteFile(input, kChinese);
  WriteFile(locked, "keep me\n");
  WriteFile(open, "replace me\n");
  for (const auto& [path, mode] : {std::pair{locked, 0444}, {open, 0644}}) {
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  struct stat before;
  ASSERT_EQ(stat(locked.c_str(), &before), 0);
  const std::vector<std::string> entries = DirectoryEntries(dir);

  for (const std::vector<std::string>& args : {std::vector<std::string>{"martian", "-o", locked, input},
                                               {"styles", "--output=" + locked},
                                               {"decorate", "3", "-o", locked, locked}}) {
    const std::string label = testing::PrintToString(args);
    const Outcome outcome = RunCli(args, "", options);
    EXPECT_EQ(outcome.status, 1) << label;
    EXPECT_TRUE(IsOneMessageLine(outcome.err)) << outcome.err;
    EXPECT_EQ(outcome.err, "vantrelle-text: " + locked + ": Permission denied\n") << label;
    EXPECT_EQ(outcome.out, "") << label;
    struct stat after;
    ASSERT_EQ(stat(locked.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(locked), "keep me\n") << label;
    EXPECT_EQ(after.st_ino, before.st_ino) << label << ": the file was replaced";
    EXPECT_EQ(after.st_mode, before.st_mode) << label;
    EXPECT_EQ(DirectoryEntries(dir), entries) << label << ": a temporary file was left";
  }

  // The same user may replace a file it may write.
  const Outcome replaced = RunCli({"martian", "-o", open, input}, "", options);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadFile(open), vantrelle::ConvertUtf8(vantrelle::Conversion::Martian, kChinese));
  std::filesystem::remove_all(dir);
}

// Real GBK text, and the same in UTF-8: the corpus of the benchmarks, one copy.
std::string RealGbkText() { return ReadFile(std::string(VANTRELLE_GBK_CORPUS) + "/mixed.gbk"); }
std::string RealUtf8Text() { return ReadFile(std::string(VANTRELLE_GBK_CORPUS) + "/mixed.utf8"); }

#define SKIP_WITHOUT_CORPUS()                                                                                \
  if (!VANTRELLE_HAVE_GBK_CORPUS)                                                                            \
  GTEST_SKIP() << "manpages-zh is not installed (scripts/install-deps.sh installs it): no real GBK text here"

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

bool HasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::size_t CharactersBeyondAscii(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }));
}

const char* const kHint = "; it looks like GBK: try --gbk";

TEST(CliEncodingHints, GbkReadAsUtf8IsRefusedWithAHintToAddGbk) {
  SKIP_WITHOUT_CORPUS();
  const std::string text = RealGbkText();
  ASSERT_GT(text.size(), 100000u) << "the GBK corpus was not built";
  // A message the user typed in Notepad and saved as ANSI, and the corpus.
  const std::string message = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\r\n";  // 你好，世界
  for (const std::string& input : {message, text.substr(0, 1 << 20), std::string("abc ") + message}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"martian"}, {"traditional"}, {"decorate", "5"}}) {
      const Outcome outcome = RunCli(args, input);
      EXPECT_EQ(outcome.status, 1);
      EXPECT_TRUE(IsOneMessageLine(outcome.err)) << outcome.err;
      EXPECT_NE(outcome.err.find(": not valid UTF-8 at byte offset "), std::string::npos) << outcome.err;
      EXPECT_NE(outcome.err.find(kHint), std::string::npos) << outcome.err;
    }
  }
}

TEST(CliEncodingHints, OtherBadInputGetsNoGbkHint) {
  static constexpr std::string_view kCases[] = {
      "\xE5\xAD"sv,                                  // UTF-8 cut short at the end
      "\xE5\xAD\x97\xE5\xAD"sv,                      // the same after a whole character
      "\xE6\x96\x87\xE5\xAD" "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"sv,  // a character cut short inside UTF-8 text
      "caf\xE9 au lait"sv,                           // Latin-1
      "\xFF\xFE" "a\0b\0\x2D\x4E\x87\x65"sv,             // UTF-16
      "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv,               // a picture
      "\xC4\xE3\xBA\xC3\0\x01\x02\x03"sv,              // binary data that begins like text
  };
  for (const std::string_view input : kCases) {
    const Outcome outcome = RunCli({"martian"}, input);
    EXPECT_EQ(outcome.status, 1) << testing::PrintToString(input);
    EXPECT_TRUE(IsOneMessageLine(outcome.err)) << outcome.err;
    EXPECT_EQ(outcome.err.find(kHint), std::string::npos) << outcome.err;
  }
}

const char* const kWarning = ": warning: this looks like UTF-8, not GBK (drop --gbk)\n";

// --gbk on UTF-8 converts the bytes as GBK all the same, with a warning.
TEST(CliEncodingHints, Utf8ReadWithGbkGetsAWarningAndTheSameOutput) {
  SKIP_WITHOUT_CORPUS();
  const std::string utf8 = RealUtf8Text();
  ASSERT_GT(utf8.size(), 100000u) << "the UTF-8 corpus was not built";
  std::vector<std::string> inputs{utf8.substr(0, vantrelle::CompleteUtf8Prefix(utf8.substr(0, 1 << 20))),
                                  "说明：" + kChinese};
  // Ordinary sentences, each alone.
  for (const std::string& line : Lines(utf8))
    if (CharactersBeyondAscii(line) >= 16 && inputs.size() < 40) inputs.push_back(line);
  for (const std::string& input : inputs) {
    const Outcome outcome = RunCli({"--gbk", "martian"}, input);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "vantrelle-text: standard input" + std::string(kWarning)) << input.substr(0, 200);
    EXPECT_TRUE(outcome.out == vantrelle::ToMartianScript(input));
  }
  const std::string file = TempPath("utf8.txt");
  WriteFile(file, inputs[1]);
  EXPECT_EQ(RunCli({"--gbk", "traditional", file}).err, "vantrelle-text: " + file + kWarning);
  unlink(file.c_str());
}

// Short runs of GBK characters are now and then well-formed UTF-8 as well;
// the corpus's lines that are, alone and with their neighbours, and the
// corpus itself, must never draw the warning.
TEST(CliEncodingHints, RealGbkTextNeverDrawsTheUtf8Warning) {
  SKIP_WITHOUT_CORPUS();
  const std::string text = RealGbkText();
  ASSERT_GT(text.size(), 100000u) << "the GBK corpus was not built";
  const std::vector<std::string> lines = Lines(text);
  std::vector<std::string> inputs{text.substr(0, 1 << 20)};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::size_t count = 1; count <= 3 && i + count <= lines.size(); ++count) {
      std::string joined;
      for (std::size_t k = i; k < i + count; ++k) joined += lines[k];
      if (HasHighByte(joined) && !vantrelle::FindInvalidUtf8(joined)) inputs.push_back(joined);
    }
  }
  ASSERT_GT(inputs.size(), 50u) << "the corpus has fewer GBK lines that read as UTF-8 than it had";
  for (const std::string& input : inputs) {
    const Outcome outcome = RunCli({"--gbk", "martian"}, input);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "") << vantrelle::GbkToUtf8(input.substr(0, 200));
    EXPECT_TRUE(outcome.out == vantrelle::ToMartianScript(input));
  }
}

}  // namespace
