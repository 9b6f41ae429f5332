#pragma once

#include <string>
#include <vector>

namespace gx::test {

/// The indented code blocks of the section of the README at `readmePath`
/// headed `heading` (the whole heading line, such as "### Menus"), up to
/// the next heading, without their indentation; blank lines inside a block
/// are kept, those after it are not.
std::vector<std::string> guideBlocks(const std::string& readmePath, const std::string& heading);

}  // namespace gx::test
