// A store of equal-sized images, each with a key-colour mask made once when
// it is added, drawable by index with transparency.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace plat {

// A run of opaque pixels in one row of an image: where it lies and where its
// colours begin in the image's pixels.
struct OpaqueRun {
  uint16_t Row, Start, Length;
  uint32_t Source;
};

// One fixed-width copy of an image drawn whole: eight, four or one pixels
// from Source in the image to Row, Column from the opaque box's corner.
struct PixelCopy {
  uint16_t Row, Column;
  uint32_t Source;
};

class ImageList {
 public:
  ImageList(int width, int height) : width_(width), height_(height) {}
  virtual ~ImageList() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return count_; }

  // Adds the top-left Width x Height pixels of image; pixels of the key colour
  // become transparent. Missing pixels (a smaller image) are transparent too.
  void AddMasked(const Bitmap& image, Colour key);

  // Draws image index with its top-left corner at x, y; transparent pixels
  // leave the target untouched. Clipped to the target; a bad index draws
  // nothing.
  void Draw(Bitmap& target, int x, int y, int index) const;

  // How an image wholly inside the target is drawn: masked stores (the
  // opaque pixels chosen by a mask), sixteen pixels a store with AVX-512 or
  // eight with AVX2, where the processor has them, else the image's opaque
  // runs as fixed-width copies. Chosen once for the machine; tests switch to
  // hold each to the plain rule. Setting a kernel the machine lacks fails.
  enum class Kernel { Copies, WideMaskedStores, MaskedStores };
  static Kernel CurrentKernel();
  static bool SetKernel(Kernel kernel);
  static bool HasKernel(Kernel kernel);

  // For tests and tools: the colour and mask of one pixel of an image.
  Colour ImagePixel(int index, int x, int y) const;
  bool ImageOpaque(int index, int x, int y) const;

 private:
  int width_, height_;
  int count_ = 0;
  std::vector<uint32_t> pixels_;  // image colours, transparent ones zeroed
  // Each image row followed by sixteen transparent pixels, opaque pixels
  // flagged by their top bit: the images' masks, and for the wide stores a
  // row's last load of sixteen stays inside and every load carries its mask.
  std::vector<uint32_t> flagged_;
  static constexpr int kPad = 16;
  // Every image is drawn as its opaque runs, found once when it is added, so
  // a draw is plain copies with no test of a pixel or a row; spans_ holds the
  // runs of all images in order, firstSpan_ where each image's begin.
  std::vector<OpaqueRun> spans_;
  std::vector<uint32_t> firstSpan_;
  std::vector<Rect> opaqueBoxes_;  // around each image's opaque pixels
  // The same runs cut into fixed-width copies for a draw wholly inside the
  // target: eight pixels at a time, the last copy of a run ending at its end
  // (overlapping the one before), runs of four to seven as two copies of
  // four, shorter ones pixel by pixel. Every loop of a draw then runs a known
  // number of times with nothing to decide per run.
  struct Copies {
    uint32_t First8, First4, First1, End;
  };
  std::vector<PixelCopy> copies_;
  std::vector<Copies> copyRanges_;
};

}  // namespace plat
