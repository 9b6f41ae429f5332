// Fuzz target: PVR files (version 2 or 3) taken apart, under each set of
// GL capabilities; every level the parser accepts is read whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/rendering/PVRFileParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int capabilities = 0; capabilities < 4; ++capabilities) {
    gx::PVRSupport support;
    support.npot = (capabilities & 1) != 0;
    support.bgra8888 = (capabilities & 2) != 0;
    gx::PVRFileLayout layout;
    std::string error;
    if (!gx::parsePVRFile(data, size, support, layout, error)) continue;
    if (layout.numberOfMipmaps == 0 || layout.numberOfMipmaps > gx::PVRFileLayout::kMaxMipmaps) std::abort();
    volatile unsigned char sum = 0;
    for (unsigned level = 0; level < layout.numberOfMipmaps; ++level) {
      const gx::PVRMipmap& mipmap = layout.mipmaps[level];
      if (mipmap.address < data || mipmap.address + mipmap.length > data + size) std::abort();
      for (uint32_t i = 0; i < mipmap.length; ++i) sum = sum + mipmap.address[i];
    }
  }
  return 0;
}
