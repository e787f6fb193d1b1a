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

// A piece of a file, or a file's name, as a message may quote it: the bytes
// below 0x20 and 0x7F become '?', so that a downloaded file cannot move the
// cursor, retitle or clear the player's terminal, or write its clipboard,
// and a message stays one line. Longer pieces are cut at `most` bytes with
// "..." (0: no cut). Other bytes, a name's UTF-8, pass as they are.
std::string Printable(const std::string& text, size_t most = 200);

// The folder holding the running program, or an empty path when the system
// will not say.
std::filesystem::path ProgramFolder();

// The system's font folder (Windows), or an empty path.
std::filesystem::path SystemFontFolder();

// Opens a file for reading only when it is a regular file: a FIFO or a
// device in its place would hold the game up, a folder would read as
// nothing. Null with the reason; errno is ENOENT when there is no file.
std::FILE* OpenRegularFile(const std::string& path, std::string& why);

// Reads a whole file (native path): a regular one or a device (/dev/null
// reads as empty), never a FIFO, a socket or a folder. False when it cannot
// be read, with the reason in `why` when asked.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = 64u << 20,
                   std::string* why = nullptr);
// The same for a file that must be a regular one (a device in its place,
// such as a link to /dev/tty, would hold the game up on a read).
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why);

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
// The new file has no name until it is whole (where the system allows), and
// each writer holds a lock on its own: a writer killed on the way leaves
// nothing, or a file "<name>.XXXXXX" that the next write beside it removes.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error, bool makeFolders = false);

// The file a path names at the end of its symbolic links (at most 40 hops,
// as the system allows): a file kept elsewhere and linked in (dotfiles, a
// shared stage) is replaced where it lives, and the link stays a link.
std::string BehindLinks(const std::string& path);

// Whether a file can be made at `path` and written to: a new file is made
// in its folder, a few kilobytes go into it and are flushed to the disk,
// and it is removed again. False with the reason (a missing or read-only
// folder, a full disk). The file itself is not touched.
bool CanWriteFile(const std::string& path, std::string& error);

// An exclusive lock on a folder, held while the object lives, for writers
// that read a file again before they replace it: two games ending at once
// take turns. Waits for the other holder.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // False with the reason when the lock could not be taken.
  bool Held() const { return held_; }
  const std::string& Error() const { return error_; }

 private:
  bool held_ = false;
  std::string error_;
  intptr_t handle_ = -1;
#ifdef _WIN32
  std::string lockFile_;
#endif
};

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

  bool Open(const std::string& nativePath);  // read-only, binary, a regular file only
  bool IsOpen() const override { return file_ != nullptr; }
  // Why the last Open failed.
  const std::string& OpenError() const { return openError_; }
  bool ReadExact(void* buffer, size_t n) override;
  int Peek() override;
  bool WriteExact(const void*, size_t) override { return false; }
  void Close() override;

 private:
  std::FILE* file_ = nullptr;
  std::string openError_;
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

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  bool open_ = true;
};

}  // namespace plat
