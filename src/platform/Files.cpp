#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "platform/Page.h"

namespace plat {

std::filesystem::path ProgramFolder() {
#ifdef _WIN32
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);  // a long path was cut short: ask again
  }
#else
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
#endif
}

std::filesystem::path SystemFontFolder() {
#ifdef _WIN32
  wchar_t windows[MAX_PATH];
  UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::filesystem::path(windows) / "Fonts";
#else
  return {};
#endif
}

std::string NativePath(const std::string& gamePath) {
  std::string p = gamePath;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string Printable(const std::string& text, size_t most) {
  std::string out;
  out.reserve(std::min(text.size(), most ? most + 3 : text.size()));
  for (const char c : text) {
    if (most && out.size() >= most) {
      // Not inside a character of UTF-8.
      while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
      if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
      return out + "...";
    }
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7F ? '?' : c;
  }
  return out;
}

namespace {

// Opens a file for reading: a regular one, or also a device (/dev/null as an
// empty file) unless `regularOnly`; never a FIFO, a socket or a folder.
std::FILE* OpenForReading(const std::string& path, std::string& why, bool regularOnly) {
#ifdef _WIN32
  (void)regularOnly;
  struct _stat64 st {};
  if (::_stat64(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  if ((st.st_mode & _S_IFMT) != _S_IFREG) {
    why = (st.st_mode & _S_IFMT) == _S_IFDIR ? "a folder, not a file" : "not a regular file";
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) why = std::strerror(errno);
  return f;
#else
  // Without blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !(S_ISREG(st.st_mode) || (!regularOnly && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))))) {
    ::close(fd);
    why = known && S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    errno = EINVAL;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    why = std::strerror(errno);
    ::close(fd);
  }
  return f;
#endif
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, std::string& why) { return OpenForReading(path, why, true); }

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why, bool regularOnly) {
  std::string reason;
  std::FILE* f = OpenForReading(path, reason, regularOnly);
  if (!f) {
    if (why) *why = reason;
    return false;
  }
  out.clear();
  // One allocation for a file of known size; the loop still decides the end.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0 && size_t(size) <= limit) out.reserve(size_t(size));
    std::rewind(f);
  }
  uint8_t buf[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > limit) {
      ok = false;
      if (why) *why = "over " + std::to_string(limit / 1024) + " KiB, too large";
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  if (std::ferror(f)) {
    ok = false;
    if (why) *why = std::strerror(errno);
  }
  std::fclose(f);
  return ok;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why) {
  return ReadFile(path, out, limit, why, false);
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why) {
  return ReadFile(path, out, limit, why, true);
}

namespace {

struct FolderRule {
  const char* variable;   // the folder itself
  const char* home;       // else this one ...
  const char* underHome;  // ... with this below it
};

FolderRule RuleOf(FolderCustom custom, UserFolderKind kind) {
  const bool config = kind == UserFolderKind::Config;
  if (custom == FolderCustom::Windows)
    return config ? FolderRule{"APPDATA", "USERPROFILE", "/AppData/Roaming"}
                  : FolderRule{"LOCALAPPDATA", "USERPROFILE", "/AppData/Local"};
  return config ? FolderRule{"XDG_CONFIG_HOME", "HOME", "/.config"}
                : FolderRule{"XDG_DATA_HOME", "HOME", "/.local/share"};
}

// An absolute folder by the system's custom, with '/' between the names and
// no separator at its end (so the root is ""); nothing for a missing, empty
// or relative one.
std::optional<std::string> AbsoluteFolder(FolderCustom custom, const char* value) {
  if (!value) return std::nullopt;
  std::string folder = value;
  if (custom == FolderCustom::Windows) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // C:\... (not C:..., which is relative to that drive's current folder),
    // or a share, \\server\...
    const bool drive = folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
                       folder[2] == '/';
    const bool share = folder.size() >= 3 && folder[0] == '/' && folder[1] == '/' && folder[2] != '/';
    if (!drive && !share) return std::nullopt;
  } else if (folder.empty() || folder[0] != '/') {
    return std::nullopt;
  }
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string UserFolder(FolderCustom custom, UserFolderKind kind,
                       const std::function<const char*(const char*)>& lookup) {
  const FolderRule rule = RuleOf(custom, kind);
  std::optional<std::string> base = AbsoluteFolder(custom, lookup(rule.variable));
  if (!base) {
    const std::optional<std::string> home = AbsoluteFolder(custom, lookup(rule.home));
    if (!home) return "";
    base = *home + rule.underHome;
  }
  return *base + "/yuzumaru";
}

std::string NoUserFolderReason(FolderCustom custom, UserFolderKind kind) {
  const FolderRule rule = RuleOf(custom, kind);
  return std::string("neither ") + rule.variable + " nor " + rule.home + " is set";
}

namespace {

const char* Environment(const char* name) { return std::getenv(name); }

}  // namespace

bool MakeFolders(const std::string& folder, std::string& error) {
#ifdef _WIN32
  // The user's own profile folders are private to the user already.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + folder + ": " + ec.message();
    return false;
  }
#else
  std::string path;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    path = folder.substr(0, pos);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the folder " + path + ": " + std::strerror(errno);
      return false;
    }
  }
#endif
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  return true;
}

std::string ConfigFolder() { return UserFolder(kFolderCustom, UserFolderKind::Config, Environment); }

std::string DataFolder() { return UserFolder(kFolderCustom, UserFolderKind::Data, Environment); }

std::string BehindLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path at = path;
  std::error_code ec;
  for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hop) {
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) break;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at.string();
}

#ifdef _WIN32
namespace {

std::string WindowsError(DWORD code) {
  char* text = nullptr;
  const DWORD n =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = n ? std::string(text, n) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error, bool makeFolders) {
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  if (makeFolders && !MakeFolders(folder, error)) return false;
  // A name of its own for every writer, so two games ending at once cannot
  // write into the same new file.
  static std::atomic<unsigned> serial{0};
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++) + ".new";
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot write into " + folder + ": " + WindowsError(GetLastError());
    return false;
  }
  auto fail = [&](const char* what) {
    error = std::string(what) + " " + temp + ": " + WindowsError(GetLastError());
    CloseHandle(file);
    DeleteFileA(temp.c_str());
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, size_t(1) << 20));
    DWORD wrote = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) return fail("cannot write");
    done += wrote;
  }
  if (!FlushFileBuffers(file)) return fail("cannot flush");
  CloseHandle(file);
  // One step, old file or new; write-through: the new name is on the disk
  // when the call returns.
  if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot replace " + path + ": " + WindowsError(GetLastError());
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}

bool CanWriteFile(const std::string& path, std::string& error) {
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = path + " is a folder";
    return false;
  }
  // Removed by the system when it is closed, also by a killed game.
  std::string temp = path + "." + std::to_string(GetCurrentProcessId()) + ".probe";
  HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot write into " + folder + ": " + WindowsError(GetLastError());
    return false;
  }
  const std::string probe(8192, '\0');
  DWORD wrote = 0;
  const bool ok = WriteFile(file, probe.data(), DWORD(probe.size()), &wrote, nullptr) && wrote == probe.size() &&
                  FlushFileBuffers(file);
  if (!ok) error = "cannot write " + path + ": " + WindowsError(GetLastError());
  CloseHandle(file);
  return ok;
}

FolderLock::FolderLock(const std::string& folder) {
  lockFile_ = folder + "/.lock";
  // A file no one else may open while it is ours, gone when it is closed.
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE file = CreateFileA(lockFile_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<intptr_t>(file);
      held_ = true;
      return;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED) {
      error_ = "cannot lock " + folder + ": " + WindowsError(code);
      return;
    }
    Sleep(25);
  }
  error_ = "cannot lock " + folder + ": another game holds it";
}

FolderLock::~FolderLock() {
  if (held_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
#else
namespace {

// The folder of a path and the name in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTemporaryLetters = 6;  // as mkstemp's XXXXXX

// "<name>.XXXXXX": a new file of ours beside `name`.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  if (entry.size() != name.size() + 1 + kTemporaryLetters || entry.compare(0, name.size(), name) != 0 ||
      entry[name.size()] != '.')
    return false;
  for (size_t i = name.size() + 1; i < entry.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

// Whether `fd` is still the file called `path`.
bool StillNamed(int fd, const std::string& path) {
  struct stat byName {
  }, byFd{};
  return ::stat(path.c_str(), &byName) == 0 && ::fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
         byName.st_ino == byFd.st_ino;
}

// New files that writers killed on the way left beside `name`. Every writer
// locks its own new file until it is renamed, so one that can be locked
// belongs to nobody.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryOf(entry->d_name, name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path))
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

std::string RandomLetters() {
  static std::atomic<uint64_t> serial{0};
  uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (uint64_t(::getpid()) << 32) ^
               (serial++ * 0x9E3779B97F4A7C15ull);
  std::string letters;
  for (size_t i = 0; i < kTemporaryLetters; ++i) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 29;
    letters += kNameLetters[x % (sizeof kNameLetters - 1)];
  }
  return letters;
}

// A new file in `folder`, locked: without a name where the system can make
// one (`temp` empty), else "<path>.XXXXXX". -1 with errno.
int MakeNewFile(const std::string& folder, const std::string& path, std::string& temp) {
  temp.clear();
#ifdef O_TMPFILE
  // A name is given later through /proc: without /proc the file could never
  // get one. (A page's file system knows the flag's bits but opens the
  // folder itself with them.)
  if (!page::InPage() && ::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX);
      return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
#endif
  for (int attempt = 0; attempt < 10; ++attempt) {
    temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return -1;
    // Another writer's clean-up may have taken the name before the lock.
    if (::flock(fd, LOCK_EX) == 0 && StillNamed(fd, temp)) return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// Gives the nameless file `fd` the name "<path>.XXXXXX".
bool NameNewFile(int fd, const std::string& path, std::string& temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + "." + RandomLetters();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  temp.clear();
  return false;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error, bool makeFolders) {
  std::string folder, name;
  SplitPath(path, folder, name);
  if (makeFolders && !MakeFolders(folder, error)) return false;
  RemoveStaleTemporaries(folder, name);
  // A file of its own for every writer, so two games ending at once cannot
  // write into the same new file.
  std::string temp;
  const int fd = MakeNewFile(folder, path, temp);
  if (fd < 0) {
    error = "cannot write into " + folder + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const std::string& what) {
    error = what + ": " + std::strerror(errno);
    if (!temp.empty()) ::unlink(temp.c_str());
    ::close(fd);
    return false;
  };
  ::fchmod(fd, 0644);
  if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("cannot write " + path);
  if (::fsync(fd) != 0) return fail("cannot flush " + path);
  if (temp.empty() && !NameNewFile(fd, path, temp)) return fail("cannot write into " + folder);
  // Renamed while it is still locked, so no clean-up takes it on the way.
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
  ::close(fd);
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  page::UserFolderWritten();
  return true;
}

bool CanWriteFile(const std::string& path, std::string& error) {
  std::string folder, name;
  SplitPath(path, folder, name);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = path + " is a folder";
    return false;
  }
  if (::stat(folder.c_str(), &st) != 0) {
    error = "cannot write " + path + ": " + (errno == ENOENT ? "there is no folder " + folder : std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "cannot write " + path + ": " + folder + " is not a folder";
    return false;
  }
  std::string temp;
  const int fd = MakeNewFile(folder, path, temp);
  if (fd < 0) {
    error = "cannot write into " + folder + ": " + std::strerror(errno);
    return false;
  }
  // A recording's worth: a full disk refuses it here, not when the game ends.
  const std::string probe(8192, '\0');
  const bool ok = WriteAll(fd, probe.data(), probe.size()) && ::fsync(fd) == 0;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  if (!temp.empty()) ::unlink(temp.c_str());
  ::close(fd);
  return ok;
}

FolderLock::FolderLock(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error_ = "cannot lock " + folder + ": " + std::strerror(errno);
    return;
  }
  int rc;
  while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    error_ = "cannot lock " + folder + ": " + std::strerror(errno);
    ::close(fd);
    return;
  }
  handle_ = fd;
  held_ = true;
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(int(handle_));
}

#endif

bool FileStream::Open(const std::string& nativePath) {
  Close();
  openError_.clear();
  file_ = OpenRegularFile(nativePath, openError_);
  return file_ != nullptr;
}

bool FileStream::ReadExact(void* buffer, size_t n) {
  if (!file_) return false;
  return std::fread(buffer, 1, n, file_) == n;
}

int FileStream::Peek() {
  if (!file_) return -1;
  int c = std::fgetc(file_);
  if (c == EOF) return -1;
  std::ungetc(c, file_);
  return c;
}

void FileStream::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool MemoryStream::ReadExact(void* buffer, size_t n) {
  if (!open_) return false;
  size_t avail = data_.size() - pos_;
  size_t take = std::min(avail, n);
  if (take) std::memcpy(buffer, data_.data() + pos_, take);
  pos_ += take;
  return take == n;
}

int MemoryStream::Peek() {
  if (!open_ || pos_ >= data_.size()) return -1;
  return data_[pos_];
}

bool MemoryStream::WriteExact(const void* buffer, size_t n) {
  if (!open_) return false;
  const uint8_t* b = static_cast<const uint8_t*>(buffer);
  data_.insert(data_.end(), b, b + n);
  return true;
}

}  // namespace plat
