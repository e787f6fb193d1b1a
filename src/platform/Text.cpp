#include "platform/Text.h"

#include <SDL_ttf.h>
#ifdef YZ_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"

namespace plat {
namespace {

// A font file and the face inside it (a .ttc holds several).
struct FontFile {
  std::string path;
  long face = 0;
};

#ifdef _WIN32

// The files that hold the fonts the game names, best first: the system's own,
// then the IPA fonts of the same metrics, installed or shipped beside the
// game in its `fonts` folder.
struct FontChoice {
  const char* windowsName;
  FontFile files[2];
};
const FontChoice kChoices[] = {
    {"ＭＳ ゴシック", {{"msgothic.ttc", 0}, {"ipag.ttf", 0}}},
    {"ＭＳ Ｐゴシック", {{"msgothic.ttc", 2}, {"ipagp.ttf", 0}}},
};
const char kMissingFontAdvice[] = "put ipag.ttf and ipagp.ttf in the fonts folder beside the game";

FontFile FindFont(const std::string& fontName) {
  std::vector<std::filesystem::path> folders;
  if (!SystemFontFolder().empty()) folders.push_back(SystemFontFolder());
  if (!ProgramFolder().empty()) folders.push_back(ProgramFolder() / "fonts");
  for (const FontChoice& c : kChoices) {
    if (fontName != c.windowsName) continue;
    for (const FontFile& f : c.files) {
      for (const auto& folder : folders) {
        std::error_code ec;
        std::filesystem::path file = folder / f.path;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        auto utf8 = file.u8string();
        return {std::string(utf8.begin(), utf8.end()), f.face};
      }
    }
  }
  return {};
}

#elif defined(YZ_FONTCONFIG)

// The Windows fonts the game names, and the families that stand in for them
// (same metrics), best first. fontconfig has no aliases for these names.
// The file of the first family where the usual package puts it: found
// without starting fontconfig, which costs more than the rest of the text
// set-up together.
struct FontAlias {
  const char* windowsName;
  const char* families[3];
  bool monospaced;
  const char* knownFile;
};
const FontAlias kChoices[] = {
    {"ＭＳ ゴシック",
     {"IPAGothic", "IPAexGothic", "Noto Sans Mono CJK JP"},
     true,
     "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    {"ＭＳ Ｐゴシック",
     {"IPAPGothic", "IPAexGothic", "Noto Sans CJK JP"},
     false,
     "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"},
};

// Someone who points fontconfig at their own configuration has chosen the
// fonts: then fontconfig alone is asked.
bool FontconfigChosen() {
  return std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH") || std::getenv("FONTCONFIG_SYSROOT");
}

bool Readable(const char* file) {
  std::FILE* f = std::fopen(file, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool HasJapanese(FcPattern* font) {
  FcCharSet* cs = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
  return FcCharSetHasChar(cs, 0x30B4) && FcCharSetHasChar(cs, 0x30A8);  // ゴ, エ
}

std::string MatchFile(const char* family, bool requireFamily) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pat) return "";
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  std::string file;
  if (match) {
    FcChar8* f = nullptr;
    FcChar8* fam = nullptr;
    bool familyOk = !requireFamily || (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
                                       std::string(reinterpret_cast<char*>(fam)) == family);
    if (familyOk && HasJapanese(match) && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch)
      file = reinterpret_cast<char*>(f);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

FontFile FindFont(const std::string& fontName) {
  std::string file;
  for (const FontAlias& a : kChoices) {
    if (fontName != a.windowsName) continue;
    if (!FontconfigChosen() && Readable(a.knownFile)) file = a.knownFile;
    for (const char* fam : a.families)
      if (file.empty()) file = MatchFile(fam, true);
    // Any installed Japanese gothic will do when the preferred ones are absent.
    if (file.empty()) file = MatchFile(a.monospaced ? "monospace" : "sans-serif", false);
  }
  if (file.empty()) file = MatchFile(fontName.c_str(), false);
  return {file, 0};
}

const char kMissingFontAdvice[] = "install the package fonts-ipafont-gothic";

#else

// Without fontconfig (the page) the IPA fonts come packed with the data,
// cut down to the characters the game draws: in the data folder's `fonts`.
struct FontChoice {
  const char* windowsName;
  const char* file;
};
const FontChoice kChoices[] = {
    {"ＭＳ ゴシック", "fonts/ipag.ttf"},
    {"ＭＳ Ｐゴシック", "fonts/ipagp.ttf"},
};
const char kMissingFontAdvice[] = "the page was packed without its fonts";

FontFile FindFont(const std::string& fontName) {
  for (const FontChoice& c : kChoices) {
    std::error_code ec;
    if (fontName == c.windowsName && std::filesystem::is_regular_file(c.file, ec)) return {c.file, 0};
  }
  return {};
}

#endif

struct FontCache {
  std::map<std::string, FontFile> files;  // name -> file
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::unordered_map<std::string, Bitmap> texts;
  bool ttfReady = false;

  ~FontCache() {
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    if (ttfReady) TTF_Quit();
  }
  bool InitTtf() {
    if (!ttfReady) ttfReady = TTF_Init() == 0;
    return ttfReady;
  }
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

const FontFile& ResolveFont(const std::string& fontName) {
  FontCache& c = Cache();
  auto it = c.files.find(fontName);
  if (it == c.files.end()) it = c.files.emplace(fontName, FindFont(fontName)).first;
  return it->second;
}

TTF_Font* OpenFont(const std::string& name, int height) {
  FontCache& c = Cache();
  if (!c.InitTtf()) return nullptr;
  auto key = std::make_pair(name, height);
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second;
  const FontFile& file = ResolveFont(name);
  TTF_Font* font =
      file.path.empty() ? nullptr : TTF_OpenFontIndex(file.path.c_str(), height > 0 ? height : 12, file.face);
  c.fonts[key] = font;
  return font;
}

}  // namespace

std::string ResolveFontFile(const std::string& fontName) { return ResolveFont(fontName).path; }

bool FontsReady(std::string& error) {
  for (const auto& a : kChoices) {
    if (ResolveFontFile(a.windowsName).empty()) {
      error =
          std::string("no Japanese gothic font was found for \"") + a.windowsName + "\" (" + kMissingFontAdvice + ")";
      return false;
    }
    if (!OpenFont(a.windowsName, 20)) {
      error = std::string("the font for \"") + a.windowsName + "\" cannot be opened: " + TTF_GetError();
      return false;
    }
  }
  return true;
}

const Bitmap& RenderText(const FontSpec& font, Colour ground, const std::string& utf8) {
  FontCache& c = Cache();
  std::string key = font.Name + '\x1f' + std::to_string(font.Height) + '\x1f' + std::to_string(font.Color) + '\x1f' +
                    std::to_string(ground) + '\x1f' + utf8;
  auto it = c.texts.find(key);
  if (it != c.texts.end()) return it->second;
  if (c.texts.size() > 1024) c.texts.clear();  // the game shows few distinct strings
  Bitmap& out = c.texts[key];
  TTF_Font* f = OpenFont(font.Name, font.Height);
  if (!f) return out;  // no font: nothing is drawn (start-up has refused this case)
  SDL_Color fg{uint8_t(RedOf(font.Color)), uint8_t(GreenOf(font.Color)), uint8_t(BlueOf(font.Color)), 255};
  SDL_Color bg{uint8_t(RedOf(ground)), uint8_t(GreenOf(ground)), uint8_t(BlueOf(ground)), 255};
  SDL_Surface* s = TTF_RenderUTF8_Shaded(f, utf8.c_str(), fg, bg);
  if (!s) return out;
  out.SetSize(s->w, s->h, ground);
  SDL_Palette* pal = s->format->palette;
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      SDL_Color col = pal && row[x] < pal->ncolors ? pal->colors[row[x]] : bg;
      out.Row(y)[x] = RGBColour(col.r, col.g, col.b);
    }
  }
  SDL_FreeSurface(s);
  return out;
}

// The bitmap's own text call lives with the renderer it draws with.
void Bitmap::TextOut(int x, int y, const std::string& utf8) {
  if (utf8.empty()) return;
  const Bitmap& text = RenderText(Font, BrushColor, utf8);
  Draw(x, y, text);
}

}  // namespace plat
