// Fuzz target: an external tileset file, read through a fixed map that
// refers to it.
#include "FuzzSupport.h"
#include "engine/nodes/CCTMXXMLParser.h"

namespace {

const char kMap[] =
    "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"1\""
    " tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" source=\"input.tsx\"/>\n"
    " <layer name=\"l\" width=\"2\" height=\"1\"><data encoding=\"base64\">AQAAAAIAAAA=</data></layer>\n"
    "</map>\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::fuzz::writeInput("input.tsx", data, size);
  gx::CCTMXMapInfo::formatWithXML(kMap, gx::fuzz::folder().c_str());
  gx::fuzz::drainPool();
  return 0;
}
