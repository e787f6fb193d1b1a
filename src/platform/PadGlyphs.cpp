/*
 * Draws the small pictures that show the player which key or pad control to use, all at one given
 * height on a given background. Disc, Stroke, Box and Letters are pixel primitives. The glyph
 * builders use them to draw a key cap, a face button marked for the pad family, a D-pad cross, a
 * pushed stick, or a labelled tab, and OneGlyph picks among them. PadGlyph puts the glyphs for one
 * set of controls in a row, merging a set made only of D-pad directions into a single cross.
 * PadPromptLine lays out prompts as glyph-and-words pieces along one line.
 */
#include "platform/PadGlyphs.h"

#include <algorithm>
#include <cmath>

#include "platform/Text.h"

namespace plat {
namespace {

const Colour kFace = RGBColour(0x34, 0x38, 0x44);  // a button's face
const Colour kEdge = RGBColour(0x9c, 0xa2, 0xb4);  // its rim
const Colour kDim = RGBColour(0x6c, 0x72, 0x84);   // a part not meant
const Colour kLit = clWhite;                       // the part meant
const char* const kFont = "ＭＳ ゴシック";

void Put(Bitmap& b, int x, int y, Colour c) { b.SetPixel(x, y, c); }

// Every pixel whose middle lies within r of (cx, cy) and beyond `inner`.
void Disc(Bitmap& b, double cx, double cy, double r, Colour c, double inner = -1) {
  // The loop bounds span the disc's bounding square; the distance test then chooses pixels by
  // their centres.
  for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
    for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // The default inner of -1 is below every distance, so it draws a filled disc; a positive
      // inner draws a ring.
      if (d <= r && d > inner) Put(b, x, y, c);
    }
}

// Every pixel whose middle lies within w / 2 of the segment.
void Stroke(Bitmap& b, double x0, double y0, double x1, double y1, double w, Colour c) {
  const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  // The box is widened by the full w, which covers the half-width needed on each side.
  for (int y = int(std::floor(std::min(y0, y1) - w)); y <= int(std::ceil(std::max(y0, y1) + w)); ++y)
    for (int x = int(std::floor(std::min(x0, x1) - w)); x <= int(std::ceil(std::max(x0, x1) + w)); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // t projects the pixel centre onto the segment. Clamping it to [0, 1] gives rounded ends,
      // and a zero-length segment becomes a dot of diameter w.
      double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      if (std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= w / 2) Put(b, x, y, c);
    }
}

void Box(Bitmap& b, int left, int top, int right, int bottom, Colour c) {
  b.FillRect(Rect{left, top, right, bottom}, c);
}

// Text centred on (cx, cy), on the ground it stands on.
void Letters(Bitmap& b, int cx, int cy, const std::string& text, int height, Colour ink, Colour ground) {
  const Bitmap& t = RenderText(FontSpec{kFont, height, ink}, ground, text);
  // Integer halving may place odd-sized text half a pixel off centre.
  b.Draw(cx - t.Width() / 2, cy - t.Height() / 2, t);
}

bool IsFace(const Control& c) { return c.What == Control::PadButtonKind && c.Code >= PadA && c.Code <= PadY; }
bool IsDpad(const Control& c) {
  return c.What == Control::PadButtonKind && c.Code >= PadDpadUp && c.Code <= PadDpadRight;
}

// The face buttons: A bottom, B right, X left, Y top (the layout's places).
Bitmap FaceGlyph(int button, PadFamily family, int h, Colour ground) {
  // button is 0 to 3 (PadA to PadY), which OneGlyph ensures through IsFace before calling here.
  Bitmap b(h, h, ground);
  const double r = h / 2.0, m = h / 2.0;
  Disc(b, m, m, r, kEdge);
  // The second, one-pixel-smaller disc leaves a one-pixel rim: for h = 16, the edge disc has
  // radius 8 and the face disc radius 7.
  Disc(b, m, m, r - 1, kFace);
  const int letter = std::max(8, h - 5);
  switch (family) {
    case PadFamily::Xbox: {
      static const char* const names[] = {"A", "B", "X", "Y"};
      const Colour inks[] = {RGBColour(0x60, 0xd0, 0x50), RGBColour(0xf0, 0x54, 0x4c), RGBColour(0x48, 0x90, 0xf4),
                             RGBColour(0xf8, 0xd0, 0x38)};
      Letters(b, h / 2, h / 2, names[button], letter, inks[button], kFace);
      break;
    }
    case PadFamily::Nintendo: {
      // Printed the other way round from the places: B bottom, A right.
      static const char* const names[] = {"B", "A", "Y", "X"};
      // names is indexed by place, so the bottom button (PadA) shows "B".
      Letters(b, h / 2, h / 2, names[button], letter, kLit, kFace);
      break;
    }
    case PadFamily::PlayStation: {
      // For h = 18: s is 3.96, the half-size of each symbol, and w is 2, the stroke width.
      const double s = h * 0.22, w = std::max(1.5, h / 9.0);
      switch (button) {
        case PadA: {  // the cross
          const Colour ink = RGBColour(0x80, 0xb8, 0xf4);
          Stroke(b, m - s, m - s, m + s, m + s, w, ink);
          Stroke(b, m - s, m + s, m + s, m - s, w, ink);
          break;
        }
        // A ring from radius s - w/2 to s + w/2, drawn with the inner limit of Disc.
        case PadB: Disc(b, m, m, s + w / 2, RGBColour(0xf4, 0x6c, 0x74), s - w / 2); break;  // the circle
        case PadX: {                                                                         // the square
          const Colour ink = RGBColour(0xe4, 0x94, 0xdc);
          Stroke(b, m - s, m - s, m + s, m - s, w, ink);
          Stroke(b, m + s, m - s, m + s, m + s, w, ink);
          Stroke(b, m + s, m + s, m - s, m + s, w, ink);
          Stroke(b, m - s, m + s, m - s, m - s, w, ink);
          break;
        }
        default: {  // the triangle
          const Colour ink = RGBColour(0x44, 0xd8, 0xb4);
          const double top = m - s * 1.15, base = m + s * 0.8;
          Stroke(b, m, top, m + s * 1.1, base, w, ink);
          Stroke(b, m + s * 1.1, base, m - s * 1.1, base, w, ink);
          Stroke(b, m - s * 1.1, base, m, top, w, ink);
          break;
        }
      }
      break;
    }
    case PadFamily::Other: {
      // Four dots where the buttons sit; the one meant lit.
      const double q = h * 0.27, dot = std::max(1.5, h * 0.14);
      // The order follows the button indices (bottom, right, left, top); y grows downwards, so m +
      // q is the bottom.
      const double places[4][2] = {{m, m + q}, {m + q, m}, {m - q, m}, {m, m - q}};
      for (int i = 0; i < 4; ++i) Disc(b, places[i][0], places[i][1], dot, i == button ? kLit : kDim);
      break;
    }
  }
  return b;
}

// The D-pad: a cross, the arms of `arms` lit (bits of up, down, left, right).
Bitmap DpadGlyph(unsigned arms, int h, Colour ground) {
  Bitmap b(h, h, ground);
  // For h = 16: t is 5 and a is 5, so both bars cover 5 to 10 across the middle of the square.
  const int t = std::max(3, (h + 1) / 3), a = (h - t) / 2;
  Box(b, a, 0, a + t, h, kDim);
  Box(b, 0, a, h, a + t, kDim);
  // Lit arms sit inside the dim cross by inset pixels and stop at the centre square. Bits 1, 2, 4
  // and 8 light up, down, left and right.
  const int inset = std::max(1, t / 4);
  if (arms & 1) Box(b, a + inset, inset, a + t - inset, a, kLit);
  if (arms & 2) Box(b, a + inset, a + t, a + t - inset, h - inset, kLit);
  if (arms & 4) Box(b, inset, a + inset, a, a + t - inset, kLit);
  if (arms & 8) Box(b, a + t, a + inset, h - inset, a + t - inset, kLit);
  return b;
}

// A stick pushed one way: its well, the cap off centre that way, and an L or R.
Bitmap StickGlyph(const Control& c, int h, Colour ground) {
  Bitmap b(h, h, ground);
  const double m = h / 2.0;
  Disc(b, m, m, m, kDim);
  Disc(b, m, m, m - 1, kFace);
  const bool across = c.Code == PadLeftX || c.Code == PadRightX;
  const double push = h * 0.2;
  // X axes move the cap sideways and Y axes move it vertically; a negative Sign moves it left or
  // up by 0.2 h.
  const double cx = m + (across ? c.Sign * push : 0), cy = m + (across ? 0 : c.Sign * push);
  Disc(b, cx, cy, h * 0.3, kLit);
  const std::string side = c.Code == PadLeftX || c.Code == PadLeftY ? "L" : "R";
  // The letter uses the face colour on the lit cap so that it shows against the cap.
  Letters(b, int(cx), int(cy), side, std::max(7, h / 2), kFace, kLit);
  return b;
}

// A tab with the button's printed name.
Bitmap TabGlyph(const std::string& mark, int h, Colour ground) {
  const int letter = std::max(7, h - 6);
  const Bitmap& t = RenderText(FontSpec{kFont, letter, kLit}, kFace, mark);
  const int w = t.Width() + 6;
  Bitmap b(w, h, ground);
  // Two overlapping boxes, each one pixel short on opposite axes, leave the corners cut; the face
  // then fills inside the rim.
  Box(b, 1, 0, w - 1, h, kEdge);
  Box(b, 0, 1, w, h - 1, kEdge);
  Box(b, 1, 1, w - 1, h - 1, kFace);
  b.Draw((w - t.Width()) / 2, (h - t.Height()) / 2, t);
  return b;
}

// A key cap with the key's name.
Bitmap KeyGlyph(const Control& c, int h, Colour ground) {
  const Colour face = RGBColour(0xd8, 0xdc, 0xe8), ink = RGBColour(0x20, 0x28, 0x38);
  const Bitmap& t = RenderText(FontSpec{kFont, std::max(7, h - 5), ink}, face, KeyName(c.Code));
  const int w = t.Width() + 6;
  Bitmap b(w, h, ground);
  Box(b, 0, 0, w, h, RGBColour(0x50, 0x58, 0x70));
  // The face stops two pixels above the bottom, which leaves a thicker lower edge, and the text is
  // centred in the top h - 1 rows.
  Box(b, 1, 1, w - 1, h - 2, face);
  b.Draw((w - t.Width()) / 2, (h - 1 - t.Height()) / 2, t);
  return b;
}

Bitmap OneGlyph(const Control& c, PadFamily family, int h, Colour ground) {
  // Order of tests: keys first, then face buttons, then single D-pad arms. Only stick axes (up to
  // PadRightY) get a stick; triggers and every other button fall to a tab with PadButtonMark's
  // text.
  if (c.IsKey()) return KeyGlyph(c, h, ground);
  if (IsFace(c)) return FaceGlyph(c.Code, family, h, ground);
  if (IsDpad(c)) return DpadGlyph(1u << (c.Code - PadDpadUp), h, ground);
  if (c.What == Control::PadAxisKind && c.Code <= PadRightY) return StickGlyph(c, h, ground);
  return TabGlyph(PadButtonMark(c, family), h, ground);
}

}  // namespace

std::string PadButtonMark(const Control& c, PadFamily family) {
  // Xbox, PlayStation, Nintendo, other.
  auto by = [family](const char* x, const char* p, const char* n, const char* o) {
    switch (family) {
      case PadFamily::Xbox: return x;
      case PadFamily::PlayStation: return p;
      case PadFamily::Nintendo: return n;
      default: return o;
    }
  };
  if (c.What == Control::PadAxisKind) {
    if (c.Code == PadLeftTrigger) return by("LT", "L2", "ZL", "LT");
    if (c.Code == PadRightTrigger) return by("RT", "R2", "ZR", "RT");
    return "";
  }
  if (c.What != Control::PadButtonKind) return "";
  switch (c.Code) {
    case PadBack: return by("BACK", "SHARE", "-", "SELECT");
    // The same mark is used for every family.
    case PadGuide: return "HOME";
    case PadStart: return by("START", "OPTIONS", "+", "START");
    case PadLeftStick: return by("LS", "L3", "LS", "LS");
    case PadRightStick: return by("RS", "R3", "RS", "RS");
    case PadLeftShoulder: return by("LB", "L1", "L", "L1");
    case PadRightShoulder: return by("RB", "R1", "R", "R1");
    default: return "";
  }
}

Bitmap PadGlyph(const std::vector<Control>& controls, PadFamily family, int height, Colour ground) {
  unsigned arms = 0;
  // An empty list starts as not all D-pad, so it draws no cross and produces the one-pixel-wide
  // blank bitmap below.
  bool allDpad = !controls.empty();
  for (const Control& c : controls) {
    // Several D-pad directions merge their bits into one cross: up and left give arms 5.
    if (IsDpad(c)) arms |= 1u << (c.Code - PadDpadUp);
    else allDpad = false;
  }
  if (allDpad) return DpadGlyph(arms, height, ground);
  std::vector<Bitmap> glyphs;
  int width = 0;
  for (const Control& c : controls) {
    glyphs.push_back(OneGlyph(c, family, height, ground));
    // Glyphs are 2 pixels apart: widths 10, 12 and 8 give 10 + 14 + 10 = 34.
    width += glyphs.back().Width() + (glyphs.size() > 1 ? 2 : 0);
  }
  Bitmap b(std::max(width, 1), height, ground);
  int x = 0;
  for (const Bitmap& g : glyphs) {
    b.Draw(x, 0, g);
    x += g.Width() + 2;
  }
  return b;
}

Bitmap PadPromptLine(const std::vector<PadPrompt>& parts, PadFamily family, const FontSpec& font, Colour ground) {
  struct Piece {
    Bitmap Glyph, Words;
  };
  std::vector<Piece> pieces;
  // Glyphs are drawn at font.Height, so only the words can make the line taller.
  int width = 0, height = font.Height;
  for (const PadPrompt& p : parts) {
    Piece piece;
    if (!p.Controls.empty()) piece.Glyph = PadGlyph(p.Controls, family, font.Height, ground);
    if (!p.Words.empty()) piece.Words = RenderText(font, ground, p.Words);
    height = std::max(height, piece.Words.Height());
    // The gap before each piece after the first is three quarters of the font height (12 for
    // height 16). There are 3 pixels between a glyph and its words only when both are present.
    // This sum must match the drawing loop below.
    width += (pieces.empty() ? 0 : font.Height * 3 / 4) + piece.Glyph.Width() +
             (piece.Glyph.Width() && piece.Words.Width() ? 3 : 0) + piece.Words.Width();
    pieces.push_back(std::move(piece));
  }
  Bitmap b(std::max(width, 1), height, ground);
  int x = 0;
  for (const Piece& p : pieces) {
    // The first piece is found by its address, so it gets no leading gap.
    if (&p != &pieces.front()) x += font.Height * 3 / 4;
    if (p.Glyph.Width()) {
      // Each part is centred vertically in the line's height.
      b.Draw(x, (height - p.Glyph.Height()) / 2, p.Glyph);
      x += p.Glyph.Width() + (p.Words.Width() ? 3 : 0);
    }
    if (p.Words.Width()) {
      b.Draw(x, (height - p.Words.Height()) / 2, p.Words);
      x += p.Words.Width();
    }
  }
  return b;
}

}  // namespace plat
