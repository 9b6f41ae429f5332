/*
 * Rebuilds a target by checking the delta's header and then decoding its windows in order, each
 * appended to the same string. A window's lengths are checked first, then its body is split into
 * cursors for data, instructions and addresses, and the instruction loop draws on them. Copy
 * addresses count through one space, with the source segment first and the window's own output
 * after it. When a window fails, decode() empties the target, so callers see no partial output.
 */
#include "Classes/vcdiff/VcdiffDecoder.h"

#include <zlib.h>

#include <algorithm>

#include "Classes/vcdiff/VcdiffAddressCache.h"
#include "Classes/vcdiff/VcdiffCodeTable.h"
#include "Classes/vcdiff/VcdiffCursor.h"
#include "Classes/vcdiff/VcdiffFormat.h"

namespace gx {

bool VcdiffDecoder::fail(const char* reason) {
  // Only the pointer is kept, so the reason must outlive the decoder's use of it, as string
  // literals do.
  m_error = reason;
  return false;
}

bool VcdiffDecoder::decode(std::string_view delta, std::string& target) {
  target.clear();
  m_error = "";
  VcdiffCursor in(reinterpret_cast<const uint8_t*>(delta.data()), delta.size());
  const uint8_t* magic = nullptr;
  uint8_t version = 0;
  uint8_t indicator = 0;
  if (!in.readBytes(sizeof(kVcdiffMagic), magic) || !std::equal(magic, magic + 3, kVcdiffMagic)) {
    return fail("no VCDIFF header");
  }
  if (!in.readByte(version) || !in.readByte(indicator)) return fail("header cut off");
  if (version != kVcdiffVersionStandard && version != kVcdiffVersionExtended) {
    return fail("unknown version");
  }
  if (indicator & kVcdiffHeaderSecondaryCompression) return fail("secondary compression is not supported");
  if (indicator & kVcdiffHeaderCustomCodeTable) return fail("custom code tables are not supported");
  if (indicator != 0) return fail("unknown header indicator bits");
  while (!in.atEnd()) {
    if (!decodeWindow(in, version == kVcdiffVersionExtended, target)) {
      target.clear();
      return false;
    }
  }
  return true;
}

bool VcdiffDecoder::decodeWindow(VcdiffCursor& in, bool extended, std::string& target) {
  uint8_t indicator = 0;
  if (!in.readByte(indicator)) return fail("window cut off");
  // The checksum bit counts as known only in the extended version, so a standard delta that sets
  // it is refused.
  const uint8_t known =
      kVcdiffWindowSource | kVcdiffWindowTarget | (extended ? kVcdiffWindowChecksum : 0);
  if (indicator & ~known) return fail("unknown window indicator bits");
  const bool fromDictionary = indicator & kVcdiffWindowSource;
  const bool fromTarget = indicator & kVcdiffWindowTarget;
  if (fromDictionary && fromTarget) return fail("window names two source segments");

  uint64_t segmentSize = 0;
  uint64_t segmentPosition = 0;
  if (fromDictionary || fromTarget) {
    if (!in.readVarint(segmentSize) || !in.readVarint(segmentPosition)) return fail("window cut off");
    const uint64_t available = fromDictionary ? m_dictionary.size() : target.size();
    // The position is tested first so that the subtraction cannot wrap. With 100 bytes available,
    // position 90 and size 20 fail because only 10 bytes remain.
    if (segmentPosition > available || segmentSize > available - segmentPosition) {
      return fail(fromDictionary ? "source segment beyond the dictionary"
                                 : "source segment beyond the decoded target");
    }
  }

  uint64_t encodingLength = 0;
  VcdiffCursor encoding;
  // From here on the window is read through its own cursor, so a bad length inside it cannot reach
  // into the next window.
  if (!in.readVarint(encodingLength) || !in.split(encodingLength, encoding)) {
    return fail("window cut off");
  }
  uint64_t windowSize = 0;
  uint8_t deltaIndicator = 0;
  uint64_t dataLength = 0;
  uint64_t instructionsLength = 0;
  uint64_t addressesLength = 0;
  uint64_t checksum = 0;
  if (!encoding.readVarint(windowSize) || !encoding.readByte(deltaIndicator) ||
      !encoding.readVarint(dataLength) || !encoding.readVarint(instructionsLength) ||
      !encoding.readVarint(addressesLength) ||
      ((indicator & kVcdiffWindowChecksum) && !encoding.readVarint(checksum))) {
    return fail("window cut off");
  }
  if (windowSize > kVcdiffMaxWindowSize) return fail("window larger than 64 MiB");
  // Each window passes this check before it adds anything, so target.size() stays within the limit
  // and the subtraction cannot wrap. Both limits are tested before any memory is reserved for the
  // window.
  if (windowSize > kVcdiffMaxTargetSize - target.size()) return fail("target larger than 64 MiB");
  if (deltaIndicator != 0) return fail("compressed sections are not supported");
  VcdiffCursor data;
  VcdiffCursor instructions;
  VcdiffCursor addresses;
  // The three sections must fill the rest of the window exactly, with no bytes left over.
  if (!encoding.split(dataLength, data) || !encoding.split(instructionsLength, instructions) ||
      !encoding.split(addressesLength, addresses) || !encoding.atEnd()) {
    return fail("section lengths do not match the window");
  }
  const bool interleaved = extended && dataLength == 0 && addressesLength == 0;
  // In an interleaved window these references name the instruction cursor itself, so reading data
  // or an address also advances the instruction loop.
  VcdiffCursor& dataIn = interleaved ? instructions : data;
  VcdiffCursor& addressesIn = interleaved ? instructions : addresses;

  const size_t windowStart = target.size();
  const size_t needed = windowStart + static_cast<size_t>(windowSize);
  // Room for the whole window is reserved at once, so the appends below do not move the string
  // while they copy from it. Growth at least doubles, up to the limit, to keep many small windows
  // from reallocating each time: capacity 1000 with 1100 needed becomes 2000.
  if (needed > target.capacity()) {
    target.reserve(std::max(needed, std::min(target.capacity() * 2, kVcdiffMaxTargetSize)));
  }
  const VcdiffCodeTable& table = VcdiffCodeTable::standard();
  VcdiffAddressCache cache;
  while (!instructions.atEnd()) {
    uint8_t code = 0;
    // The loop condition guarantees a byte, so the result needs no check.
    instructions.readByte(code);
    for (const VcdiffInstructionCode* half : {&table.first(code), &table.second(code)}) {
      if (half->op == VcdiffOp::NoOp) continue;
      uint64_t size = half->size;
      if (size == 0 && !instructions.readVarint(size)) return fail("instruction cut off");
      const uint64_t produced = target.size() - windowStart;
      // produced never exceeds windowSize because each instruction passes this test before it
      // writes.
      if (size > windowSize - produced) return fail("instructions overrun the window's size");
      if (half->op == VcdiffOp::Add) {
        const uint8_t* bytes = nullptr;
        if (!dataIn.readBytes(size, bytes)) return fail("data section cut off");
        target.append(reinterpret_cast<const char*>(bytes), size);
      } else if (half->op == VcdiffOp::Run) {
        uint8_t byte = 0;
        if (!dataIn.readByte(byte)) return fail("data section cut off");
        target.append(size, static_cast<char>(byte));
      } else {
        uint64_t address = 0;
        if (!cache.decode(half->mode, segmentSize + produced, addressesIn, address)) {
          return fail("bad copy address");
        }
        uint64_t left = size;
        // A copy may start in the segment and run on into the window. With a segment of 100 bytes,
        // address 95 and size 10, five bytes come from the segment and five from the start of the
        // window's output.
        if (address < segmentSize) {
          const char* segment =
              fromDictionary ? m_dictionary.data() : target.data();
          const uint64_t count = std::min(left, segmentSize - address);
          target.append(segment + segmentPosition + address, count);
          address += count;
          left -= count;
        }
        // The rest comes from this window's own target and may overlap
        // what it writes: copy what exists, then go on from there.
        while (left > 0) {
          const size_t from = windowStart + static_cast<size_t>(address - segmentSize);
          // If the output ends in "ab" and the copy starts two bytes back with size 7, the rounds
          // copy 2, 2, 2 and 1 bytes and append "abababa". The count is at least 1 because
          // decode() accepts only addresses below the current position.
          const uint64_t count = std::min<uint64_t>(left, target.size() - from);
          target.append(target.data() + from, count);
          address += count;
          left -= count;
        }
      }
    }
  }
  if (target.size() - windowStart != windowSize) return fail("window decodes to fewer bytes than declared");
  // In an interleaved window both cursors were empty from the start, so this holds there too.
  if (!data.atEnd() || !addresses.atEnd()) return fail("unused data or addresses in the window");
  if (indicator & kVcdiffWindowChecksum) {
    const auto* bytes = reinterpret_cast<const Bytef*>(target.data() + windowStart);
    // The inner call returns Adler-32's starting value. The sum covers this window's bytes only,
    // not the target before them.
    if (adler32(adler32(0, nullptr, 0), bytes, static_cast<uInt>(windowSize)) != checksum) {
      return fail("checksum mismatch");
    }
  }
  return true;
}

}  // namespace gx
