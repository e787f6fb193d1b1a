#include "platform/WindowFit.h"

namespace plat {

ScaleChoice ChooseWindowScale(int wanted, int usableWidth, int usableHeight, const FrameExtents& frame, int clientWidth,
                              int clientHeight) {
  const int roomW = usableWidth - frame.Left - frame.Right;
  const int roomH = usableHeight - frame.Top - frame.Bottom;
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

}  // namespace plat
