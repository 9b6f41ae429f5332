// Fuzz target: TGA bytes decoded into a picture record.
#include <cstddef>
#include <cstdint>

#include "engine/nodes/TGAlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::TGAImageInfo* info = gx::readTGAData(data, size);
  if (info->status == gx::TGA_OK) {
    // Touch every pixel so that a short buffer shows.
    const size_t bytes = static_cast<size_t>(info->width) * info->height * (info->pixelDepth / 8);
    volatile unsigned char sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = sum + info->imageData[i];
  }
  gx::freeTGAImage(info);
  return 0;
}
