/*
 * Walks a README line by line, tracking whether the wanted section has begun, whether a block is
 * open and whether the last line was blank.
 */
#include "support/GuideBlocks.h"

#include <sstream>

#include "support/TemporaryFolder.h"

namespace gx::test {

std::vector<std::string> guideBlocks(const std::string& readmePath, const std::string& heading) {
  std::istringstream readme(TemporaryFolder::read(readmePath));
  std::vector<std::string> blocks;
  std::string line;
  bool inSection = false;
  bool inBlock = false;
  bool afterBlank = false;
  while (std::getline(readme, line)) {
    if (line.rfind("#", 0) == 0) {
      if (inSection) break;
      inSection = line == heading;
      continue;
    }
    if (!inSection) continue;
    // A block opens only after a blank line; an indented line directly below a paragraph is
    // treated as part of that paragraph.
    if (line.rfind("    ", 0) == 0 && (inBlock || afterBlank)) {
      if (!inBlock) blocks.emplace_back();
      inBlock = true;
      blocks.back() += line.substr(4) + "\n";
    } else if (!line.empty()) {
      inBlock = false;
    } else if (inBlock) {
      blocks.back() += "\n";
    }
    afterBlank = line.empty();
  }
  // Trailing blank lines were kept while the block was open: "a\n\n\n" is cut to "a\n".
  for (std::string& block : blocks) {
    while (block.size() > 1 && block[block.size() - 2] == '\n') block.pop_back();
  }
  return blocks;
}

}  // namespace gx::test
