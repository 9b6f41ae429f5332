#pragma once

#include <string>

namespace gx {

/// Reads a whole regular file into bytes. False, with bytes left empty, when
/// the path names no regular file (a folder, a pipe, a device) or a read
/// fails: never an exception, and never a wait on a pipe.
bool readWholeFile(const std::string& path, std::string* bytes);

}  // namespace gx
