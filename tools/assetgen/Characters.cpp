// The characters, drawn by code from a few body parameters per kind and the
// colours of data/art/palettes.txt. Every picture is 32 x 48: the figure
// stands in the upper cell with its feet just below the cell line, so that the
// stage cell of the row below, drawn over its lower half, hides its legs when
// it stands behind a desk.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Assets.h"

namespace art {

// Fills out with one Look per named line of the palette file and returns false if the file can't
// be opened or any entry is short. Blank lines and lines starting with '#' are skipped. A later
// line with the same name replaces the earlier one. Entries read before a failing line stay in
// out.
bool LoadLooks(const std::string& file, std::map<std::string, Look>& out) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", file.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Comment lines begin with '#' in the first column, while colour tokens also begin with '#',
    // so only column zero tells them apart.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string name;
    ls >> name;
    Colour c[9];
    int n = 0;
    std::string tok;
    // Collection stops after the ninth colour, so extra tokens on the line are ignored.
    while (n < 9 && ls >> tok) {
      // The first token that does not start with '#' ends the colour list. That leaves n below
      // nine, and the check below then rejects the line.
      if (tok[0] != '#') break;
      // std::stoul reads the hex digits after '#'. A token with no hex digits makes it throw, and
      // that is not caught here.
      c[n++] = Rgb(uint32_t(std::stoul(tok.substr(1), nullptr, 16)));
    }
    if (n != 9) {
      std::fprintf(stderr, "assetgen: %s: '%s' needs nine colours\n", file.c_str(), name.c_str());
      return false;
    }
    // The nine colours fill the Look in the order they appear on the line.
    out[name] = Look{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]};
  }
  return true;
}

namespace {

// The rim colour that Outline draws around every standing figure and the lying heroine.
const Colour kRim = Rgb(0x1a1020);
const Colour kEye = Rgb(0x201820);
const Colour kWhite = Rgb(0xffffff);

enum class Hair { Ponytail, Short, Ghost, Bald, Bun, Perm, Crew, None };
enum class Build { Slim, Normal, Fat, Muscle, Doll };
enum class Prop { None, Briefcase, Flame, Club, Clipboard, Dumbbell, Handbag };

// Per-kind drawing parameters, set by BodyOf. c holds the palette colours, and the flags combine
// freely: one figure can have a skirt, glasses and a prop at once.
struct Body {
  Look c;
  Hair hair = Hair::Short;
  Build build = Build::Normal;
  Prop prop = Prop::None;
  bool skirt = false;
  bool glasses = false;
  bool tie = false;
  bool mustache = false;
  bool vest = false;  // the heroine's uniform vest and ribbon
  bool wisp = false;  // no feet: a ghostly tail instead
  bool doll = false;  // faceless, on a stand
};

// A pose. Directions in eighths: 0 east, 1 south-east, 2 south, 3 south-west,
// 4 west, 5 north-west, 6 north, 7 north-east.
struct Pose {
  // Defaults to south, so a default Pose faces the viewer.
  int dir = 2;
  int walk = 0;       // 0 standing, 1 left foot forward, 2 passing, 3 right foot forward
  bool dash = false;  // leaning into a run
  int drop = 0;       // whole figure lowered (crouch, bob)
  // Below zero Render skips the aura entirely. Zero draws only two spark pixels, and 1 to 3 grow a
  // coloured glow.
  int aura = -1;      // charging glow level 0..3
  int arms = 0;       // 0 by the sides, 1 forward (pushing), 2 raised, 3 crossed guard
  int armLift = 0;    // 0..6 for the guard being raised
  bool dizzyEyes = false;
  bool angry = false;
  int flame = 0;  // 0 none, 1.. size of a flame held up
  // Also gates the angry steam in DrawFigure, which is drawn only when phase >= 0. A phase of -1
  // therefore gives an angry face with no puffs.
  int phase = 0;  // free animation counter for effects
};

// Screen step per direction: +1 east, -1 west. VertOf gives +1 for south (down the screen). dir
// must be 0..7, since the tables are indexed directly.
int HorizOf(int dir) {
  static const int h[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  return h[dir];
}
int VertOf(int dir) {
  static const int v[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  return v[dir];
}

// Dithered ground shadow.
void Shadow(const Pen& p, int cx, int y, int w) {
  const Colour sh = Rgb(0x101018);
  for (int j = 0; j < 4; ++j)
    for (int i = -w / 2; i < w / 2; ++i) {
      // Doubled coordinates of each pixel's centre relative to an ellipse centred at (cx, y +
      // 1.5). dx is odd in -w+1..w-1, and dy is one of -3, -1, 1, 3.
      long dx = 2 * i + 1, dy = 2 * j - 3;
      // Skips pixels outside an ellipse of half-width w and half-height 4 in doubled units. For w
      // = 14 and j = 0 (dy = -3), the test leaves dx*dx <= 85, so |dx| <= 9 and i runs -5..4.
      if (dx * dx * 16 + dy * dy * long(w) * long(w) > long(w) * long(w) * 16) continue;
      // The checkerboard follows absolute picture coordinates, so only every other pixel of the
      // ellipse is darkened.
      if (((cx + i) + (y + j)) % 2 == 0) p.Px(cx + i, y + j, sh);
    }
}

// Draws the prop around the hand point (hx, hy) that DrawFigure worked out. The handbag takes its
// colour from the palette's extra entry, and the flame reads its size and flicker from the pose.
void DrawProp(const Pen& p, Prop prop, int hx, int hy, const Body& b, const Pose& pose) {
  switch (prop) {
    case Prop::Briefcase:
      p.Rect(hx - 2, hy + 1, 6, 5, Rgb(0x6a4020));
      p.HLine(hx - 2, hx + 3, hy + 1, Rgb(0x8a5a30));
      p.Rect(hx, hy, 2, 1, Rgb(0x3a2010));
      p.Px(hx + 1, hy + 3, Rgb(0xd0b040));
      break;
    case Prop::Club:
      p.Line(hx, hy - 6, hx + 1, hy + 5, Rgb(0xc0c0c8));
      p.Rect(hx, hy + 5, 3, 2, Rgb(0x404048));
      p.Rect(hx - 1, hy - 7, 2, 2, Rgb(0x202020));
      break;
    case Prop::Clipboard:
      p.Rect(hx - 2, hy - 3, 5, 7, Rgb(0x9a6a3a));
      p.Rect(hx - 1, hy - 2, 3, 5, kWhite);
      p.HLine(hx - 1, hx + 1, hy - 1, Rgb(0x606080));
      p.HLine(hx - 1, hx + 1, hy + 1, Rgb(0x606080));
      p.Px(hx, hy - 3, Rgb(0xc0c0c0));
      break;
    case Prop::Dumbbell:
      p.HLine(hx - 3, hx + 3, hy + 1, Rgb(0x808088));
      p.Rect(hx - 4, hy - 1, 2, 5, Rgb(0x303038));
      p.Rect(hx + 3, hy - 1, 2, 5, Rgb(0x303038));
      break;
    case Prop::Handbag:
      p.Rect(hx - 2, hy + 1, 5, 4, b.c.extra);
      p.HLine(hx - 1, hx + 1, hy, Shade(b.c.extra, 160));
      p.Px(hx, hy + 2, Rgb(0xf8e8a0));
      break;
    case Prop::Flame: {
      // With no flame size in the pose, a size of 2 is used. For s = 3 the outer oval is 6 x 6
      // with its top-left at (hx - 2, hy - 6).
      int s = pose.flame > 0 ? pose.flame : 2;
      const Colour outer = Rgb(0x3aa8ff), mid = Rgb(0x9ae0ff), core = kWhite;
      int fy = hy - 2;
      p.Oval(hx - s / 2 - 1, fy - s - 1, s + 3, s + 3, outer);
      p.Oval(hx - s / 2, fy - s, s + 1, s + 1, mid);
      p.Px(hx, fy - s / 2, core);
      // The two tip pixels alternate position with the parity of phase, which makes the flame
      // flicker across frames.
      p.Px(hx + ((pose.phase & 1) ? 1 : -1), fy - s - 2, outer);
      p.Px(hx, fy - s - 3 - (pose.phase & 1), mid);
      break;
    }
    case Prop::None: break;
  }
}

// Paints the head in layers: hair behind the head, the face oval, hair recoloured over that oval,
// then bangs, bun and ponytail, then eyes, mouth and glasses. Render turns directions 3 to 5 into
// 1, 0 and 7 before this runs, so only 0, 1, 2, 6 and 7 reach here.
void DrawHead(const Pen& p, const Body& b, const Pose& pose, int hx, int hy) {
  // hx, hy: top-left of a 12 x 12 head box (east-facing drawing space).
  const int d = pose.dir;  // 0, 1, 2, 6 or 7 here (west is mirrored)
  const Colour skin = b.c.skin, sk2 = Shade(b.c.skin, 220);
  const Colour hair = b.c.hair, hairLit = b.c.hairLit;
  // Only due north counts as a back view. North-east (7) still gets the face's small visible edge.
  bool back = d == 6;
  // Things behind the head first.
  if (b.hair == Hair::Ponytail) {
    Colour tie = b.c.accent;
    if (d == 0) {
      p.Rect(hx - 4, hy + 3, 4, 8, hair);
      p.Rect(hx - 5, hy + 6, 2, 6, hair);
      p.Px(hx - 1, hy + 3, tie);
      p.Px(hx - 1, hy + 4, tie);
    }
    if (d == 1) {
      p.Rect(hx - 3, hy + 4, 3, 9, hair);
      p.Px(hx - 1, hy + 3, tie);
    }
    if (d == 7) {
      p.Rect(hx - 1, hy + 4, 4, 11, hair);
      p.Rect(hx, hy + 3, 3, 2, tie);
    }
  }
  if (b.hair == Hair::Perm) {
    // The perm oval reaches 3 pixels left of the head box and 2 above it, framing the head.
    p.Oval(hx - 3, hy - 2, 18, 14, hair);
    for (int i = 0; i < 5; ++i) p.Px(hx - 2 + i * 4, hy - 1 + (i & 1), hairLit);
  }
  if (b.hair == Hair::Ghost) {
    // Ghost hair hangs 4 pixels below the head box behind the face, making a long curtain under
    // the chin.
    p.Rect(hx, hy + 4, 12, 12, hair);
  }
  // Face.
  p.Oval(hx, hy, 12, 12, skin);
  // This shaded column counts as skin in the recolouring pass below, so hair may cover it.
  p.VLine(hx + 1, hy + 4, hy + 8, sk2);
  // Hair over the head, leaving the face region.
  int faceL = 0, faceR = -1, faceT = 5;
  switch (d) {
    case 2:
      faceL = 1;
      faceR = 10;
      break;
    case 1:
      faceL = 3;
      faceR = 11;
      break;
    case 0:
      faceL = 6;
      faceR = 11;
      break;
    case 7:
      faceL = 9;
      faceR = 11;
      faceT = 6;
      break;
    default: break;  // north: all hair
  }
  // Decides, in box-local coordinates, whether a face pixel becomes hair. Bald heads keep a bare
  // crown and get a fringe only on rows 5 to 8. Crew cuts cover the top three rows and the
  // non-face part down to row 6. Hair::None never draws hair.
  auto hairAt = [&](int x, int y) {
    bool inFace = x >= faceL && x <= faceR && y >= faceT;
    switch (b.hair) {
      case Hair::Bald: return (y >= 5 && y <= 8 && (x <= 1 || x >= 10 || (!inFace && y >= 5)));
      // For a south-facing crew cut (face columns 1 to 10 from row 5), rows 3 and 4 are all hair,
      // and rows 5 and 6 are hair only at columns 0 and 11.
      case Hair::Crew: return y <= 2 || (!inFace && y <= 6);
      case Hair::None: return false;
      default: return !inFace;
    }
  };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Only pixels still in the face colours are recoloured. Hair therefore takes the face oval's
      // outline, and layers drawn earlier behind the head (ponytail, perm, ghost curtain) are left
      // alone.
      if (p.Get(hx + x, hy + y) != skin && p.Get(hx + x, hy + y) != sk2) continue;
      // The top two rows and the middle of row 2 take the lit hair colour as a highlight.
      if (hairAt(x, y)) p.Px(hx + x, hy + y, (y <= 1 || (y == 2 && x > 3 && x < 8)) ? hairLit : hair);
    }
  if (b.hair == Hair::Bald) {
    p.Px(hx + 4, hy + 1, Shade(skin, 300));
    p.Px(hx + 5, hy + 1, Shade(skin, 300));
  }
  // Bangs, so a front face reads as a face with hair and not a mask.
  if (!back && b.hair != Hair::Bald && b.hair != Hair::None && b.hair != Hair::Crew) {
    if (d == 2) {
      p.HLine(hx + 2, hx + 9, hy + 5, hair);
      p.Px(hx + 5, hy + 6, hair);
      p.Px(hx + 2, hy + 6, hair);
      p.Px(hx + 9, hy + 6, hair);
    }
    if (d == 1) {
      p.HLine(hx + 3, hx + 10, hy + 5, hair);
      p.Px(hx + 6, hy + 6, hair);
    }
    if (d == 0) {
      p.HLine(hx + 6, hx + 10, hy + 5, hair);
    }
  }
  if (b.hair == Hair::Ghost && !back) {
    // A long forelock hanging over one eye.
    int fx = d == 2 ? hx + 2 : d == 1 ? hx + 4 : hx + 7;
    p.Rect(fx, hy + 5, 3, 5, hair);
  }
  if (b.hair == Hair::Bun) {
    // A bun sits on top of the head from the front, and low on the back of the head (in the lit
    // colour) from behind. Every other direction puts it at the side.
    if (d == 2) p.Oval(hx + 3, hy - 3, 6, 5, hair);
    else if (d == 6) p.Oval(hx + 3, hy + 1, 6, 5, hairLit);
    else p.Oval(hx - 2, hy - 1, 6, 6, hair);
  }
  if (b.hair == Hair::Ponytail) {
    Colour tie = b.c.accent;
    if (d == 6) {
      p.Rect(hx + 4, hy + 5, 4, 11, hair);
      p.HLine(hx + 4, hx + 7, hy + 5, tie);
      p.HLine(hx + 5, hx + 6, hy + 14, hairLit);
    }
    if (d == 2) {
      p.Px(hx - 1, hy + 6, hair);
      p.Px(hx - 1, hy + 7, hair);
      p.Px(hx, hy + 3, tie);
    }
  }
  // Back views end here, so they get no eyes, mouth or glasses.
  if (back) return;
  // Eyes, mouth, nose, glasses.
  const int ey = hy + 7;
  // An eye at -1 is not drawn. The east profile shows only one eye (e2), and north-east shows
  // none.
  int e1 = -1, e2 = -1;
  if (d == 2) {
    e1 = hx + 3;
    e2 = hx + 8;
  }
  if (d == 1) {
    e1 = hx + 5;
    e2 = hx + 9;
  }
  if (d == 0) {
    e2 = hx + 9;
  }
  auto eye = [&](int x) {
    if (x < 0) return;
    if (pose.dizzyEyes) {
      p.Px(x - 1, ey - 1, kEye);
      p.Px(x + 1, ey - 1, kEye);
      p.Px(x, ey, kEye);
      p.Px(x - 1, ey + 1, kEye);
      p.Px(x + 1, ey + 1, kEye);
      return;
    }
    p.VLine(x, ey, ey + 1, kEye);
    if (b.skirt || b.vest) p.Px(x + 1, ey, kEye);  // lashes
    // The brow pixel goes to the outer side of each eye. An eye at hx + 3 is left of hx + 6, so
    // its brow lands at (hx + 2, ey - 1).
    if (pose.angry || b.doll) p.Px(x + (x < hx + 6 ? -1 : 1), ey - 1, kEye);
  };
  eye(e1);
  eye(e2);
  // Covers e1 with hair. In the east profile e1 is -1, so the single eye stays visible.
  if (b.hair == Hair::Ghost && e1 >= 0) p.Rect(e1 - 1, ey - 1, 3, 3, b.c.hair);  // hidden eye
  // The nose sits one pixel past the 12-wide box, on the profile's edge.
  if (d == 0) p.Px(hx + 12, hy + 8, skin);                                       // nose
  // The mouth column follows the turn of the head. North-east skips the mouth entirely through the
  // d != 7 test below.
  int mx = d == 2 ? hx + 5 : d == 1 ? hx + 7 : hx + 10;
  if (d != 7) {
    // Figures with a skirt or vest get red lips. Everyone else gets a darker shade of their skin.
    Colour mouth = (b.skirt || b.vest) ? Rgb(0xc0404a) : Shade(skin, 150);
    if (pose.angry || pose.dizzyEyes) p.HLine(mx, mx + 1, hy + 10, Rgb(0x802020));
    else p.Px(mx, hy + 10, mouth);
    if ((b.vest || b.skirt) && d == 2) {
      p.Px(hx + 2, hy + 9, Rgb(0xf8a0a0));
      p.Px(hx + 9, hy + 9, Rgb(0xf8a0a0));
    }
    if ((b.vest || b.skirt) && d == 1) p.Px(hx + 10, hy + 9, Rgb(0xf8a0a0));
  }
  // The moustache uses the hair colour, one row above the mouth and one pixel wider on each side.
  if (b.mustache && d != 7) p.HLine(mx - 1, mx + 2, hy + 9, b.c.hair);
  if (b.glasses && d != 7) {
    Colour g = b.c.accent;
    auto lens = [&](int x) {
      if (x >= 0) {
        p.Frame(x - 1, ey - 1, 3, 3, g);
      }
    };
    lens(e1);
    lens(e2);
    // The bridge is drawn only when both eyes show. Facing south it joins hx + 5 to hx + 6.
    if (e1 >= 0 && e2 >= 0) p.HLine(e1 + 2, e2 - 2, ey, g);
  }
}

// The whole figure for one pose, into p (east-based; the caller mirrors).
void DrawFigure(const Pen& p, const Body& b, const Pose& pose) {
  // Draws one east-based pose in back-to-front order: legs, lower garment, far arm, torso and its
  // trimmings, near arms, prop, head, steam. Each layer covers the ones before it. Feet stay fixed
  // at row 31, while drop moves everything above them.
  const int d = pose.dir;
  const int h = HorizOf(d), v = VertOf(d);
  const bool side = v == 0, back = v < 0;
  int width = 12;
  switch (b.build) {
    case Build::Slim: width = 10; break;
    case Build::Fat: width = 16; break;
    case Build::Muscle: width = 16; break;
    default: break;
  }
  // Side views narrow the body. A normal build facing east goes from 12 to 8, a fat one from 16 to
  // 14, and diagonal views lose 2.
  if (side) width -= b.build == Build::Fat ? 2 : 4;
  else if (h != 0) width -= 2;
  const int lean = pose.dash ? 2 * h : 0;
  // The passing frame (walk 2) raises the figure one pixel when walking, and dashing sinks it one.
  // With pose.drop 0, a dash gives 1 and a walk at frame 2 gives -1.
  const int drop = pose.drop + (pose.dash ? 1 : 0) - (pose.walk == 2 && !pose.dash ? 1 : 0);
  const int cx = 16 + (side ? 0 : 0);
  // bodyTop and waist move with drop while feet does not, so the legs grow shorter as the figure
  // crouches.
  const int bodyTop = 15 + drop;
  const int waist = 23 + drop;
  const int feet = 31;
  // A normal front view has l = 16 - 6 = 10 and r = 21. A dash moves the body half as far as the
  // head, by lean / 2.
  int l = cx - width / 2 + lean / 2, r = l + width - 1;
  const Colour top = b.c.top, topLit = b.c.topLit, topDk = Shade(b.c.top, 215);
  const Colour bottom = b.c.bottom, bottomDk = Shade(b.c.bottom, 170);
  const Colour shoes = b.c.shoes;

  // Legs.
  if (b.wisp) {
    // A tail of mist instead of legs, waving with the walk.
    int sway = (pose.walk == 1) ? -1 : (pose.walk == 3) ? 1 : 0;
    p.Rect(l + 1, waist, width - 2, 3, bottom);
    p.Rect(l + 2 + sway, waist + 3, width - 4, 2, Shade(bottom, 220));
    p.Rect(cx - 2 + sway * 2, waist + 5, 4, 2, Shade(bottom, 200));
    p.Px(cx + sway * 3, waist + 7, Shade(bottom, 190));
  } else {
    // Under a skirt, the legs start 3 rows lower, because the skirt covers the top of them.
    int legTop = b.skirt ? waist + 3 : waist;
    Colour legC = b.skirt ? (b.vest ? b.c.extra : Shade(b.c.skin, 200)) : bottom;
    // The vest overrides the colour chosen above, so the heroine always wears dark stockings.
    if (b.vest) legC = Rgb(0x3a3440);  // dark stockings
    int lw = b.build == Build::Fat || b.build == Build::Muscle ? 4 : 3;
    if (side) {
      int spread = pose.dash ? 4 : 3;
      // In side views the near foot leads by spread at frame 1 and trails at frame 3. The two dash
      // overrides below keep the legs apart in the middle frames too.
      int f = pose.walk == 1 ? spread : pose.walk == 3 ? -spread : 0;
      if (pose.dash && pose.walk == 2) f = 2;
      if (pose.dash && pose.walk == 0) f = -2;
      // far leg darker, drawn first
      int farX = cx - 2 - f, nearX = cx - 1 + f;
      p.Rect(farX, legTop, lw, feet - legTop - 1, Shade(legC, 170));
      // The far shoe is one pixel shorter than the near one, so the toes read as pointing east.
      p.Rect(farX, feet - 1, lw + 1, 2, Shade(shoes, 170));
      p.Rect(nearX, legTop, lw, feet - legTop - 1, legC);
      p.Rect(nearX, feet - 1, lw + 2, 2, shoes);
    } else {
      int gap = b.build == Build::Fat || b.build == Build::Muscle ? 2 : 1;
      // For a normal build (lw 3, gap 1), the legs fill columns 13 to 15 and 17 to 19, leaving
      // column 16 open.
      int lx = cx - gap / 2 - lw, rx = cx + (gap + 1) / 2;
      // A lifted leg is 2 rows shorter and its shoe sits 2 rows higher. When dashing, odd frames
      // lift the left leg and even frames lift the right.
      int liftL = pose.walk == 1 ? 2 : 0, liftR = pose.walk == 3 ? 2 : 0;
      if (pose.dash) {
        liftL = (pose.walk & 1) ? 2 : 0;
        liftR = (pose.walk & 1) ? 0 : 2;
      }
      p.Rect(lx, legTop, lw, feet - legTop - 1 - liftL, legC);
      p.Rect(lx, feet - 1 - liftL, lw, 2, shoes);
      p.Rect(rx, legTop, lw, feet - legTop - 1 - liftR, Shade(legC, 220));
      p.Rect(rx, feet - 1 - liftR, lw, 2, shoes);
    }
  }

  // Lower garment.
  if (b.skirt) {
    // The skirt spans 5 rows from just above the waist, with its darker hem on the last row.
    p.Rect(l, waist - 1, width, 5, bottom);
    p.HLine(l, r, waist + 3, bottomDk);
    if (!side) p.VLine(cx, waist + 1, waist + 3, bottomDk);
  } else if (!b.wisp) {
    p.Rect(l + (side ? 1 : 0), waist - 1, width - (side ? 2 : 0), 3, bottom);
  }

  // Arm behind the body in side views.
  int swing = pose.walk == 1 ? 2 : pose.walk == 3 ? -2 : 0;
  // Draws an arm of len rows, then a 2-row hand. Muscle and doll hands use a shaded skin colour.
  auto sleeve = [&](int x, int y, int len, Colour c) {
    int aw = b.build == Build::Muscle ? 3 : 2;
    p.Rect(x, y, aw, len, c);
    p.Rect(x, y + len, aw, 2, b.build == Build::Muscle || b.doll ? Shade(b.c.skin, 240) : b.c.skin);
  };
  // The far arm swings against the near one and is drawn before the torso, so the body hides its
  // root.
  if (side && pose.arms == 0) sleeve(cx - 1 - swing, bodyTop + 1, 6, topDk);

  // Torso.
  if (b.build == Build::Fat) {
    // The fat torso is an oval that reaches one row below the waist.
    p.Oval(l, bodyTop, width, waist - bodyTop + 2, top);
    p.HLine(l + 2, r - 2, bodyTop, topLit);
  } else if (b.build == Build::Muscle) {
    p.Rect(l, bodyTop, width, 4, top);
    p.Rect(l + 2, bodyTop + 4, width - 4, waist - bodyTop - 3, top);
    if (!back && !side) {
      p.VLine(cx, bodyTop + 2, waist - 1, Shade(top, 200));
      p.HLine(l + 3, r - 3, bodyTop + 4, Shade(top, 210));
    }
  } else {
    p.Rect(l, bodyTop, width, waist - bodyTop + 1, top);
    p.HLine(l + 1, r - 1, bodyTop, topLit);
  }
  if (b.vest) {
    // Uniform vest over the blouse, a ribbon at the collar.
    if (!side && !back) {
      // The vest front is two side panels and a band at the waist. The blouse shows between them,
      // with a ribbon at the collar and a badge pixel.
      p.Rect(l, bodyTop + 2, 3, waist - bodyTop - 1, b.c.extra);
      p.Rect(r - 2, bodyTop + 2, 3, waist - bodyTop - 1, b.c.extra);
      p.Rect(l, waist - 1, width, 1, b.c.extra);
      p.HLine(cx - 2, cx + 1, bodyTop + 1, b.c.accent);
      p.Px(cx - 1, bodyTop + 2, b.c.accent);
      p.Px(cx, bodyTop + 2, b.c.accent);
      p.Px(cx - 1, bodyTop + 5, Rgb(0xf0e070));  // name badge
    } else if (back) {
      p.Rect(l, bodyTop + 2, width, waist - bodyTop, b.c.extra);
      p.HLine(l + 2, r - 2, bodyTop + 2, Shade(b.c.extra, 140));
    } else {
      p.Rect(l, bodyTop + 2, width, waist - bodyTop, b.c.extra);
      p.Rect(r - 1, bodyTop + 1, 2, 2, b.c.accent);
    }
  }
  if (b.tie && !back) {
    if (!side) {
      p.Px(cx - 1, bodyTop, kWhite);
      p.Px(cx, bodyTop, kWhite);
      // Facing south-east (h > 0), the tie moves one pixel right, toward the turned side.
      p.VLine(cx - (h > 0 ? -1 : 0), bodyTop + 1, bodyTop + 6, b.c.accent);
      p.VLine(cx - (h > 0 ? -1 : 0) - 1, bodyTop + 2, bodyTop + 5, Shade(b.c.accent, 180));
    } else {
      p.Px(r, bodyTop + 1, kWhite);
      p.VLine(r, bodyTop + 2, bodyTop + 5, b.c.accent);
    }
  }
  // The doll's back gets a vertical seam and a key shape.
  if (b.doll && back) {
    p.VLine(cx, bodyTop + 1, waist - 1, Shade(top, 200));
    p.Rect(cx - 3, bodyTop + 3, 6, 2, Rgb(0xc0a040));
    p.Rect(cx - 1, bodyTop + 2, 2, 4, Rgb(0xc0a040));
  }
  if (b.build == Build::Muscle && !back) {
    // Bare arms of a tank top.
    p.Rect(l, bodyTop, 2, 1, b.c.skin);
    p.Rect(r - 1, bodyTop, 2, 1, b.c.skin);
  }

  // Arms.
  Colour armC = b.build == Build::Muscle ? b.c.skin : top;
  Colour armDk = b.build == Build::Muscle ? Shade(b.c.skin, 210) : topDk;
  int aw = b.build == Build::Muscle ? 3 : 2;
  // -100 means no hand position, which keeps any prop from being drawn.
  int handX = -100, handY = 0;
  if (pose.arms == 3) {
    // Guard: forearms crossed in front of the face, raised by armLift.
    int lift = pose.armLift;
    // The guard's crossing point rises one row per armLift step. Meanwhile the upper arms shorten
    // by half a row per step.
    int y = bodyTop + 6 - lift;
    p.Rect(l - 1, bodyTop + 1, aw, 6 - lift / 2, armDk);
    p.Rect(r - aw + 2, bodyTop + 1, aw, 6 - lift / 2, armDk);
    p.Line(l, y + 3, r, y - 1, armC);
    p.Line(l, y + 4, r, y, armC);
    p.Line(l, y - 1, r, y + 3, armDk);
    p.Line(l, y, r, y + 4, armDk);
    p.Rect(l - 1, y - 2, 3, 3, Shade(b.c.skin, 240));
    p.Rect(r - 1, y - 2, 3, 3, Shade(b.c.skin, 240));
  } else if (pose.arms == 2) {
    // Both hands up (casting, cheering).
    p.Rect(l - 2, bodyTop - 6, aw, 8, armC);
    p.Rect(r + 1, bodyTop - 6, aw, 8, armC);
    p.Rect(l - 2, bodyTop - 8, aw, 2, b.c.skin);
    p.Rect(r + 1, bodyTop - 8, aw, 2, b.c.skin);
    handX = cx;
    // With both hands raised, the hand point sits above the head, where a held flame is drawn.
    handY = 3 + drop - 1;
  } else if (side) {
    if (pose.arms == 1) {
      p.Rect(cx, bodyTop + 2, 6, aw, armC);
      p.Rect(cx + 6, bodyTop + 2, 2, aw, b.c.skin);
      handX = cx + 7;
      handY = bodyTop + 2;
    } else {
      sleeve(cx - 1 + swing, bodyTop + 1, 6, armC);
      handX = cx + swing;
      handY = bodyTop + 8;
    }
  } else if (pose.arms == 1) {
    p.Rect(l - 1, bodyTop + 1, aw, 4, armDk);
    p.Rect(r - aw + 2, bodyTop + 1, aw, 4, armDk);
    if (!back) {  // hands held out in front, hidden by the body from behind
      p.Rect(l + 1, bodyTop + 5, 3, 2, b.c.skin);
      p.Rect(r - 3, bodyTop + 5, 3, 2, b.c.skin);
    }
    handX = r;
    handY = bodyTop + 5;
  } else {
    // Front and back arms swing by half the walk swing, with the sign flipped for back views. Walk
    // frame 1 facing south lowers the left sleeve one row and raises the right one one row.
    int s = back ? -swing / 2 : swing / 2;
    // Widens the shoulders by a pixel each side, so the sleeves hang outside the fat oval.
    if (b.build == Build::Fat) {
      l -= 1;
      r += 1;
    }
    sleeve(l - aw, bodyTop + 1 + s, 6, armDk);
    sleeve(r + 1, bodyTop + 1 - s, 6, armC);
    handX = r + 2;
    handY = bodyTop + 8 - s;
  }
  // A flame appears only while held (flame > 0) or with arms raised. Other props appear whenever a
  // hand point exists, back views included.
  if (b.prop != Prop::None && handX > -100 && !(b.prop == Prop::Flame && pose.flame == 0 && pose.arms != 2)) {
    if (!(back && !side)) DrawProp(p, b.prop, handX, handY, b, pose);
    else DrawProp(p, b.prop, handX, handY, b, pose);  // still seen beside the body
  }

  // Head.
  int hx = 10 + lean, hy = 3 + drop;
  // Heavy builds carry their head one row lower, onto the broad torso.
  if (b.build == Build::Fat) hy += 1;
  if (b.build == Build::Muscle) hy += 1;
  DrawHead(p, b, pose, hx, hy);

  // The puffs are drawn after the head so they sit on top of it.
  if (pose.angry && pose.phase >= 0) {
    // Puffs of steam above the head.
    int k = pose.phase % 4;
    // The two puffs move toward and away from the head as phase % 4 runs from 0 to 3.
    p.Oval(hx - 2 + k, hy - 3 - k / 2, 3, 3, kWhite);
    p.Oval(hx + 10 - k, hy - 2 - (3 - k) / 2, 3, 3, kWhite);
  }
}

// Builds a Body from the palette entry for kind plus fixed features. A kind missing from the
// palette keeps Body's default colours. A kind not named here keeps the defaults: short hair,
// normal build and no prop.
Body BodyOf(const Sources& src, const std::string& kind) {
  Body b;
  auto it = src.looks.find(kind);
  if (it != src.looks.end()) b.c = it->second;
  if (kind == "OfficeLady") {
    b.hair = Hair::Ponytail;
    b.build = Build::Slim;
    b.skirt = true;
    b.vest = true;
  }
  if (kind == "OfficeWorker") {
    b.hair = Hair::Short;
    b.tie = true;
    b.prop = Prop::Briefcase;
  }
  if (kind == "GhostMan") {
    b.hair = Hair::Ghost;
    b.build = Build::Slim;
    b.wisp = true;
    b.prop = Prop::Flame;
    b.tie = true;
  }
  if (kind == "Boss") {
    b.hair = Hair::Bald;
    b.build = Build::Fat;
    b.tie = true;
    b.mustache = true;
    b.prop = Prop::Club;
  }
  if (kind == "LassBoss") {
    b.hair = Hair::Bun;
    b.skirt = true;
    b.glasses = true;
    b.prop = Prop::Clipboard;
  }
  if (kind == "MachoMan") {
    b.hair = Hair::Crew;
    b.build = Build::Muscle;
    b.prop = Prop::Dumbbell;
  }
  if (kind == "Otubone") {
    b.hair = Hair::Perm;
    b.build = Build::Normal;
    b.skirt = true;
    b.glasses = true;
    b.prop = Prop::Handbag;
  }
  // A dressed-up mannequin that walks into people: a colleague's suit, tie
  // and hair, arms out, a scowl; only the wind-up key on its back and the
  // plastic skin say what it is.
  if (kind == "DummyDoll") {
    b.hair = Hair::Crew;
    b.doll = true;
    b.build = Build::Normal;
    b.tie = true;
  }
  return b;
}

// Glow around the figure, growing with the charge level.
void Aura(Bitmap& pic, int level, int phase) {
  // Level 0 marks the charge with just two pale sparks.
  if (level <= 0) {
    pic.SetPixel(9, 6, Rgb(0xfff4a0));
    pic.SetPixel(23, 8, Rgb(0xfff4a0));
    return;
  }
  // cols is indexed by level and level - 1, so this part expects level 1 to 3.
  static const uint32_t cols[4] = {0xfff4a0, 0xffd040, 0xff8020, 0xff3030};
  Colour c1 = Rgb(cols[level]), c2 = Rgb(cols[level - 1]);
  // Reading neighbours from a copy keeps glow pixels added in this pass from counting as figure.
  Bitmap copy = pic;
  int radius = level >= 3 ? 2 : 1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 32; ++x) {
      if (copy.Pixel(x, y) != kKey) continue;
      // best becomes the Chebyshev distance to the nearest drawn pixel within radius, or stays 99
      // if there is none.
      int best = 99;
      for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i) {
          Colour n = copy.Pixel(x + i, y + j);
          if ((x + i) < 0 || (x + i) >= 32 || (y + j) < 0 || (y + j) >= 48 || n == kKey) continue;
          best = std::min(best, std::max(std::abs(i), std::abs(j)));
        }
      if (best > radius) continue;
      // Level 1 glows only on every third diagonal, and the diagonals shift with phase.
      if (level == 1 && (x + y + phase) % 3 != 0) continue;
      // The outer ring (distance 2, reached only at level 3) is dithered.
      if (best == 2 && (x + y) % 2) continue;
      // The near ring takes this level's colour, and the outer ring takes the level below.
      pic.SetPixel(x, y, best == 1 ? c1 : c2);
    }
  // Sparks rising above the head.
  for (int k = 0; k < level; ++k) {
    // Spark positions step across the top rows. For k = 0 and phase 2, the spark lands at (16, 1)
    // with its coloured tail at (16, 2).
    int sx = 6 + (k * 11 + phase * 5) % 21, sy = 1 + (k * 7) % 5;
    pic.SetPixel(sx, sy, Rgb(0xfffff0));
    pic.SetPixel(sx, sy + 1, c1);
  }
}

// Speed lines behind a dashing figure (in east-based space).
void SpeedLines(const Pen& p, int dir, int s) {
  const Colour c = Rgb(0xe8f4ff), c2 = Rgb(0x90b8e0);
  // Side views put short horizontal streaks at the left edge, behind an east-facing runner.
  // Southward runs get streaks in the top rows, and northward runs get them near the bottom.
  if (VertOf(dir) == 0) {
    for (int k = 0; k < 3; ++k) {
      // s is the walk frame, so the streaks jitter from frame to frame.
      int y = 10 + k * 7 + (s + k) % 2, x0 = 1 + (s + k * 2) % 3;
      p.HLine(x0, x0 + 4, y, k == 1 ? c : c2);
    }
  } else if (VertOf(dir) > 0) {
    for (int k = 0; k < 3; ++k) {
      int x = 7 + k * 9, y0 = (s + k) % 3;
      p.VLine(x, y0, y0 + 3, k == 1 ? c : c2);
    }
  } else {
    for (int k = 0; k < 3; ++k) {
      int x = 7 + k * 9, y0 = 33 + (s + k) % 3;
      p.VLine(x, y0, y0 + 4, k == 1 ? c : c2);
    }
  }
}

// Draws a pose into a fresh 32 x 48 picture, mirroring west-facing ones.
Bitmap Render(const Body& b, Pose pose, bool outline = true) {
  // Every pixel starts as the key colour, which marks it empty for Outline, the shadow pass and
  // Aura.
  Bitmap pic(32, 48, kKey);
  bool mirror = pose.dir >= 3 && pose.dir <= 5;
  Pose q = pose;
  // West-facing directions are drawn as their east twins: 3 becomes 1, 4 becomes 0, 5 becomes 7.
  if (mirror) q.dir = 4 - pose.dir + (pose.dir == 3 ? 0 : 0), q.dir = (pose.dir == 3 ? 1 : pose.dir == 4 ? 0 : 7);
  Pen p{pic, 0, 0, mirror ? 32 : 0};
  // Speed lines come before the figure so the figure covers them.
  if (pose.dash) SpeedLines(p, q.dir, pose.walk);
  DrawFigure(p, b, q);
  // The rim is drawn before the shadow is added, so the shadow gets no outline.
  if (outline) Outline(pic, 0, 0, 32, 48, kRim);
  {
    // Ground shadow, only where nothing else is drawn.
    Bitmap shadow(32, 48, kKey);
    Pen sp{shadow};
    // The shadow is centred under the feet at rows 29 to 32. It is wider for the heavy builds.
    Shadow(sp, 16, 29, b.build == Build::Fat || b.build == Build::Muscle ? 18 : 14);
    // The shadow fills only empty pixels, so it shows around the feet and never over them.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        if (shadow.Pixel(x, y) != kKey && pic.Pixel(x, y) == kKey) pic.SetPixel(x, y, shadow.Pixel(x, y));
  }
  // The aura comes last, so its glow fills whatever empty pixels remain around the finished figure
  // and its shadow.
  if (pose.aura >= 0) Aura(pic, pose.aura, pose.phase);
  return pic;
}

// The heroine lying on the floor (collapse), k = 0 fallen, 1.. resting.
Bitmap Lying(const Body& b, int k, int stars) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  // legs to the right, head to the left, face up
  p.Rect(21, 25, 8, 3, Rgb(0x3a3440));
  p.Rect(28, 24, 2, 4, b.c.shoes);
  p.Rect(16, 23, 6, 6, b.c.bottom);
  p.Rect(8, 22, 9, 7, b.c.extra);
  p.Rect(10, 22, 5, 2, b.c.top);
  p.Px(12, 23, b.c.accent);
  p.Rect(9, 29, 6, 2, b.c.top);  // arm
  p.Rect(15, 29, 2, 2, b.c.skin);
  p.Oval(0, 20, 10, 10, b.c.hair);
  p.Oval(2, 21, 8, 8, b.c.skin);
  p.Rect(1, 20, 3, 10, b.c.hair);
  p.Px(5, 23, kEye);
  p.Px(4, 24, kEye);
  p.Px(6, 24, kEye);
  p.Px(5, 27, kEye);
  p.Px(4, 26, kEye);
  p.Px(6, 26, kEye);
  p.Px(8, 25, Rgb(0xc0404a));
  Outline(pic, 0, 0, 32, 48, kRim);
  {
    Bitmap shadow(32, 48, kKey);
    Pen sp{shadow};
    Shadow(sp, 16, 30, 26);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        if (shadow.Pixel(x, y) != kKey && pic.Pixel(x, y) == kKey) pic.SetPixel(x, y, shadow.Pixel(x, y));
  }
  // Three of four star positions are lit, and they rotate with k. For k = 1, positions 1, 2 and 3
  // take yellow, white and light blue.
  if (stars) {
    static const int sx[4] = {3, 9, 15, 9}, sy[4] = {14, 11, 14, 17};
    for (int i = 0; i < 3; ++i) {
      int j = (k + i) % 4;
      Colour c = i == 0 ? Rgb(0xfff060) : i == 1 ? Rgb(0xffffff) : Rgb(0x80e0ff);
      pic.SetPixel(sx[j], sy[j], c);
      pic.SetPixel(sx[j] - 1, sy[j], c);
      pic.SetPixel(sx[j] + 1, sy[j], c);
      pic.SetPixel(sx[j], sy[j] - 1, c);
      pic.SetPixel(sx[j], sy[j] + 1, c);
    }
  }
  return pic;
}

// Picture layout: 0-15 walk (four directions × four frames), 16-31 dash with arms forward, 32-35
// the standing diagonals, 36-47 the collapse, 48 and up the charge. Picture 5 is south (dir 2) at
// walk frame 1.
Bitmap LadyPicture(const Body& b, int n) {
  Pose pose;
  if (n < 16) {
    pose.dir = 2 * (n / 4) % 8;
    pose.walk = n % 4;
    return Render(b, pose);
  }
  if (n < 32) {
    pose.dir = 2 * ((n - 16) / 4);
    pose.walk = n % 4;
    pose.dash = true;
    pose.arms = 1;
    return Render(b, pose);
  }
  if (n < 36) {
    pose.dir = 2 * (n - 32) + 1;
    return Render(b, pose);
  }
  if (n < 48) {
    int k = n - 36;
    // Frames 36 to 39 sway in a dizzy state: upright, lean left, lean right, then sagging by 2.
    if (k <= 3) {  // swaying, dizzy, facing us
      pose.dir = 2;
      pose.dizzyEyes = true;
      pose.drop = k == 3 ? 2 : 0;
      Bitmap pic = Render(b, pose);
      if (k == 1 || k == 2) {  // lean by shifting the upper body
        Bitmap shifted(32, 48, kKey);
        int dx = k == 1 ? -1 : 1;
        for (int y = 0; y < 48; ++y)
          for (int x = 0; x < 32; ++x) shifted.SetPixel(x + (y < 22 ? dx : 0), y, pic.Pixel(x, y));
        return shifted;
      }
      return pic;
    }
    // The figure sinks further with drop 4 then 6, still facing the viewer.
    if (k <= 5) {
      pose.dir = 2;
      pose.dizzyEyes = true;
      pose.drop = k == 4 ? 4 : 6;
      return Render(b, pose);
    }
    // The figure turns to the side as it sinks to drop 7, readying the fall.
    if (k <= 7) {
      pose.dir = k == 6 ? 1 : 0;
      pose.dizzyEyes = true;
      pose.drop = 7;
      Bitmap pic = Render(b, pose);
      return pic;
    }
    // Frames 44 to 47 lie on the floor with the stars turning, k - 8 running 0 to 3.
    return Lying(b, k - 8, k >= 8 ? 1 : 0);
  }
  // Charge pictures come four per direction, with k as both aura level and phase. Picture 53 gives
  // d = 1 (south), aura 1 and drop 1.
  int d = (n - 48) / 4, k = (n - 48) % 4;
  pose.dir = 2 * d;
  pose.drop = k >= 2 ? 2 : 1;
  pose.aura = k;
  pose.phase = k;
  pose.angry = false;
  return Render(b, pose);
}

// Works on a copy of the body so a picture can drop the prop. Kinds without a special range fall
// through to a 16-frame walk cycle.
Bitmap EnemyPicture(const Body& body, const std::string& kind, int n) {
  Body b = body;
  Pose pose;
  if (kind == "GhostMan") {
    if (n >= 32) {
      // Casting: arms go up, the fire grows, then it is thrown down.
      int k = n - 32;
      pose.dir = 2;
      pose.arms = k < 7 ? 2 : 1;
      pose.flame = k < 7 ? 1 + k / 2 : 0;
      pose.phase = k;
      pose.drop = k < 7 ? 4 + k / 2 : 2;
      if (k >= 7) b.prop = Prop::None;
      Bitmap pic = Render(b, pose);
      return pic;
    }
    if (n >= 16) {
      pose.flame = 2;
      // Walking pictures 16 to 31 hold a flame of size 2 that flickers with n. Pictures 0 to 15
      // walk empty-handed.
      pose.phase = n;
      n -= 16;
    } else b.prop = Prop::None;
    pose.dir = 2 * (n / 4);
    pose.walk = n % 4;
    return Render(b, pose);
  }
  if (kind == "MachoMan" && n >= 16) {
    pose.dir = 2;
    if (n <= 22) {
      pose.arms = 3;
      // The guard rises one step per frame and sinks a row every three. Frame 22 has armLift 6 and
      // drop 2.
      pose.armLift = std::min(6, n - 16);
      pose.drop = (n - 16) / 3;
      return Render(b, pose);
    }
    pose.arms = 3;
    pose.armLift = 6;
    pose.drop = 2 + ((n - 23) % 2);
    Bitmap pic = Render(b, pose);
    // A glint travelling across the guard.
    int gx = 8 + ((n - 23) * 3) % 16;
    pic.SetPixel(gx, 14, kWhite);
    pic.SetPixel(gx + 1, 13, kWhite);
    pic.SetPixel(gx - 1, 15, Rgb(0xfff0a0));
    return pic;
  }
  if (kind == "Otubone" && n >= 16) {
    if (n >= 32) {  // wind-up: stamping, fuming
      pose.dir = 2;
      pose.angry = true;
      pose.phase = n - 32;
      // Stamping alternates the leading foot with n's parity, and odd frames also sink a row.
      pose.walk = (n & 1) ? 1 : 3;
      pose.drop = (n & 1);
      return Render(b, pose);
    }
    pose.dir = 2 * ((n - 16) / 4);
    pose.walk = n % 4;
    pose.dash = true;
    pose.angry = true;
    // phase -1 keeps the steam off while dashing.
    pose.phase = -1;
    return Render(b, pose);
  }
  pose.dir = 2 * ((n % 16) / 4);
  pose.walk = n % 4;
  if (kind == "DummyDoll") {
    pose.walk = 0;
    pose.arms = 1;  // arms held out in front show which way it faces
    Bitmap pic = Render(b, pose);
    if (n % 4 == 0) return pic;
    // Rocked about when it is pushed along.
    Bitmap out(32, 48, kKey);
    // Frames 1 to 3 rock the top 20 rows one pixel left, one right, then one down.
    int dx = (n % 4 == 1) ? -1 : (n % 4 == 2) ? 1 : 0, dy = (n % 4 == 3) ? 1 : 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x) {
        Colour c = pic.Pixel(x, y);
        // Lower rows overwrite only where out is empty or the source has a pixel, so shifted
        // upper-body pixels that spill past row 20 survive.
        if (y < 20) out.SetPixel(x + dx, y + dy, c);
        else if (out.Pixel(x, y) == kKey || c != kKey) out.SetPixel(x, y, c);
      }
    return out;
  }
  return Render(b, pose);
}

}  // namespace

// Public entry for one character picture: BodyOf gives the body, then OfficeLady goes to
// LadyPicture and every other kind to EnemyPicture. The meaning of picture depends on the kind.
Bitmap CharacterPicture(const Sources& src, const std::string& kind, int picture) {
  Body b = BodyOf(src, kind);
  if (kind == "OfficeLady") return LadyPicture(b, picture);
  return EnemyPicture(b, kind, picture);
}

}  // namespace art
