#include "platform/ImageList.h"

#include <algorithm>

namespace plat {

void ImageList::AddMasked(const Bitmap& image, Colour key) {
  size_t per = size_t(width_) * size_t(height_);
  pixels_.resize(pixels_.size() + per, 0);
  masks_.resize(masks_.size() + per, 0);
  uint32_t* px = pixels_.data() + per * count_;
  uint32_t* mk = masks_.data() + per * count_;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      size_t i = size_t(y) * width_ + x;
      if (x < image.Width() && y < image.Height()) {
        Colour c = image.Row(y)[x] & 0xFFFFFF;
        if (c != (key & 0xFFFFFF)) {
          px[i] = c;
          mk[i] = 0xFFFFFFFFu;
        }
      }
    }
  }
  ++count_;
}

void ImageList::Draw(Bitmap& target, int x, int y, int index) const {
  if (index < 0 || index >= count_) return;
  int x0 = std::max(0, -x), y0 = std::max(0, -y);
  int x1 = std::min(width_, target.Width() - x), y1 = std::min(height_, target.Height() - y);
  if (x0 >= x1 || y0 >= y1) return;
  size_t per = size_t(width_) * size_t(height_);
  const uint32_t* px = pixels_.data() + per * index;
  const uint32_t* mk = masks_.data() + per * index;
  for (int row = y0; row < y1; ++row) {
    const uint32_t* s = px + size_t(row) * width_;
    const uint32_t* m = mk + size_t(row) * width_;
    uint32_t* d = target.Row(y + row) + x;
    // Branch-free select so the compiler can vectorise the row.
    for (int col = x0; col < x1; ++col) d[col] = (s[col] & m[col]) | (d[col] & ~m[col]);
  }
}

Colour ImageList::ImagePixel(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(width_) * height_ * index + size_t(y) * width_ + x];
}

bool ImageList::ImageOpaque(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return masks_[size_t(width_) * height_ * index + size_t(y) * width_ + x] != 0;
}

}  // namespace plat
