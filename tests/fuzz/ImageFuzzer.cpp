// Fuzz target: PNG, JPEG or TIFF bytes decoded into an image; every pixel of a
// decoded image is read so that a short buffer shows.
#include <cstdint>

#include "engine/platform/CCImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* image = new gx::CCImage();
  if (image->initWithFileData(data, static_cast<long>(size))) {
    const unsigned char* pixels = image->getData();
    volatile unsigned char sum = 0;
    for (size_t i = 0; i < image->getDataLen(); ++i) sum = sum + pixels[i];
  }
  image->release();
  return 0;
}
