#include "VcdiffSampleDeltas.h"

#include <zlib.h>

#include "Classes/vcdiff/VcdiffVarint.h"

namespace gx {
namespace test {

namespace {

std::string varint(uint64_t value) {
  std::string out;
  appendVcdiffVarint(out, value);
  return out;
}

std::string bytes(std::initializer_list<uint8_t> values) {
  return std::string(values.begin(), values.end());
}

uint32_t adler(const std::string& text) {
  return static_cast<uint32_t>(
      adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uInt>(text.size())));
}

// `source` with a few edits: bytes changed, a run inserted, a stretch
// removed, a block moved and fresh bytes appended.
std::string edited(const std::string& source, uint32_t seed) {
  std::string out = source;
  for (size_t at = 97; at < out.size(); at += out.size() / 13 + 1) out[at] ^= 0x5A;
  out.insert(out.size() / 3, std::string(300, 'z'));
  out.erase(out.size() / 2, out.size() / 10);
  out += source.substr(0, source.size() / 8);
  out += randomBytes(200, seed);
  return out;
}

}  // namespace

std::string randomBytes(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (char& c : out) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return out;
}

std::string vcdiffHeader(uint8_t version) {
  return bytes({0xD6, 0xC3, 0xC4, version, 0x00});
}

std::string vcdiffWindow(uint8_t indicator, uint64_t segmentSize, uint64_t segmentPosition,
                         uint64_t targetSize, const std::string& data,
                         const std::string& instructions, const std::string& addresses,
                         uint32_t checksum) {
  std::string encoding = varint(targetSize) + '\0' + varint(data.size()) +
                         varint(instructions.size()) + varint(addresses.size());
  if (indicator & 0x04) encoding += varint(checksum);
  encoding += data + instructions + addresses;
  std::string out(1, static_cast<char>(indicator));
  if (indicator & 0x03) out += varint(segmentSize) + varint(segmentPosition);
  return out + varint(encoding.size()) + encoding;
}

std::vector<VcdiffPair> vcdiffPairs() {
  const std::string small = randomBytes(4096, 1);
  const std::string medium = randomBytes(64 * 1024, 2);
  const std::string large = randomBytes(1024 * 1024, 3);
  std::string repeating;
  while (repeating.size() < 200 * 1024) repeating += "tile7;";
  repeating += std::string(5000, '\0');
  return {
      {"both empty", "", "", 0},
      {"empty target", small, "", 0},
      {"one byte, no dictionary", "", "x", 0},
      {"15 bytes of the dictionary", small, small.substr(100, 15), 0},
      {"16 bytes of the dictionary", small, small.substr(160, 16), 0},
      {"17 bytes of the dictionary", small, small.substr(170, 17), 0},
      {"unrelated bytes", small, randomBytes(1000, 4), 0},
      {"64 KiB edited", medium, edited(medium, 5), 1500},
      {"1 MiB edited", large, edited(large, 6), 3000},
      {"self-repeating, no dictionary", "", repeating, 100},
  };
}

std::vector<VcdiffSample> vcdiffSamples() {
  std::vector<VcdiffSample> samples;
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";

  samples.push_back({"run and add without a source segment", "",
                     vcdiffHeader(0) + vcdiffWindow(0x00, 0, 0, 15, "x" + std::string("hello"),
                                                    bytes({0x00, 10, 1 + 5}), ""),
                     "xxxxxxxxxxhello"});

  // Every address mode, each COPY of the 800-byte source. Codes: single COPY
  // of mode m and size s (4..18) is 19 + 16m + s - 3.
  {
    const std::string d = randomBytes(800, 7);
    std::string instructions;
    std::string addresses;
    std::string target;
    const auto copy = [&](uint8_t mode, uint64_t size, const std::string& address, size_t at) {
      instructions += static_cast<char>(19 + 16 * mode + size - 3);
      addresses += address;
      target += d.substr(at, size);
    };
    // here = 800 + bytes written so far.
    copy(0, 4, varint(10), 10);    // self 10            near {10}
    copy(1, 4, varint(784), 20);   // here 804 - 784     near {10, 20}
    copy(2, 4, varint(2), 12);     // near[0] 10 + 2     near {10, 20, 12}
    copy(3, 4, varint(2), 22);     // near[1] 20 + 2     near {10, 20, 12, 22}
    copy(4, 4, varint(2), 14);     // near[2] 12 + 2     near {14, 20, 12, 22}
    copy(5, 4, varint(2), 24);     // near[3] 22 + 2     near {14, 24, 12, 22}
    copy(6, 4, bytes({10}), 10);   // same slot 10
    copy(0, 5, varint(300), 300);  // self 300 -> same slot 300
    copy(7, 6, bytes({44}), 300);  // same slot 256 + 44
    copy(0, 4, varint(700), 700);  // self 700 -> same slot 700
    copy(8, 4, bytes({188}), 700); // same slot 512 + 188
    // Size 0 codes take the size as a varint after the code.
    instructions += static_cast<char>(19 + 16 * 0);
    instructions += varint(200);
    addresses += varint(500);
    target += d.substr(500, 200);
    samples.push_back({"every address mode", d,
                       vcdiffHeader(0) + vcdiffWindow(0x01, 800, 0, target.size(), "",
                                                      instructions, addresses),
                       target});
  }

  // Paired codes: ADD 2 + COPY 5 mode 0 (163 + 3 + 1), COPY 4 mode 1 + ADD 1
  // (247 + 1), ADD 3 + COPY 4 mode 7 (235 + 4 + 2).
  {
    const std::string d = randomBytes(600, 8);
    const std::string instructions = bytes({167, 248, 241});
    // The COPY of mode 7 needs slot 256 + 44 holding 300: the first COPY
    // reads from 300.
    const std::string addresses = varint(300) + varint(600 + 7 - 2) + bytes({44});
    const std::string target =
        "Q!" + d.substr(300, 5) + d.substr(2, 4) + "+" + "abc" + d.substr(300, 4);
    samples.push_back({"paired instruction codes", d,
                       vcdiffHeader(0) + vcdiffWindow(0x01, 600, 0, target.size(), "Q!+abc",
                                                      instructions, addresses),
                       target});
  }

  // Window 1 copies the dictionary and adds; window 2 takes its source
  // segment from the target so far, copies across the segment's end into its
  // own target and then overlaps what it writes.
  {
    const std::string window1 = vcdiffWindow(0x01, 10, 0, 16, "ABCDEF",
                                             bytes({19 + 10 - 3, 1 + 6}), varint(0));
    // Segment "6789ABCD" (8 bytes at 6). COPY 8 from 0: "6789ABCD"; COPY 6
    // from 6: "CD" + "6789"; COPY 12, here 22 - 2 = 20 = window byte 12, "89"
    // repeated.
    const std::string window2 =
        vcdiffWindow(0x02, 8, 6, 26, "", bytes({19 + 8 - 3, 19 + 6 - 3, 19 + 16 + 12 - 3}),
                     varint(0) + varint(6) + varint(2));
    samples.push_back({"source segment from the decoded target", "0123456789",
                       vcdiffHeader(0) + window1 + window2,
                       "0123456789ABCDEF" "6789ABCDCD6789898989898989"});
  }

  {
    const std::string target = "xyz" + letters.substr(5, 20) + "rrrrrrr" + "A" + "abcd";
    // Interleaved: each code, then per instruction its size (if not in the
    // code) and its data or address.
    const std::string instructions = bytes({1 + 3}) + "xyz" + bytes({19}) + varint(20) +
                                     varint(5) + bytes({0x00, 7}) + "r" + bytes({163}) + "A" +
                                     varint(0);
    samples.push_back({"extended format, interleaved and checksummed", letters,
                       vcdiffHeader('S') + vcdiffWindow(0x05, 36, 0, target.size(), "",
                                                        instructions, "", adler(target)),
                       target});
  }

  {
    const std::string target = letters.substr(0, 20) + "!!";
    samples.push_back({"extended format, separate sections and checksummed", letters,
                       vcdiffHeader('S') + vcdiffWindow(0x05, 36, 0, 22, "!!",
                                                        bytes({19, 20, 1 + 2}), varint(0),
                                                        adler(target)),
                       target});
  }

  samples.push_back({"header only", letters, vcdiffHeader(0), ""});
  samples.push_back({"empty window", letters,
                     vcdiffHeader(0) + vcdiffWindow(0x00, 0, 0, 0, "", "", ""), ""});
  return samples;
}

}  // namespace test
}  // namespace gx
