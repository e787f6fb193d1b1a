// A store of equal-sized images, each with a key-colour mask made once when
// it is added, drawable by index with transparency.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace plat {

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

  // For tests and tools: the colour and mask of one pixel of an image.
  Colour ImagePixel(int index, int x, int y) const;
  bool ImageOpaque(int index, int x, int y) const;

 private:
  int width_, height_;
  int count_ = 0;
  std::vector<uint32_t> pixels_;  // image colours, transparent ones zeroed
  std::vector<uint32_t> masks_;   // 0xFFFFFFFF where opaque, 0 where not
  // Per row of every image: 0 all transparent, 1 all opaque, 2 mixed. Whole
  // rows are skipped or copied without looking at their masks.
  std::vector<uint8_t> rowKinds_;
  // For images up to 32 pixels wide: bit i of a row is set where pixel i is
  // opaque, so a row is drawn with two masked stores.
  std::vector<uint32_t> rowBits_;
};

}  // namespace plat
