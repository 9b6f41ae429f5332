#include "NineSlicePicture.h"

#include <vector>

#include "support/PngFixtures.h"

namespace gx::test {

namespace {

const Rgba kWhite = {255, 255, 255, 255};

// Column (0 left, 1 middle, 2 right) or row of a coordinate.
int band(int v, int first, int second) { return v < first ? 0 : v < second ? 1 : 2; }

}  // namespace

Rgba NineSlicePicture::texel(int x, int y) const {
  static const Rgba kCells[3][3] = {
      {{255, 0, 0, 255}, {255, 0, 255, 255}, {0, 255, 0, 255}},
      {{128, 128, 128, 255}, {128, 0, 128, 255}, {255, 128, 0, 255}},
      {{0, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 0, 255}}};
  const int column = band(x, cx, cx + cw);
  const int row = band(y, cy, cy + ch);
  if (column != 1 && row != 1) {
    const int localX = column == 0 ? x : x - cx - cw;
    const int localY = row == 0 ? y : y - cy - ch;
    if ((localX + localY) % 3 == 0) {
      return kWhite;
    }
  }
  return kCells[row][column];
}

Rgba NineSlicePicture::drawn(int x, int y, int width, int height) const {
  const int right = w - cx - cw;
  const int bottom = h - cy - ch;
  // From the top left of the drawn node, y down, as in the picture.
  const int down = height - 1 - y;
  int px = x < cx ? x : x >= width - right ? x - (width - right) + cx + cw : -1;
  int py = down < cy ? down : down >= height - bottom ? down - (height - bottom) + cy + ch : -1;
  // Stretched bands show one solid colour: any pixel of the band will do.
  if (px < 0) px = cx;
  if (py < 0) py = cy;
  return texel(px, py);
}

std::string NineSlicePicture::png(bool rotated, int side, int left, int top) const {
  const int wide = rotated ? side : w;
  const int high = rotated ? side : h;
  std::vector<unsigned char> pixels(static_cast<size_t>(wide * high * 4), 0);
  for (int y = 0; y < high; ++y) {
    for (int x = 0; x < wide; ++x) {
      Rgba t = {0, 0, 0, 255};
      if (!rotated) {
        t = texel(x, y);
      } else if (x >= left && x < left + h && y >= top && y < top + w) {
        // Stored column c, row r hold picture (r, h - 1 - c).
        t = texel(y - top, h - 1 - (x - left));
      }
      std::copy(t.begin(), t.end(), &pixels[static_cast<size_t>((y * wide + x) * 4)]);
    }
  }
  const auto bytes = encodePng(PNG_FORMAT_RGBA, pixels, wide, high);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace gx::test
