// Runs the real vantrelle-text binary: bytes on standard input, standard
// output and error and the exit status back. Standard input, output and
// error are files, so no pipe can fill up and stall either side.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrelle::cli::test {

struct Outcome {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out, err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh path under the test's temporary directory.
inline std::string TempPath(std::string_view what) {
  static std::atomic<int> counter{0};
  return testing::TempDir() + "vantrelle-text-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
         std::string(what);
}

struct RunOptions {
  std::string stdoutPath{};            // empty: a file of its own, read back into Outcome::out
  unsigned long addressSpaceLimit = 0;  // bytes; 0: no limit
  std::string workingDirectory{};       // empty: the test's own
  std::string binary = VANTRELLE_TEXT_BINARY;
  // Run as this user and group, with no supplementary groups (the test runs as root).
  struct User {
    uid_t uid;
    gid_t gid;
  };
  std::optional<User> user{};
};

inline Outcome RunCli(const std::vector<std::string>& args, std::string_view input = {},
                      const RunOptions& options = {}) {
  const std::string inPath = TempPath("in"), errPath = TempPath("err");
  const std::string outPath = options.stdoutPath.empty() ? TempPath("out") : options.stdoutPath;
  WriteFile(inPath, input);
  std::vector<char*> argv{const_cast<char*>(options.binary.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Outcome outcome;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(125);
    if (options.addressSpaceLimit) {
      const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(125);
    if (options.user &&
        (setgroups(0, nullptr) != 0 || setgid(options.user->gid) != 0 || setuid(options.user->uid) != 0))
      _exit(125);
    execv(options.binary.c_str(), argv.data());
    _exit(126);
  }
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  }
  if (options.stdoutPath.empty()) {
    outcome.out = ReadFile(outPath);
    unlink(outPath.c_str());
  }
  outcome.err = ReadFile(errPath);
  unlink(inPath.c_str());
  unlink(errPath.c_str());
  return outcome;
}

inline bool IsOneMessageLine(const std::string& err) {
  return err.rfind("vantrelle-text: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

}  // namespace vantrelle::cli::test
