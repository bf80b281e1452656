// vantrelle-text: the text services of Vantrelle for scripts and terminals.
// Reads the files it is given, or standard input, a piece at a time and
// writes the result as it goes; see cli/README.md and cli/manual.txt.
#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "file_io.h"
#include "help_text.h"
#include "text_services.h"
#include "text_stream.h"
#include "unicode_text.h"
#include "vantrelle_version.h"

namespace {

using namespace std::string_view_literals;
using vantrelle::NicknameStyleTable;
using vantrelle::cli::Input;
using vantrelle::cli::NamedFile;
using vantrelle::cli::Output;
using vantrelle::cli::Service;
using vantrelle::cli::TextStream;

constexpr int kExitFailure = 1;  // invalid input, a read or write failure, no memory
constexpr int kExitUsage = 2;

constexpr std::string_view kVersionText = "vantrelle-text (Vantrelle) " VANTRELLE_VERSION "\n";

// "QQ寶贝", the nickname the window's style captions show.
constexpr std::string_view kSampleNickname = "QQ\x8C\x9A\xB1\xB4"sv;

// An argument in the form the system gave it (file names) and in UTF-8.
using Argument = NamedFile;

using vantrelle::phrase::PhraseConversion;

enum class Command { Martian, Traditional, Simplified, Plain, Decorate, Styles };

struct Invocation {
  Command command = Command::Martian;
  bool gbk = false;
  // traditional: phrase by phrase in the standard of --region, or with
  // --by-character through the window's table.
  bool byCharacter = false;
  PhraseConversion phrase = PhraseConversion::Taiwan;
  std::size_t style = 0;  // 0-based row of NicknameStyleTable, for Decorate
  std::vector<Argument> files;
  std::optional<Argument> output;
};

// Ends the run with status 1 and a one-line message.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void PrintMessage(std::string_view message) {
  std::fprintf(stderr, "vantrelle-text: %.*s\n", static_cast<int>(message.size()), message.data());
}

struct UsageFailure {
  std::string message;
};

[[noreturn]] void UsageError(const std::string& message) { throw UsageFailure{message}; }

// An argument as a message quotes it: on one line, whatever it holds.
std::string Quoted(std::string_view arg) {
  std::string out = "'";
  for (const char c : arg) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return out + "'";
}

// Style numbers are plain decimal, 1 to 20; anything else is refused.
std::size_t ParseStyleNumber(std::string_view text) {
  std::size_t number = 0;
  bool valid = !text.empty();
  for (const char c : text) {
    if (c < '0' || c > '9' || number > vantrelle::kNicknameStyleCount) {
      valid = false;
      break;
    }
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  if (!valid || number < 1 || number > vantrelle::kNicknameStyleCount)
    UsageError("style must be a number from 1 to 20, not " + Quoted(text));
  return number - 1;
}

// --help and --version answer at once, wherever they stand.
struct EarlyAnswer {
  std::string_view text;
};

Invocation ParseArguments(const std::vector<Argument>& args) {
  std::vector<Argument> words;
  std::optional<Argument> output;
  bool gbk = false, byCharacter = false;
  std::optional<std::string> region;
  bool optionsEnded = false;
  auto setOutput = [&](Argument file) {
    if (output) UsageError("more than one output file");
    if (file.name.empty()) UsageError("empty output file name");
    output = std::move(file);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Argument& arg = args[i];
    const std::string_view text = arg.name;
    if (optionsEnded || text == "-" || text.empty() || text[0] != '-') {
      words.push_back(arg);
    } else if (text == "--") {
      optionsEnded = true;
    } else if (text == "--help" || text == "-h") {
      throw EarlyAnswer{vantrelle::cli::kHelpText};
    } else if (text == "--version") {
      throw EarlyAnswer{kVersionText};
    } else if (text == "--gbk") {
      gbk = true;
    } else if (text == "--by-character") {
      byCharacter = true;
    } else if (text == "--region" || text.rfind("--region=", 0) == 0) {
      if (region) UsageError("more than one --region");
      if (text == "--region" && i + 1 == args.size()) UsageError("--region: missing region (tw, hk or none)");
      region = text == "--region" ? args[++i].name : std::string(text.substr(9));
    } else if (text == "-o" || text == "--output") {
      if (i + 1 == args.size()) UsageError(std::string(text) + ": missing file name");
      setOutput(args[++i]);
    } else if (text.rfind("--output=", 0) == 0 || (text.rfind("-o", 0) == 0 && text.size() > 2)) {
      // The file name is the rest of the argument, in both of its forms
      // (the option itself is ASCII, as long in either).
      const std::size_t skip = text[1] == 'o' ? 2 : 9;
      setOutput({arg.path.substr(skip), std::string(text.substr(skip))});
    } else {
      UsageError("unknown option " + Quoted(text));
    }
  }
  if (words.empty()) UsageError("missing command");

  static constexpr struct {
    std::string_view name;
    Command command;
    std::size_t operands;
    bool takesFiles;
  } kCommands[] = {
      {"martian", Command::Martian, 0, true},
      {"traditional", Command::Traditional, 0, true},
      {"simplified", Command::Simplified, 0, true},
      {"plain", Command::Plain, 0, true},
      {"decorate", Command::Decorate, 1, true},
      {"styles", Command::Styles, 0, false},
  };
  for (const auto& entry : kCommands) {
    if (entry.name != words[0].name) continue;
    if (words.size() - 1 < entry.operands) UsageError(std::string(entry.name) + ": missing style number");
    if (!entry.takesFiles && words.size() - 1 > entry.operands)
      UsageError(std::string(entry.name) + ": unexpected argument " + Quoted(words[entry.operands + 1].name));
    Invocation invocation;
    invocation.command = entry.command;
    invocation.gbk = gbk;
    if (entry.command == Command::Decorate) invocation.style = ParseStyleNumber(words[1].name);
    if ((region || byCharacter) && entry.command != Command::Traditional)
      UsageError(std::string(region ? "--region" : "--by-character") + " applies to traditional only");
    if (region && byCharacter) UsageError("--region and --by-character exclude each other");
    invocation.byCharacter = byCharacter;
    if (entry.command == Command::Simplified) invocation.phrase = PhraseConversion::Simplified;
    if (region) {
      static constexpr struct {
        std::string_view name;
        PhraseConversion conversion;
      } kRegions[] = {{"tw", PhraseConversion::Taiwan}, {"hk", PhraseConversion::HongKong}, {"none", PhraseConversion::Traditional}};
      const auto found = std::find_if(std::begin(kRegions), std::end(kRegions),
                                      [&](const auto& known) { return known.name == *region; });
      if (found == std::end(kRegions)) UsageError("region must be tw, hk or none, not " + Quoted(*region));
      invocation.phrase = found->conversion;
    }
    invocation.files.assign(words.begin() + 1 + static_cast<std::ptrdiff_t>(entry.operands), words.end());
    invocation.output = std::move(output);
    return invocation;
  }
  UsageError("unknown command " + Quoted(words[0].name));
}

std::string ListStyles(bool gbk) {
  const auto encode = [gbk](std::string_view text) {
    return gbk ? std::string(text) : vantrelle::GbkToUtf8(text);
  };
  const std::string sample = encode(kSampleNickname);
  std::string out;
  for (std::size_t row = 0; row < NicknameStyleTable.size(); ++row) {
    const std::string prefix = encode(NicknameStyleTable[row].prefix), suffix = encode(NicknameStyleTable[row].suffix);
    out += std::to_string(row + 1) + '\t' + prefix + '\t' + suffix + '\t' + prefix + sample + suffix + '\n';
  }
  return out;
}

// Streams one input through the service: each piece read is converted and
// written before the next is read.
void ServeInput(const Invocation& invocation, Input& input, Output& output, std::string& out) {
  Service service = Service::Phrase;
  if (invocation.command == Command::Martian) service = Service::Martian;
  if (invocation.command == Command::Plain) service = Service::Plain;
  if (invocation.command == Command::Decorate) service = Service::Decorate;
  if (invocation.command == Command::Traditional && invocation.byCharacter) service = Service::Traditional;
  TextStream stream(service, invocation.gbk, NicknameStyleTable[invocation.style], invocation.phrase);
  bool fine = true;
  for (std::string_view piece; fine && !(piece = input.Read()).empty();) {
    fine = stream.Feed(piece, out);
    output.Write(out);
    out.clear();
  }
  if (fine) fine = stream.Finish(out);
  output.Write(out);
  out.clear();
  if (!fine) {
    char message[160];
    if (stream.error()->notInGbk != 0) {
      std::snprintf(message, sizeof message,
                    ": the character at byte offset %llu becomes U+%04X, which GBK cannot encode"
                    " (convert UTF-8, or use --by-character)",
                    static_cast<unsigned long long>(stream.error()->offset),
                    static_cast<unsigned>(stream.error()->notInGbk));
    } else {
      std::snprintf(message, sizeof message, ": not valid UTF-8 at byte offset %llu (byte 0x%02X)",
                    static_cast<unsigned long long>(stream.error()->offset), static_cast<unsigned>(stream.error()->byte));
    }
    throw Failure(input.name() + message + (stream.error()->readsAsGbk ? "; it looks like GBK: try --gbk" : ""));
  }
  if (stream.LooksLikeUtf8()) PrintMessage(input.name() + ": warning: this looks like UTF-8, not GBK (drop --gbk)");
}

void Run(const Invocation& invocation) {
  std::optional<Output> output;
  if (invocation.output) {
    output.emplace(*invocation.output);
  } else {
    output.emplace();
  }
  if (invocation.command == Command::Styles) {
    output->Write(ListStyles(invocation.gbk));
  } else {
    std::string out;
    if (invocation.files.empty()) {
      Input input;
      ServeInput(invocation, input, *output, out);
    }
    for (const Argument& file : invocation.files) {
      std::optional<Input> input;
      if (file.name == "-") {
        input.emplace();
      } else {
        input.emplace(file);
      }
      ServeInput(invocation, *input, *output, out);
    }
  }
  output->Commit();
}

int Main(std::vector<Argument> args) {
  // Names reach messages, which stay on one line whatever a file is called.
  for (Argument& arg : args)
    for (char& c : arg.name)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
#ifdef _WIN32
  // Bytes in and out exactly: no CR LF translation, no stop at Ctrl+Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  try {
    try {
      Run(ParseArguments(args));
    } catch (const EarlyAnswer& answer) {
      Output output;
      output.Write(answer.text);
      output.Commit();
    }
    return 0;
  } catch (const UsageFailure& failure) {
    PrintMessage(failure.message + " (try 'vantrelle-text --help')");
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    // Nothing here may allocate: the message is a constant.
    std::fputs("vantrelle-text: out of memory\n", stderr);
    return kExitFailure;
  } catch (const std::exception& failure) {
    PrintMessage(failure.what());
    return kExitFailure;
  }
}

}  // namespace

#ifdef _WIN32
// The command line as UTF-16, so that file names in any script reach the
// file system intact; messages and options see UTF-8.
int wmain(int argc, wchar_t** argv) {
  std::vector<Argument> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring path = argv[i];
    std::string name(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), name.data(),
                        static_cast<int>(name.size()), nullptr, nullptr);
    args.push_back({path, name});
  }
  return Main(args);
}
#else
int main(int argc, char** argv) {
  std::vector<Argument> args;
  for (int i = 1; i < argc; ++i) args.push_back({argv[i], argv[i]});
  return Main(args);
}
#endif
