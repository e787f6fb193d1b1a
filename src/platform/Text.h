// Text in the game's fonts. The Windows font names the game asks for are
// mapped onto installed Japanese gothic fonts through fontconfig (on Windows:
// the system's own, else the IPA fonts shipped beside the game); rendered
// strings are cached, so a frame's text costs no rasterisation.
#pragma once
#include <string>

#include "platform/Bitmap.h"

namespace plat {

// True when a font for every name the game uses can be opened; otherwise
// `error` says what is missing.
bool FontsReady(std::string& error);

// The file a font name resolves to ("" when none; UTF-8).
std::string ResolveFontFile(const std::string& fontName);

// The string drawn in the font on an opaque ground. The reference stays valid
// until the cache is trimmed by a later call; use it at once.
const Bitmap& RenderText(const FontSpec& font, Colour ground, const std::string& utf8);

}  // namespace plat
