#pragma once

#include <string>
#include <vector>

namespace gx::test {

/// The RGB pixels of the client's screenshot at `path`, top row first;
/// none when the file is not a PNG picture of `width` x `height`.
std::vector<unsigned char> screenshotPixels(const std::string& path, unsigned width, unsigned height);

}  // namespace gx::test
