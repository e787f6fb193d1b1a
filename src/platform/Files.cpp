#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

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

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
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
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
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
#else
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error, bool makeFolders) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (makeFolders && !MakeFolders(folder, error)) return false;
  // A name of its own for every writer, so two games ending at once cannot
  // write into the same new file.
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write into " + folder + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    error = std::string(what) + " " + temp + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  ::fchmod(fd, 0644);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += size_t(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

#endif

bool FileStream::Open(const std::string& nativePath) {
  Close();
  file_ = std::fopen(nativePath.c_str(), "rb");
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
