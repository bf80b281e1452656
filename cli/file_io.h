// The companion's files: inputs read a piece at a time as the bytes arrive,
// and an output that is either standard output or a named file replaced
// whole, only once everything has been written to it.
//
// A failure throws IoFailure with a message that names the file and the
// reason, ready for standard error.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrelle::cli {

// A file name as the system takes it: UTF-16 on Windows, bytes elsewhere.
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// A file named on the command line: the system's form and a UTF-8 form for messages.
struct NamedFile {
  NativePath path;
  std::string name;
};

struct IoFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Input {
 public:
  static constexpr std::size_t kPieceSize = 1 << 17;

  // Standard input, or the named file.
  Input();
  explicit Input(const NamedFile& file);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The bytes that have arrived, up to kPieceSize; empty at the end of input.
  // Returns as soon as a read gives something, so a slow producer's bytes
  // are passed on as they come.
  std::string_view Read();

  const std::string& name() const { return name_; }

 private:
  int fd_;
  bool owned_;
  std::string name_;
  std::string buffer_;
};

class Output {
 public:
  // Standard output.
  Output();
  // A temporary file beside `file`, which Commit() renames over it. A file
  // that exists and is not a regular file (a device, a pipe) is written
  // directly instead; "-" is standard output. A file that exists but that its
  // user may not open for writing (a read-only file) is refused, as a shell's
  // redirection would refuse it, although the folder would allow the rename.
  explicit Output(const NamedFile& file);
  // Without Commit(), the temporary file is removed and `file` stays as it was.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  [[noreturn]] void Fail(int error);

  int fd_;
  std::string name_;
  NativePath target_, temporary_;  // temporary_ empty: writing in place
  bool committed_ = false;
};

}  // namespace vantrelle::cli
