// The game's icon at the sizes a desktop asks for: the heroine's head and
// shoulders, the window icon's picture, scaled by whole steps (and by the
// nearest pixel below 32, so 16 and 48 stay crisp), magenta transparent.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Assets.h"

namespace art {

Bitmap IconFace(const Sources& src) {
  Bitmap face = CharacterPicture(src, "OfficeLady", 4);
  Bitmap icon(32, 32, kKey);
  // the head and shoulders, moved down to fill the square
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) icon.SetPixel(x, y, face.Pixel(8 + x / 2, 1 + y / 2));
  return icon;
}

Bitmap ScaledIcon(const Bitmap& icon, int size) {
  Bitmap out(size, size, kKey);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.SetPixel(x, y, icon.Pixel(x * icon.Width() / size, y * icon.Height() / size));
  return out;
}

bool WriteIcons(const Sources& src, const std::string& outDir) {
  const Bitmap icon = IconFace(src);
  bool ok = true;
  for (int size : IconSizes) {
    const std::string dir = outDir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
      ok = false;
      continue;
    }
    ok &= WritePng(dir + "/yuzumaru.png", ScaledIcon(icon, size));
  }
  return ok;
}

// The page's icons on the page's black: a browser shows an installed page's
// icon on a tile of its own, where the magenta key would show as white.
bool WritePageIcons(const Sources& src, const std::string& outDir) {
  const Bitmap icon = IconFace(src);
  bool ok = true;
  for (int size : PageIconSizes) {
    Bitmap out = ScaledIcon(icon, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (out.Pixel(x, y) == kKey) out.SetPixel(x, y, 0x000000);
    ok &= WritePng(outDir + "/icon-" + std::to_string(size) + ".png", out);
  }
  return ok;
}

bool WriteIco(const Sources& src, const std::string& path) {
  const Bitmap icon = IconFace(src);
  std::vector<std::vector<uint8_t>> images;
  for (int size : IconSizes) images.push_back(PngBytes(ScaledIcon(icon, size)));
  std::vector<uint8_t> ico;
  auto le16 = [&ico](uint32_t v) {
    ico.push_back(uint8_t(v));
    ico.push_back(uint8_t(v >> 8));
  };
  auto le32 = [&](uint32_t v) {
    le16(v & 0xFFFF);
    le16(v >> 16);
  };
  le16(0);  // reserved
  le16(1);  // an icon
  le16(uint32_t(images.size()));
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int size = IconSizes[i];
    ico.push_back(uint8_t(size >= 256 ? 0 : size));  // 0 means 256
    ico.push_back(uint8_t(size >= 256 ? 0 : size));
    ico.push_back(0);  // no palette
    ico.push_back(0);
    le16(1);   // colour planes
    le16(32);  // bits a pixel
    le32(uint32_t(images[i].size()));
    le32(offset);
    offset += uint32_t(images[i].size());
  }
  for (const std::vector<uint8_t>& png : images) ico.insert(ico.end(), png.begin(), png.end());
  return WriteBytes(path, ico);
}

}  // namespace art
