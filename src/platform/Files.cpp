#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat {

std::string NativePath(const std::string& gamePath) {
  std::string p = gamePath;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  uint8_t buf[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > limit) { ok = false; break; }
    out.insert(out.end(), buf, buf + n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int saved = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    std::remove(temp.c_str());
    error = path + ": " + std::strerror(saved ? saved : EIO);
  }
  return ok;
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
