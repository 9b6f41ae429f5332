// Writes the seed corpora of the map-text and TGA fuzz targets: maps in
// the three orientations with plain, zlib and gzip layers, tile and object
// properties, and TGA pictures of every kind the reader takes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "MapText.h"
#include "TgaFixtures.h"

namespace {

// A folder that does not exist gives false, since the stream creates files but no folders and a
// failed open leaves it in a failed state.
bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Each map has the same nine cells for its 3 by 3 layer, so only orientation and compression
// differ. A cell of 0 is empty. 0x80000003 and 0x60000006 are tiles 3 and 6 with flip flags of the
// TMX format in their top bits, so a reader has to mask those off before it looks up the tile.
std::string map(const char* orientation, gx::test::LayerCompression compression) {
  const std::vector<uint32_t> cells = {1, 2, 0, 0x80000003u, 5, 0x60000006u, 7, 0, 9};
  return std::string("<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"") + orientation +
         "\" width=\"3\" height=\"3\" tilewidth=\"32\" tileheight=\"32\">\n"
         " <properties><property name=\"p\" value=\"v\"/></properties>\n"
         " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\" margin=\"1\">\n"
         "  <image source=\"t.png\"/>\n"
         "  <tile id=\"3\"><properties><property name=\"k\" value=\"w\"/></properties></tile>\n"
         " </tileset>\n" +
         gx::test::layerElement("ground", 3, 3, cells, compression, " opacity=\"0.5\" x=\"1\"") +
         " <objectgroup name=\"g\" x=\"1\"><object name=\"o\" x=\"10\" y=\"20\" height=\"16\">"
         "<properties><property name=\"q\" value=\"1\"/></properties></object></objectgroup>\n</map>\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Both folders are required. The exit code is 2 for a wrong call, 1 for a failed write and 0 for
  // success.
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MAP_SEED_FOLDER TGA_SEED_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string maps = argv[1];
  const std::string pictures = argv[2];
  bool ok = true;
  int count = 0;
  for (const char* orientation : {"orthogonal", "isometric", "hexagonal"}) {
    for (const auto compression :
         {gx::test::LayerCompression::None, gx::test::LayerCompression::Zlib, gx::test::LayerCompression::Gzip}) {
      // The test of ok comes first, so after one failed write nothing more is written and count
      // stands still. Numbers follow the loops: isometric with gzip is map-5.
      ok = ok && writeFile(maps + "/map-" + std::to_string(count++), map(orientation, compression));
    }
  }
  using gx::test::TgaHeader;
  // Four pixels of three bytes each, in the blue, green, red order of TGA.
  const std::vector<unsigned char> bgr = {10, 20, 30, 20, 40, 60, 30, 60, 90, 40, 80, 120};
  TgaHeader topFirst;
  topFirst.descriptor = 0x20;
  topFirst.id = "id";
  TgaHeader rgba;
  rgba.depth = 32;
  rgba.colorMapEntries = 1;
  TgaHeader runLength;
  // Type 10 is run-length coded true colour. In the data below, 0x83 repeats one pixel (0x83 &
  // 0x7F) + 1 = 4 times and 0x02 announces 2 + 1 = 3 literal pixels, nine bytes. Together they
  // fill the width of 7 exactly, so a change to the width needs other packets.
  runLength.type = 10;
  runLength.width = 7;
  runLength.height = 1;
  const std::string tgas[] = {
      gx::test::tgaFile({}, bgr),
      gx::test::tgaFile(topFirst, bgr),
      gx::test::tgaFile(rgba, std::vector<unsigned char>(16, 0x55)),
      gx::test::tgaFile(runLength, {0x83, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
  };
  count = 0;
  for (const std::string& tga : tgas) ok = ok && writeFile(pictures + "/tga-" + std::to_string(count++), tga);
  if (!ok) std::fprintf(stderr, "%s: cannot write the seeds\n", argv[0]);
  return ok ? 0 : 1;
}
