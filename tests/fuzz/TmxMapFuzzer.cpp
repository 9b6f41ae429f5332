// Fuzz target: map text read into map records (no layers, no GL). Any
// input must give a record or null, never a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCTMXXMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  gx::CCTMXMapInfo::formatWithXML(text.c_str(), "");
  gx::CCPoolManager::sharedPoolManager()->pop();
  return 0;
}
