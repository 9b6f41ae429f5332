#pragma once

#include <cstddef>
#include <string>

namespace gx {

/// Why a whole file was not read: the file itself cannot be used (no regular
/// file, or more than its kind can use), or the read failed for a cause
/// outside the file (no descriptor or memory left, an error of the device)
/// that may pass, so that the file may read whole at a later try.
enum class WholeFileFault { kNone, kUnusable, kUnread };

/// Reads a whole regular file of at most maxBytes into bytes. False, with
/// bytes left empty and why in *reason, when the path names no regular file
/// (a folder, a pipe, a device), the file holds more than maxBytes, memory
/// runs out or the file cannot be opened or read: never an exception, and
/// never a wait on a pipe. Each caller passes the most its kind of file can
/// use. `fault`, when given, says which of these it was.
bool readWholeFile(const std::string& path, size_t maxBytes, std::string* bytes, std::string* reason,
                   WholeFileFault* fault = nullptr);

}  // namespace gx
