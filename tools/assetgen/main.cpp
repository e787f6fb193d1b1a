// yuzumaru-assetgen OUTDIR [SOURCEDIR]: writes every picture, sound and the
// tune of the game into OUTDIR (bmp/, wav/, mid/, yuzumaru.png) from the
// editable sources in SOURCEDIR (data/ of the repository by default).
// yuzumaru-assetgen --preview FILE.bmp writes a sample play frame instead, and
// yuzumaru-assetgen --icons OUTDIR the desktop icons (OUTDIR/hicolor/...), and
// yuzumaru-assetgen --ico FILE.ico the same as a Windows icon file, and
// yuzumaru-assetgen --page-icons OUTDIR the browser page's (icon-192.png,
// icon-512.png, for its web app manifest).
#include <cstdio>
#include <filesystem>
#include <string>

#include "Assets.h"
#include "platform/Bmp.h"

#ifndef YZ_ASSET_SOURCES
#define YZ_ASSET_SOURCES "data"
#endif

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [SOURCEDIR]\n", argv[0]);
    return 2;
  }
  art::Sources src;
  if (std::string(argv[1]) == "--icons") {
    // yuzumaru-assetgen --icons OUTDIR [SOURCEDIR]: the desktop icons
    if (argc < 3) return 2;
    src.dataDir = argc > 3 ? argv[3] : YZ_ASSET_SOURCES;
    if (!art::LoadLooks(src.dataDir + "/art/palettes.txt", src.looks)) return 1;
    return art::WriteIcons(src, argv[2]) ? 0 : 1;
  }
  if (std::string(argv[1]) == "--ico") {
    // yuzumaru-assetgen --ico FILE.ico [SOURCEDIR]: the program's icon on Windows
    if (argc < 3) return 2;
    src.dataDir = argc > 3 ? argv[3] : YZ_ASSET_SOURCES;
    if (!art::LoadLooks(src.dataDir + "/art/palettes.txt", src.looks)) return 1;
    return art::WriteIco(src, argv[2]) ? 0 : 1;
  }
  if (std::string(argv[1]) == "--page-icons") {
    // yuzumaru-assetgen --page-icons OUTDIR [SOURCEDIR]: the page's icons
    if (argc < 3) return 2;
    src.dataDir = argc > 3 ? argv[3] : YZ_ASSET_SOURCES;
    if (!art::LoadLooks(src.dataDir + "/art/palettes.txt", src.looks)) return 1;
    return art::WritePageIcons(src, argv[2]) ? 0 : 1;
  }
  if (std::string(argv[1]) == "--preview") {
    // yuzumaru-assetgen --preview FILE.bmp [SOURCEDIR]
    if (argc < 3) return 2;
    src.dataDir = argc > 3 ? argv[3] : YZ_ASSET_SOURCES;
    if (!art::LoadLooks(src.dataDir + "/art/palettes.txt", src.looks)) return 1;
    return plat::SaveBmp(argv[2], art::PreviewFrame(src)) ? 0 : 1;
  }
  const std::string out = argv[1];
  src.dataDir = argc > 2 ? argv[2] : YZ_ASSET_SOURCES;
  std::error_code ec;
  for (const char* sub : {"bmp", "wav", "mid"}) std::filesystem::create_directories(out + "/" + sub, ec);
  if (!art::LoadLooks(src.dataDir + "/art/palettes.txt", src.looks)) return 1;
  bool ok = true;
  ok &= plat::SaveBmp(out + "/bmp/MzChips1.bmp", art::MakeChips1(src));
  ok &= plat::SaveBmp(out + "/bmp/MzChips2.bmp", art::MakeChips2(src));
  ok &= art::WriteScreens(src, out);
  ok &= art::WriteSounds(src, out);
  ok &= art::WriteMusic(src, out);
  if (!ok) {
    std::fprintf(stderr, "assetgen: some files could not be made\n");
    return 1;
  }
  return 0;
}
