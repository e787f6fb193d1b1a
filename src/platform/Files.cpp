#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::string UserFolder(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  std::string base;
  if (value && value[0] == '/') {
    base = value;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return "";
    base = std::string(home) + underHome;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/yuzumaru";
}

// mkdir -p; new folders are private to the user.
bool MakeFolders(const std::string& folder, std::string& error) {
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
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace

std::string ConfigFolder() { return UserFolder("XDG_CONFIG_HOME", "/.config"); }

std::string DataFolder() { return UserFolder("XDG_DATA_HOME", "/.local/share"); }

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
