// Fuzz target: a property-list file (XML or binary) read into containers,
// both as a dictionary and as an array.
#include "FuzzSupport.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/PropertyListReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = gx::fuzz::writeInput("input.plist", data, size);
  gx::PropertyListReader::newDictionary(path)->release();
  gx::PropertyListReader::newArray(path)->release();
  return 0;
}
