// How large the game window opens: the largest whole scale of the 512 x 432
// picture whose window, with the frame the window manager puts around it,
// fits the usable area of the display. Kept apart from SDL so the choice can
// be checked against any display.
#pragma once

namespace plat {

// The window manager's frame around the client area, in pixels (all zero
// without a window manager or for a borderless window).
struct FrameExtents {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
};

struct ScaleChoice {
  int Scale = 1;
  // A scale was asked for and did not fit, so a smaller one was taken.
  bool Lowered = false;
};

constexpr int kLargestScale = 8;

// `wanted` 0 takes the largest whole scale (1 to kLargestScale) whose window
// of clientWidth x clientHeight times the scale, plus `frame`, fits a usable
// area of usableWidth x usableHeight; a wanted scale that does not fit is
// lowered to that one. Scale 1 is always possible, even on a display too small
// for it: there is nothing smaller.
ScaleChoice ChooseWindowScale(int wanted, int usableWidth, int usableHeight, const FrameExtents& frame,
                              int clientWidth = 512, int clientHeight = 432);

// How the picture fills a room it does not choose the size of (a web page,
// a fullscreen page): `Whole` is the whole scale the pixels are drawn at
// (nearest-neighbour), `Shown` the scale it is shown at. The largest whole
// scale that fits (ChooseWindowScale's, no frame) when it fills most of the
// room, at least kMostOfTheRoom of the width or height the room allows;
// otherwise the largest scale that fits, drawn sharp at the whole scale
// above and smoothed down to it (1366 x 768: 1.78, not 1). Below 1 (a
// phone) as it fits, down to kSmallestShown.
struct RoomFit {
  int Whole = 1;
  double Shown = 1;
};
constexpr double kMostOfTheRoom = 0.9;
constexpr double kSmallestShown = 0.25;
RoomFit FitToRoom(int roomWidth, int roomHeight, int clientWidth = 512, int clientHeight = 432);

}  // namespace plat
