// Fuzz target: a bitmap-font description file parsed into a configuration.
#include "FuzzSupport.h"
#include "engine/nodes/CCBMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = gx::fuzz::writeInput("input.fnt", data, size);
  if (gx::CCBMFontConfiguration* font = gx::CCBMFontConfiguration::create(path.c_str())) {
    for (unsigned int code : font->getCharacterSet()) font->definitionFor(code);
  }
  gx::fuzz::drainPool();
  return 0;
}
