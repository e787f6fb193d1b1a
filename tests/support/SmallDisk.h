// A small memory-backed disk (tmpfs) mounted on a new folder for the life of
// the object, to see what writers do when the disk is full or read-only.
// Mounting needs root (CI runs as root); elsewhere Mounted() is false and
// the test skips.
#pragma once
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ShellFixture.h"

namespace yztest {

class SmallDisk {
 public:
  explicit SmallDisk(const char* options = "size=256k") : path_(MakeTemporaryFolder("yz-disk-").string()) {
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return path_; }

  // Fills what is left of the disk with one file; true when it is full.
  bool Fill() {
    const int fd = ::open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    // Small writes too, until not a byte more fits.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    return full;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace yztest
#endif
