// Files by the game's own relative names (".\bmp\MzChips1.bmp") and the
// binary reader the stage loader uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// ".\dat\MzMap01.dat" -> "./dat/MzMap01.dat".
std::string NativePath(const std::string& gamePath);

// The folder holding the running program, or an empty path when the system
// will not say.
std::filesystem::path ProgramFolder();

// The system's font folder (Windows), or an empty path.
std::filesystem::path SystemFontFolder();

// Reads a whole file (native path); false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = 64u << 20);

// The user's folders for this game, by the custom of each system:
// - Linux and the like: settings under $XDG_CONFIG_HOME (else ~/.config),
//   kept data (the high score, screenshots) under $XDG_DATA_HOME (else
//   ~/.local/share);
// - Windows: settings under %APPDATA% (they follow the user from machine to
//   machine), kept data under %LOCALAPPDATA% (this machine only), else under
//   %USERPROFILE%\AppData\Roaming and \Local.
// A variable that is set but empty counts as unset, and so does a relative
// one. The result is ".../yuzumaru" with '/' between the names (Windows takes
// them as well as '\'), or "" when nothing gives a folder.
enum class UserFolderKind { Config, Data };
enum class FolderCustom { Xdg, Windows };
#ifdef _WIN32
inline constexpr FolderCustom kFolderCustom = FolderCustom::Windows;
#else
inline constexpr FolderCustom kFolderCustom = FolderCustom::Xdg;
#endif
// The folder from the variables `lookup` gives (getenv's contract).
std::string UserFolder(FolderCustom custom, UserFolderKind kind, const std::function<const char*(const char*)>& lookup);
// Why there is none: "neither XDG_DATA_HOME nor HOME is set".
std::string NoUserFolderReason(FolderCustom custom, UserFolderKind kind);

// This system's folders, from the environment.
std::string ConfigFolder();  // .../yuzumaru
std::string DataFolder();    // .../yuzumaru
inline std::string NoUserFolderReason(UserFolderKind kind) { return NoUserFolderReason(kFolderCustom, kind); }

// mkdir -p: makes the folder and those above it that are missing, new ones
// private to the user. False with the reason, also when it is not a folder.
bool MakeFolders(const std::string& folder, std::string& error);

// Writes the whole file or nothing: the bytes go to a new file beside it,
// which is flushed to the disk and then renamed over the old one, so a crash
// or a power cut leaves the old or the new contents, never a part. Makes the
// missing folders (private to the user) when asked. False with the reason.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error, bool makeFolders = false);

// The stage stream: exact-count reads and a one-byte peek.
class Stream {
 public:
  virtual ~Stream() = default;
  virtual bool IsOpen() const = 0;
  // True only if all n bytes came.
  virtual bool ReadExact(void* buffer, size_t n) = 0;
  // The next byte, or -1 at the end.
  virtual int Peek() = 0;
  virtual bool WriteExact(const void* buffer, size_t n) = 0;
  virtual void Close() = 0;
};

class FileStream final : public Stream {
 public:
  FileStream() = default;
  explicit FileStream(const std::string& nativePath) { Open(nativePath); }
  ~FileStream() override { Close(); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool Open(const std::string& nativePath);  // read-only, binary
  bool IsOpen() const override { return file_ != nullptr; }
  bool ReadExact(void* buffer, size_t n) override;
  int Peek() override;
  bool WriteExact(const void*, size_t) override { return false; }
  void Close() override;

 private:
  std::FILE* file_ = nullptr;
};

class MemoryStream final : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
  MemoryStream(const uint8_t* data, size_t size) : data_(data, data + size) {}

  bool IsOpen() const override { return open_; }
  bool ReadExact(void* buffer, size_t n) override;
  int Peek() override;
  bool WriteExact(const void* buffer, size_t n) override;
  void Close() override { open_ = false; }

  const std::vector<uint8_t>& Data() const { return data_; }
  void SetOpen(bool open) { open_ = open; }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  bool open_ = true;
};

}  // namespace plat
