/*
 * Turns what the main window shows into a PNG file, and reads one back. ComposeWindow flattens the
 * two picture layers on a black 512 x 432 frame; EncodePng copies it into an SDL RGB24 surface and
 * has SDL_image write the PNG through a stream that appends to a string, which SavePng writes with
 * WriteFileAtomic. SaveScreenshot finds the folder, makes it, picks a name no existing file has,
 * and saves. LoadPng converts what SDL_image reads into RGB24 before copying it pixel by pixel.
 */
#include "platform/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"

namespace plat {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  // Anything at the path counts, a folder as well as a file.
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

Bitmap ComposeWindow(const MainWindow& window) {
  Bitmap out(512, 432, clBlack);
  // The Sign layer is not part of the picture.
  for (const Layer* layer : {&window.Image1, &window.Image2})
    if (layer->Visible && !layer->Picture.Empty()) out.Draw(0, 0, layer->Picture);
  return out;
}

std::string ScreenshotFolder() {
  const std::string data = DataFolder();
  // Without this check an empty data folder would give the path "/screenshots".
  return data.empty() ? "" : data + "/screenshots";
}

std::string ScreenshotName(std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  // The reentrant forms fill our own struct rather than a shared one.
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  char name[64];
  std::strftime(name, sizeof name, "yuzumaru-%Y-%m-%d-%H%M%S.png", &local);
  return name;
}

namespace {

// An SDL stream that appends what is written to a string.
size_t SDLCALL AppendWritten(SDL_RWops* stream, const void* bytes, size_t size, size_t count) {
  static_cast<std::string*>(stream->hidden.unknown.data1)->append(static_cast<const char*>(bytes), size * count);
  // Returning count tells SDL every object was written; the string grows as needed.
  return count;
}
// The stream only appends: it has no size, no seeking and nothing to read.
Sint64 SDLCALL NoSize(SDL_RWops*) { return -1; }
Sint64 SDLCALL NoSeek(SDL_RWops*, Sint64, int) { return -1; }
size_t SDLCALL NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int SDLCALL CloseStream(SDL_RWops* stream) {
  // IMG_SavePNG_RW is passed 1, so it closes the stream itself, and this frees it.
  SDL_FreeRW(stream);
  return 0;
}

// The picture as the bytes of a PNG file.
bool EncodePng(const Bitmap& picture, std::string& png, std::string& error) {
  // Our pixels are 0x00BBGGRR words: bytes R, G, B, 0 in memory.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture.Width(), picture.Height(), 24, SDL_PIXELFORMAT_RGB24);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  for (int y = 0; y < picture.Height(); ++y) {
    // Rows are found by pitch, which may be wider than three bytes a pixel.
    uint8_t* dst = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    const uint32_t* src = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      dst[3 * x] = uint8_t(RedOf(src[x]));
      dst[3 * x + 1] = uint8_t(GreenOf(src[x]));
      dst[3 * x + 2] = uint8_t(BlueOf(src[x]));
    }
  }
  SDL_RWops* stream = SDL_AllocRW();
  bool ok = stream != nullptr;
  if (stream) {
    stream->size = NoSize;
    stream->seek = NoSeek;
    stream->read = NoRead;
    stream->write = AppendWritten;
    stream->close = CloseStream;
    // The string outlives the stream, which the save closes before returning.
    stream->hidden.unknown.data1 = &png;
    ok = IMG_SavePNG_RW(s, stream, 1) == 0;
  }
  if (!ok) error = std::string("cannot make the PNG: ") + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

bool SavePng(const std::string& path, const Bitmap& picture, std::string& error) {
  // Made whole in memory, then written as the kept high score is: a full
  // disk or a broken folder is found out, and leaves no part of a picture.
  std::string png;
  return EncodePng(picture, png, error) && WriteFileAtomic(path, png, error);
}

bool LoadPng(const std::string& path, Bitmap& picture, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = path + ": " + IMG_GetError();
    return false;
  }
  // Whatever format the file has, each pixel then reads as three bytes R, G, B.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  picture.SetSize(s->w, s->h);
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    for (int x = 0; x < s->w; ++x) picture.SetPixel(x, y, RGBColour(src[3 * x], src[3 * x + 1], src[3 * x + 2]));
  }
  SDL_FreeSurface(s);
  return true;
}

bool SaveScreenshot(const MainWindow& window, std::string& path, std::string& error) {
  const std::string folder = ScreenshotFolder();
  if (folder.empty()) {
    error = "no folder for screenshots (" + NoUserFolderReason(UserFolderKind::Data) + ")";
    return false;
  }
  if (!MakeFolders(folder, error)) return false;
  // Two in the same second get a number of their own.
  const std::string name = ScreenshotName(std::time(nullptr));
  path = folder + "/" + name;
  for (int n = 2; Exists(path); ++n)
    path = folder + "/" + name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png";
  // `path` names the intended file even when the save fails.
  return SavePng(path, ComposeWindow(window), error);
}

}  // namespace plat
