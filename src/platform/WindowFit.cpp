/*
 * Chooses the window's whole scale by trying each one against the room the frame leaves, and
 * reuses that rule to split a room the picture must fill into a sharp whole scale and a shown
 * scale.
 */
#include "platform/WindowFit.h"

#include <algorithm>

namespace plat {

ScaleChoice ChooseWindowScale(int wanted, int usableWidth, int usableHeight, const FrameExtents& frame, int clientWidth,
                              int clientHeight) {
  const int roomW = usableWidth - frame.Left - frame.Right;
  const int roomH = usableHeight - frame.Top - frame.Bottom;
  // Scale 1 stands even when no scale fits; e.g. a room of 1920 x 1040 for 512 x 432 fits 2, since
  // 3 needs 1536 x 1296.
  int fits = 1;
  for (int s = 2; s <= kLargestScale; ++s)
    if (clientWidth * s <= roomW && clientHeight * s <= roomH) fits = s;
  ScaleChoice choice;
  if (wanted <= 0) {
    choice.Scale = fits;
  } else if (wanted > fits) {
    choice.Scale = fits;
    choice.Lowered = true;
  } else {
    choice.Scale = wanted;
  }
  return choice;
}

RoomFit FitToRoom(int roomWidth, int roomHeight, int clientWidth, int clientHeight) {
  RoomFit fit;
  const double fits = std::min(double(roomWidth) / clientWidth, double(roomHeight) / clientHeight);
  if (fits < 1) {
    fit.Shown = std::max(fits, kSmallestShown);
    return fit;
  }
  const int whole = ChooseWindowScale(0, roomWidth, roomHeight, FrameExtents{}, clientWidth, clientHeight).Scale;
  // E.g. a room of 1366 x 768: fits is 1.78 and whole is 1, below 0.9 of 1.78, so the picture is
  // drawn at 2 and shown at 1.78.
  if (whole >= fits * kMostOfTheRoom || whole == kLargestScale) {
    fit.Whole = whole;
    fit.Shown = whole;
  } else {
    fit.Whole = std::min(whole + 1, kLargestScale);
    fit.Shown = fits;
  }
  return fit;
}

}  // namespace plat
