#include "engine/platform/linux/Screenshot.h"

#include <cstdio>
#include <vector>

#include "engine/platform/CCCommon.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/PngCodec.h"

namespace gx {

bool writeScreenshot(const EAGLView& view, const std::string& path) {
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> png;
  if (!view.readPixels(pixels, width, height) ||
      !encodePng(pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 4, png, /*fast=*/true)) {
    CCLog("screenshot %s: nothing to read", path.c_str());
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  const bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if (file && std::fclose(file) != 0) {
    CCLog("screenshot %s: cannot write the file", path.c_str());
    return false;
  }
  if (!written) {
    CCLog("screenshot %s: cannot write the file", path.c_str());
    return false;
  }
  return true;
}

}  // namespace gx
