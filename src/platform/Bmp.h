// Windows bitmap files: 1, 4, 8, 24 and 32 bits per pixel, bottom-up and
// top-down, uncompressed or BI_BITFIELDS. Every other file is refused with a
// message that names it; nothing is read or allocated past what it holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"

namespace plat {

// The largest picture we accept, in either direction.
constexpr int kMaxBmpSide = 8192;

bool DecodeBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
// `path` is a native path. On failure `error` names the file.
bool LoadBmp(const std::string& path, Bitmap& out, std::string& error);
// Writes a 24-bit bottom-up BMP.
bool SaveBmp(const std::string& path, const Bitmap& bitmap);

}  // namespace plat
