/*
 * Encodes a target as copies from the dictionary or from earlier target bytes, runs of one byte,
 * and literals. The constructor indexes the dictionary block by block; encode() slides a rolling
 * hash along the target, verifies the candidates it finds, extends them and passes the longest to
 * the window writer. Unmatched bytes collect from literalStart and are written before the next
 * match or at the end.
 */
#include "Classes/vcdiff/VcdiffEncoder.h"

#include <zlib.h>

#include <algorithm>

#include "Classes/vcdiff/VcdiffFormat.h"
#include "Classes/vcdiff/VcdiffWindowWriter.h"

namespace gx {

namespace {

constexpr size_t kBlock = VcdiffBlockHash::kBlockSize;

const uint8_t* bytesOf(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// The longest match found at one target position: `length` bytes starting
// `back` bytes before it, copied from `address`.
struct Match {
  uint64_t address = 0;
  size_t back = 0;
  size_t length = 0;
  bool isRun = false;
};

// Grows a match of a verified block at `from` (in `source`) and `at` (in
// `target`) forwards up to `sourceEnd`/the target's end and backwards over at
// most `maxBack` bytes, and keeps it in `best` when it is longer.
void extend(const uint8_t* source, size_t from, size_t sourceEnd, const uint8_t* target,
            size_t at, size_t targetEnd, size_t maxBack, uint64_t address, Match& best) {
  // The caller has already compared the first block, so growth starts behind it.
  size_t forward = kBlock;
  while (from + forward < sourceEnd && at + forward < targetEnd &&
         source[from + forward] == target[at + forward]) {
    ++forward;
  }
  size_t back = 0;
  while (back < maxBack && back < from && source[from - back - 1] == target[at - back - 1]) ++back;
  // The address moves back with the start of the match: a block at address 32 that grows 5 bytes
  // back and 20 forward becomes address 27, length 25. On a tie the earlier find stays.
  if (back + forward > best.back + best.length) best = {address - back, back, back + forward, false};
}

}  // namespace

VcdiffEncoder::VcdiffEncoder(std::string_view dictionary)
    : m_dictionary(dictionary), m_dictionaryBlocks(dictionary.size() / kBlock) {
  const uint8_t* bytes = bytesOf(dictionary);
  // Only whole blocks at multiples of kBlock are indexed. Matches at other offsets are still found
  // through a block inside them, which extend() then grows both ways.
  for (size_t position = 0; position + kBlock <= dictionary.size(); position += kBlock) {
    m_dictionaryBlocks.add(VcdiffBlockHash::hashBlock(bytes + position), position);
  }
}

bool VcdiffEncoder::encode(std::string_view target, bool checksum, std::string& delta) const {
  delta.clear();
  if (target.size() > kVcdiffMaxTargetSize) return false;
  delta.append(reinterpret_cast<const char*>(kVcdiffMagic), sizeof(kVcdiffMagic));
  delta.push_back(static_cast<char>(checksum ? kVcdiffVersionExtended : kVcdiffVersionStandard));
  delta.push_back(0);  // header indicator: default code table, no compression
  if (target.empty()) return true;

  const uint8_t* dictionary = bytesOf(m_dictionary);
  const size_t dictionarySize = m_dictionary.size();
  const uint8_t* bytes = bytesOf(target);
  const size_t size = target.size();
  VcdiffWindowWriter writer(dictionarySize);
  VcdiffBlockHash targetBlocks(size / kBlock);
  size_t nextTargetBlock = 0;
  size_t literalStart = 0;
  size_t at = 0;
  uint64_t hash = size >= kBlock ? VcdiffBlockHash::hashBlock(bytes) : 0;

  while (at + kBlock <= size) {
    // Blocks of the target before this position are copy sources too.
    for (; nextTargetBlock + kBlock <= size && nextTargetBlock < at; nextTargetBlock += kBlock) {
      targetBlocks.add(VcdiffBlockHash::hashBlock(bytes + nextTargetBlock), nextTargetBlock);
    }
    // Growing backwards may take over pending literals but not bytes already handed to the writer.
    const size_t maxBack = at - literalStart;
    Match best;
    const uint64_t inDictionary = m_dictionaryBlocks.find(hash);
    if (inDictionary != VcdiffBlockHash::kNone &&
        std::equal(bytes + at, bytes + at + kBlock, dictionary + inDictionary)) {
      extend(dictionary, inDictionary, dictionarySize, bytes, at, size, maxBack, inDictionary, best);
    }
    const uint64_t inTarget = targetBlocks.find(hash);
    if (inTarget != VcdiffBlockHash::kNone && inTarget < at &&
        std::equal(bytes + at, bytes + at + kBlock, bytes + inTarget)) {
      // The source may overlap the bytes being produced, since the decoder can copy output it has
      // just written. Target addresses follow the dictionary's, hence the added dictionarySize.
      extend(bytes, inTarget, size, bytes, at, size, maxBack, dictionarySize + inTarget, best);
    }
    size_t runLength = 1;
    while (at + runLength < size && bytes[at + runLength] == bytes[at]) ++runLength;
    // A run has to be strictly longer than the best copy to replace it.
    if (runLength >= kBlock && runLength > best.length) best = {0, 0, runLength, true};

    if (best.length == 0) {
      // At the last possible position there is no byte to bring in, and the loop ends after the
      // increment.
      if (at + kBlock < size) hash = VcdiffBlockHash::roll(hash, bytes[at], bytes[at + kBlock]);
      ++at;
      continue;
    }
    const size_t start = at - best.back;
    writer.add(bytes + literalStart, start - literalStart);
    if (best.isRun) {
      writer.run(bytes[start], best.length);
    } else {
      writer.copy(best.address, best.length);
    }
    at = start + best.length;
    literalStart = at;
    // The position has jumped by a whole block or more, and roll() moves by one byte only, so the
    // hash is computed afresh.
    if (at + kBlock <= size) hash = VcdiffBlockHash::hashBlock(bytes + at);
  }
  // Writes what follows the last match, which may be nothing, or the whole target if no match was
  // found.
  writer.add(bytes + literalStart, size - literalStart);

  const uint32_t adler = static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), bytes, static_cast<uInt>(size)));
  writer.finish(checksum, adler, delta);
  return true;
}

}  // namespace gx
