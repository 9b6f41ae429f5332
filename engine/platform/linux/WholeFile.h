#pragma once

#include <cstddef>
#include <string>

namespace gx {

/// Reads a whole regular file of at most maxBytes into bytes. False, with
/// bytes left empty and why in *reason, when the path names no regular file
/// (a folder, a pipe, a device), the file holds more than maxBytes, memory
/// runs out or a read fails: never an exception, and never a wait on a pipe.
/// Each caller passes the most its kind of file can use.
bool readWholeFile(const std::string& path, size_t maxBytes, std::string* bytes, std::string* reason);

}  // namespace gx
