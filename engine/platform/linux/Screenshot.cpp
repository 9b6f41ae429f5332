#include "engine/platform/linux/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/platform/CCCommon.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/PngCodec.h"

namespace gx {

bool writeScreenshot(const EAGLView& view, const std::string& path) {
  if (!view.keepsLastShownFrame()) {
    CCLog("screenshot %s: the window kept no copy of the frame it showed last; the file there is unchanged",
          path.c_str());
    return false;
  }
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> png;
  bool taken = false;
  try {
    taken = view.readPixels(pixels, width, height);
    // The window shows the colour alone: what a translucent layer left in
    // the framebuffer's alpha is not what the player sees.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
    taken = taken && encodePng(pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 4, png,
                               /*fast=*/true);
  } catch (const std::bad_alloc&) {
    // A game that used up its memory (an address-space limit) loses a
    // screenshot, not the run.
    CCLog("screenshot %s: not enough memory for %d x %d pixels; the file there is unchanged", path.c_str(), width,
          height);
    return false;
  }
  if (!taken) {
    CCLog("screenshot %s: nothing to read", path.c_str());
    return false;
  }
  // Through a file beside it and a rename: a failed write (a full disk)
  // leaves the screenshot there as it was, never a cut one.
  if (!writeOwnerOnlyFile(path, std::string(png.begin(), png.end()))) {
    CCLog("screenshot %s: cannot write the file (%s); the file there is unchanged", path.c_str(),
          std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace gx
