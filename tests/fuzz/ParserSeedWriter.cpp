// Writes the seed corpora of the parser fuzz targets, one folder per target
// under the folder given: small valid inputs of each kind, made by the
// tests' own writers (property-list text, compressed and CCZ containers,
// PNG, PVR and armature fixtures), by the engine's JPEG encoder and by
// libtiff's writer.
#include <plist/plist.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PVRTestFile.h"
#include "PlistText.h"
#include "engine/platform/linux/JpegCodec.h"
#include "support/CompressedFixtures.h"
#include "support/PngFixtures.h"

namespace gx::test {
extern const char* const kHeroXml;
extern const char* const kHeroJson;
}  // namespace gx::test

namespace {

using namespace gx::test;
using Seeds = std::map<std::string, std::vector<std::string>>;

// Copies by range rather than as a C string, so zero bytes inside the data are kept.
std::string text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Converts XML text to the binary form by way of libplist's node tree. The result is copied with
// its length, since binary data may hold zeros, before libplist frees its own buffer.
std::string binaryPlist(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  std::string binary(bytes, length);
  plist_to_bin_free(bytes);
  plist_free(root);
  return binary;
}

// Encodes three bytes at a time as four characters, padded with "=". The single byte 0x41 gives
// the group 0x410000, whose first two six-bit values are both 16, so the result is "QQ==".
std::string base64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // Absent bytes enter as zeros, so the group is 24 bits wide even at the end of the input. The
    // cast to unsigned keeps a byte above 0x7f from being sign-extended over the bytes before it.
    for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n bytes need n + 1 characters, hence k <= n; the rest of the four are padding.
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string png(int side, png_uint_32 format = PNG_FORMAT_RGBA) {
  const size_t channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
  std::vector<unsigned char> pixels(side * side * channels);
  // 37 is odd, so the pattern takes 256 different values before it repeats.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37);
  return text(encodePng(format, pixels, side, side));
}

/// A small TIFF of `samples` samples of `bits` bits per pixel (the last one
/// alpha when there are 2 or 4), grey, colour or, when `palette`, indices
/// through a colour map; written by libtiff through a temporary file.
std::string tiff(int side, uint16_t samples, uint16_t bits, uint16_t compression, bool palette = false) {
  // Every call uses this one name and removes the file before it returns, so two calls must not
  // overlap.
  const std::string path = std::filesystem::temp_directory_path() / "gx-seed.tif";
  TIFF* out = TIFFOpen(path.c_str(), "w");
  // A failed open yields an empty string, which main still writes out as an empty seed.
  if (!out) return std::string();
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC,
               palette ? PHOTOMETRIC_PALETTE : samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  if (palette) {
    // Holds the red, green and blue tables one after another, each with 2^bits entries. With 4
    // bits that is 48 values, with green starting at 16 and blue at 32.
    std::vector<uint16_t> map(size_t{3} << bits);
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint16_t>(i * 4099);
    const size_t entries = size_t{1} << bits;
    TIFFSetField(out, TIFFTAG_COLORMAP, map.data(), map.data() + entries, map.data() + 2 * entries);
  }
  TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
  // Two rows to a strip give even these tiny images several strips: five rows make strips of 2, 2
  // and 1.
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, 2);
  // Two or four samples are one more than grey, palette index or RGB needs, so the last is
  // declared as alpha that is not premultiplied.
  if (samples == 2 || samples == 4) {
    const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(out, TIFFTAG_EXTRASAMPLES, 1, &alpha);
  }
  // Rounds the row up to whole bytes: 3 pixels of 2 one-bit samples are 6 bits and take 1 byte,
  // while 5 pixels of 2 four-bit samples take exactly 5.
  std::vector<unsigned char> row((static_cast<size_t>(side) * samples * bits + 7) / 8);
  for (int y = 0; y < side; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 37 + y * 11);
    TIFFWriteScanline(out, row.data(), static_cast<uint32_t>(y), 0);
  }
  // Closing writes out what libtiff still holds, including the directory, so it must come before
  // the file is read back.
  TIFFClose(out);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

std::string jpeg() {
  std::vector<unsigned char> rgb(8 * 8 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 11);
  std::vector<unsigned char> out;
  gx::encodeJpeg(rgb.data(), 8, 8, out, 50);
  return text(out);
}

// Holds one value of each kind, with an escaped "&" and a nested array among them. The date and
// the data are written as raw elements; "AAEC" stands for the bytes 0, 1 and 2.
std::string propertyListXml() {
  return plist(dict({{"name", str("hero &amp; co")}, {"count", integer(3)}, {"scale", real(2.5)},
                     {"on", boolean(true)}, {"list", array({str("a"), integer(1), array({boolean(false)})})},
                     {"when", "<date>2020-01-01T00:00:00Z</date>"}, {"bytes", "<data>AAEC</data>"}}));
}

// Lists the same frame dictionary under two names. The caller must pass a frame whose keys suit
// the format number, as nothing here checks that the two agree.
std::string frameList(int format, const std::string& frame) {
  return plist(dict({{"frames", dict({{"hero", frame}, {"other", frame}})},
                     {"metadata", dict({{"format", integer(format)}, {"textureFileName", str("sheet.png")}})}}));
}

// Writes the gravity keys and the radius keys whatever the emitter type, so the first two particle
// seeds differ in that number alone. imageData must already be base64 text.
std::string particle(const std::string& imageData, int emitterType) {
  return plist(dict({{"maxParticles", integer(20)}, {"duration", real(-1)}, {"angle", real(90)},
                     {"angleVariance", real(10)}, {"speed", real(50)}, {"speedVariance", real(5)},
                     {"particleLifespan", real(1)}, {"particleLifespanVariance", real(0.5)},
                     {"startParticleSize", real(8)}, {"finishParticleSize", real(-1)},
                     {"startColorRed", real(1)}, {"startColorAlpha", real(1)}, {"finishColorBlue", real(1)},
                     {"gravityx", real(0)}, {"gravityy", real(-10)}, {"radialAcceleration", real(1)},
                     {"tangentialAcceleration", real(1)}, {"maxRadius", real(40)}, {"minRadius", real(2)},
                     {"rotatePerSecond", real(30)}, {"rotationStart", real(0)}, {"rotationEnd", real(90)},
                     {"emitterType", integer(emitterType)}, {"blendFuncSource", integer(770)},
                     {"blendFuncDestination", integer(771)}, {"textureFileName", str("fire.png")},
                     {"textureImageData", str(imageData)}}));
}

// Sixteen words or more, as one alternation, with `among` between the
// eighth and the ninth: a line the filter splits. Its words are `stem`, a
// number and "q".
std::string sixteenWords(const std::string& among, const std::string& stem = "w") {
  std::string line;
  for (int i = 0; i < 16; ++i) line += (i == 0 ? "" : "|") + stem + std::to_string(i) + "q";
  // The leading bar and the closing "q" make the match exact. With the stem "w" it finds "|w8q",
  // so the line becomes "...|w7q|", then `among`, then "|w8q|...".
  const size_t eighth = line.find("|" + stem + "8q");
  return line.substr(0, eighth) + "|" + among + line.substr(eighth);
}

// Split lines: parts among the words that the automaton reads, one counted
// wide (RE2's search), one only ICU reads, what follows a group, and `\G`
// (kept whole); a word between the first two keeps the wide one a part of
// its own, since one that ran on without bound beside it would keep the
// line whole. A message that a forbid line finds is never masked, so the
// forbid lines' words and parts are none that the messages hold.
std::vector<std::string> chatSplitLines() {
  const std::string zhong = "\xe4\xb8\xad";
  const std::string wen = "\xe6\x96\x87";
  // Each entry is a forbid list, a replace list and a message, parted by 0x01 bytes, as the chat
  // filter's fuzz target splits them. In the second entry the empty stem makes words such as "4q",
  // so "w4qc" in the message holds a match that includes the optional "c". In the third, the
  // literal is broken after \x01 because "ab" would otherwise be read as more hex digits.
  return {
      sixteenWords("c.e", "v") + "\n\x01" + sixteenWords("s.*p.*a.*m|w16q|f.{0,10}r.{0,10}e.{0,10}e") + "\n" +
          sixteenWords("(?:^|x)y|a.?") + "\n\x01w3q spam s p a m f r  e e xy w8q ace\nyw1q ab xy",
      "\x01(" + sixteenWords("a.b") + ").*qq\n(" + sixteenWords("") + ")c?\n\x01w2q aab w15q qq w4qc",
      "\x01" + sixteenWords("\\Gab") + "\n\x01" "abw1qab w2qabab",
      sixteenWords(zhong + ".*" + wen + wen, "v") + "\n\x01" + sixteenWords("\\bs.*m|" + zhong + "." + wen) +
          "\n\x01" + zhong + "x" + wen + " w9q sum " + zhong + wen,
  };
}

// Maps each target's name to its inputs. The name becomes part of the folder's name and the
// position in the list becomes the file's number, so inserting an input renumbers those after it.
Seeds seeds() {
  Seeds s;
  const std::string list = propertyListXml();
  s["plist"] = {list, binaryPlist(list), plist(array({str("x"), real(0.1), dict({})})),
                binaryPlist(plist(array({integer(-7), str("y")})))};
  s["user_default"] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot><a>true</a><key>12</key>"
      "<name>text &amp; more</name></userDefaultRoot>\n",
      "<?xml version=\"1.0\"?><userDefaultRoot/>"};
  // In turn: padded text, text broken by both kinds of line ending, text without its padding, and
  // the alphabet's last character, which decodes to three 0xff bytes.
  s["base64"] = {"aGVsbG8gd29ybGQ=", "YWJj\nZGVm\r\nZw==", "QQ", "////"};
  const std::string payload = patternBytes(3000);
  s["inflate"] = {deflateBytes(payload), gzipBytes(payload), gzipBytes("")};
  std::string enciphered = cczBytes(payload, "CCZp", 0, 0);
  s["ccz"] = {cczBytes(payload), cczBytes("short", "CCZ!", 0, 1), enciphered};
  // The TIFFs cover samples of 16, 8, 4 and 1 bits, with and without a palette, and four
  // compression settings.
  s["image"] = {png(4), png(3, PNG_FORMAT_GRAY), png(5, PNG_FORMAT_RGB), png(2, PNG_FORMAT_GA), jpeg(),
                tiff(4, 4, 8, COMPRESSION_LZW), tiff(3, 1, 16, COMPRESSION_ADOBE_DEFLATE),
                tiff(5, 3, 8, COMPRESSION_NONE), tiff(2, 2, 8, COMPRESSION_PACKBITS),
                tiff(5, 2, 4, COMPRESSION_LZW, true), tiff(3, 2, 1, COMPRESSION_NONE, true)};
  // Room for levels of 4 x 4, 2 x 2 and 1 x 1 pixels at four bytes each: 64 + 16 + 4 = 84 bytes.
  const Bytes rgba(4 * 4 * 4 + 2 * 2 * 4 + 4, 0x7f);
  s["pvr"] = {text(pvrVersion2(0x12, 4, 4, rgba)), text(pvrVersion2(0x11, 4, 4, Bytes(32, 1), 0xf)),
              text(pvrVersion3(kV3Rgba, 0x08080808, 4, 4, 3, rgba, 8)),
              text(pvrVersion3(kV3La, 0x0808, 2, 2, 1, Bytes(8, 2))), text(pvrVersion3(0, 0, 8, 8, 1, Bytes(32, 3)))};
  // The second glyph's xoffset and the kerning amount are negative, so the seed exercises signed
  // numbers.
  s["bmfont"] = {
      "info face=\"Test\" size=16 bold=0 italic=0 padding=1,2,3,4 spacing=1,1\n"
      "common lineHeight=16 base=13 scaleW=64 scaleH=16 pages=1 packed=0\n"
      "page id=0 file=\"font.png\"\nchars count=2\n"
      "char id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
      "char id=66 x=8 y=0 width=8 height=16 xoffset=-1 yoffset=2 xadvance=9 page=0 chnl=15\n"
      "kernings count=1\nkerning first=65 second=66 amount=-3\n"};
  // Compressed first and encoded second, so a reader must undo base64 before inflating. The third
  // particle seed uses deflateBytes in place of gzipBytes.
  const std::string image = base64(gzipBytes(png(4)));
  s["particle"] = {particle(image, 0), particle(image, 1), particle(base64(deflateBytes(png(2))), 0),
                   particle("", 0)};
  // With a margin and a spacing of 1, tiles of 8 start at 1, 10 and 19; a fourth at 28 would run
  // past the 32-pixel edge.
  s["tsx"] = {
      "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\" margin=\"1\">\n"
      " <image source=\"t.png\" width=\"32\" height=\"32\"/>\n"
      " <tile id=\"1\"><properties><property name=\"k\" value=\"v\"/></properties></tile>\n</tileset>\n"};
  s["armature_xml"] = {kHeroXml};
  s["armature_json"] = {kHeroJson};
  // One list for each format from 0 to 3, each with that format's own keys. As frameList repeats
  // the frame, both names in the last list claim the same alias.
  s["sprite_frames"] = {
      frameList(0, dict({{"x", real(1)}, {"y", real(2)}, {"width", real(8)}, {"height", real(8)},
                         {"offsetX", real(0)}, {"offsetY", real(1)}, {"originalWidth", real(-9)},
                         {"originalHeight", real(9)}})),
      frameList(1, dict({{"frame", str("{{0,0},{8,8}}")}, {"offset", str("{1,1}")}, {"sourceSize", str("{9,9}")}})),
      frameList(2, dict({{"frame", str("{{0,0},{8,4}}")}, {"offset", str("{0,0}")}, {"rotated", boolean(true)},
                         {"sourceColorRect", str("{{0,0},{8,4}}")}, {"sourceSize", str("{8,4}")}})),
      frameList(3, dict({{"spriteSize", str("{4,4}")}, {"spriteOffset", str("{0,0}")},
                         {"spriteSourceSize", str("{4,4}")}, {"textureRect", str("{{0,0},{4,4}}")},
                         {"textureRotated", boolean(false)}, {"aliases", array({str("alias")})}}))};
  // The first list has no "properties" and names its frames by plain strings; the second declares
  // format 2 and gives each frame as a dictionary.
  s["animations"] = {
      plist(dict({{"animations", dict({{"walk", dict({{"delay", real(0.1)},
                                                     {"frames", array({str("a"), str("b")})}})}})}})),
      plist(dict({{"properties", dict({{"format", integer(2)}, {"spritesheets", array({str("none.plist")})}})},
                  {"animations",
                   dict({{"run", dict({{"delayPerUnit", real(0.2)}, {"loops", integer(2)},
                                       {"restoreOriginalFrame", boolean(true)},
                                       {"frames", array({dict({{"spriteframe", str("a")},
                                                               {"delayUnits", real(2)},
                                                               {"notification", dict({{"k", str("v")}})}})})}})}})}}))};
  // The explicit length 7 keeps the zero byte that ends the first format text, where a plain C
  // string would stop. The 15 bytes after it are what i4, h, B and d take: 4 + 2 + 1 + 8.
  s["struct"] = {std::string("<i4hBd\0", 7) + std::string(15, '\x11'),
                 std::string(">I2 c3 s\0", 9) + "\x01\x02" "abc" "zero\0tail",
                 std::string("!4 b x l f c0\0", 13) + std::string(24, '\x22'), std::string("=Hh\0\xff\xff\x01\x80", 8)};
  // The second seed starts with 0x01, so its forbid list is empty; the third has two in a row, so
  // its replace list is.
  s["chat_filter"] = {"bad\nw[o0]rd\n\x01" "abc\n\\d{3,}\r\n  sp  \n\x01so bad 12345 abc",
                      "\x01(a|b)+c\n\x01xaabbcy", "\xe4\xbd\xa0\xe5\xa5\xbd\n\x01\x01\xe4\xbd\xa0\xe5\xa5\xbd!"};
  for (const std::string& seed : chatSplitLines()) s["chat_filter"].push_back(seed);
  return s;
}

}  // namespace

// Exits with 2 when no folder is named, 1 when a stream has failed and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_ROOT\n", argv[0]);
    return 2;
  }
  bool ok = true;
  for (const auto& [target, inputs] : seeds()) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / (target + "-seeds");
    // Clears the target's folder first, so a longer list from an earlier run leaves no stale
    // seeds; anything else kept in that folder is lost too. For "plist" the folder is
    // "plist-seeds", holding seed-0 to seed-3.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < inputs.size(); ++i) {
      std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary);
      // Inserting a std::string writes its full length, zero bytes included.
      out << inputs[i];
      // One failed stream keeps ok false to the end, yet the remaining seeds are still tried.
      ok = ok && static_cast<bool>(out);
    }
  }
  if (!ok) std::fprintf(stderr, "%s: cannot write the seeds\n", argv[0]);
  return ok ? 0 : 1;
}
