#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <unistd.h>
#endif

namespace vantrelle::cli {
namespace {

#ifdef _WIN32
int ReadSome(int fd, char* data, std::size_t size) { return _read(fd, data, static_cast<unsigned>(size)); }
int WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size < (1u << 30) ? size : 1u << 30));
}
int CloseFile(int fd) { return _close(fd); }
#else
ssize_t ReadSome(int fd, char* data, std::size_t size) { return ::read(fd, data, size); }
ssize_t WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int CloseFile(int fd) { return ::close(fd); }
#endif

[[noreturn]] void Throw(const std::string& name, int error) {
  throw IoFailure(name + ": " + std::strerror(error));
}

#ifdef _WIN32
// The temporary file: the target's name and a suffix that no other file has.
int CreateTemporary(const NativePath& target, NativePath& temporary) {
  static unsigned counter = 0;
  for (;;) {
    temporary = target + L".tmp-" + std::to_wstring(_getpid()) + L"-" + std::to_wstring(counter++);
    const int fd = _wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

bool IsOtherThanRegularFile(const NativePath& path, NativePath&) {
  struct _stat64 info;
  return _wstat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG;
}

// Whether the file may be opened for writing (true where it does not exist
// yet); when not, errno says why. Opening without truncating changes nothing.
bool MayBeOpenedForWriting(const NativePath& path) {
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
  if (fd < 0) return errno == ENOENT;
  _close(fd);
  return true;
}

bool Replace(const NativePath& from, const NativePath& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}
int RemoveFile(const NativePath& path) { return _wunlink(path.c_str()); }
#else
// A hidden file in the target's directory, so the rename stays on one file system.
int CreateTemporary(const NativePath& target, NativePath& temporary) {
  const std::size_t slash = target.rfind('/');
  const std::size_t base = slash == NativePath::npos ? 0 : slash + 1;
  temporary = target.substr(0, base) + "." + target.substr(base) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return fd;
  // The replacement keeps the mode of the file it replaces; a new file gets
  // the mode any new file would.
  struct stat info;
  mode_t mode;
  if (stat(target.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  return fd;
}

// Also resolves a symbolic link, so that the file it names is replaced and the link stays.
bool IsOtherThanRegularFile(const NativePath& path, NativePath& target) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (S_ISLNK(info.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
    if (stat(path.c_str(), &info) != 0) return false;
  }
  return !S_ISREG(info.st_mode);
}

// Whether the file may be opened for writing (true where it does not exist
// yet); when not, errno says why. Opening without truncating changes nothing.
bool MayBeOpenedForWriting(const NativePath& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT;
  ::close(fd);
  return true;
}

bool Replace(const NativePath& from, const NativePath& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
int RemoveFile(const NativePath& path) { return ::unlink(path.c_str()); }
#endif

}  // namespace

Input::Input() : fd_(0), owned_(false), name_("standard input") {}

Input::Input(const NamedFile& file) : owned_(true), name_(file.name) {
#ifdef _WIN32
  fd_ = _wopen(file.path.c_str(), _O_RDONLY | _O_BINARY);
#else
  fd_ = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
  if (fd_ < 0) Throw(name_, errno);
}

Input::~Input() {
  if (owned_) CloseFile(fd_);
}

std::string_view Input::Read() {
  if (buffer_.size() != kPieceSize) buffer_.resize(kPieceSize);
  for (;;) {
    const auto got = ReadSome(fd_, buffer_.data(), buffer_.size());
    if (got >= 0) return std::string_view(buffer_.data(), static_cast<std::size_t>(got));
    if (errno != EINTR) Throw(name_, errno);
  }
}

Output::Output() : fd_(1), name_("standard output") {}

Output::Output(const NamedFile& file) : name_(file.name), target_(file.path) {
  if (file.name == "-") {
    fd_ = 1;
    name_ = "standard output";
    return;
  }
  if (IsOtherThanRegularFile(file.path, target_)) {
#ifdef _WIN32
    fd_ = _wopen(target_.c_str(), _O_WRONLY | _O_BINARY);
#else
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
#endif
    if (fd_ < 0) Throw(name_, errno);
    return;
  }
  if (!MayBeOpenedForWriting(target_)) Throw(name_, errno);
  fd_ = CreateTemporary(target_, temporary_);
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    Throw(name_, error);
  }
}

Output::~Output() {
  if (committed_ || fd_ == 1) return;
  CloseFile(fd_);
  if (!temporary_.empty()) RemoveFile(temporary_);
}

void Output::Fail(int error) { Throw(name_, error); }

void Output::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto wrote = WriteSome(fd_, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (wrote == 0) Fail(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void Output::Commit() {
  if (fd_ == 1) {
    committed_ = true;
    return;
  }
  // A full disk may only show when the file is closed (network file systems).
  if (CloseFile(fd_) != 0) {
    const int error = errno;
    fd_ = -1;
    if (!temporary_.empty()) RemoveFile(temporary_);
    committed_ = true;
    Fail(error);
  }
  committed_ = true;
  if (temporary_.empty()) return;
  if (!Replace(temporary_, target_)) {
    const int error = errno;
    RemoveFile(temporary_);
    Fail(error);
  }
}

}  // namespace vantrelle::cli
