// The generator's parts: each writes its files into the output folder and
// answers false (after printing why) when something cannot be read or written.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

// One character's colours (see data/art/palettes.txt).
struct Look {
  Colour skin, hair, hairLit, top, topLit, bottom, shoes, accent, extra;
};

struct Sources {
  std::string dataDir;  // the editable sources (data/)
  std::map<std::string, Look> looks;
};

bool LoadLooks(const std::string& file, std::map<std::string, Look>& out);

// The two chip sheets (512 x 768 and 512 x 672).
Bitmap MakeChips1(const Sources& src);
Bitmap MakeChips2(const Sources& src);

// One 32 x 48 character picture on magenta, by kind name and picture number.
Bitmap CharacterPicture(const Sources& src, const std::string& kind, int picture);

// A sample play frame composed from the sheets, for looking at the art.
Bitmap PreviewFrame(const Sources& src);

bool WriteScreens(const Sources& src, const std::string& outDir);

// The 32 x 32 icon picture, and the desktop icons made from it:
// OUTDIR/hicolor/NxN/apps/yuzumaru.png for each of IconSizes.
inline constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// OUTDIR/icon-N.png for each of PageIconSizes: the sizes a browser asks of
// an installable page.
inline constexpr int PageIconSizes[] = {192, 512};
Bitmap IconFace(const Sources& src);
Bitmap ScaledIcon(const Bitmap& icon, int size);
bool WriteIcons(const Sources& src, const std::string& outDir);
// The same icons as one Windows icon file (PNG entries), for the program.
bool WriteIco(const Sources& src, const std::string& path);
bool WritePageIcons(const Sources& src, const std::string& outDir);
bool WritePng(const std::string& path, const Bitmap& b);
std::vector<uint8_t> PngBytes(const Bitmap& b);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteSounds(const Sources& src, const std::string& outDir);
bool WriteMusic(const Sources& src, const std::string& outDir);

}  // namespace art
