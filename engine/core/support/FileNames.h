#pragma once

#include <string>

namespace gx {

/// Whether a script-given file name stays inside the folder it is joined
/// to: not absolute and without a ".." part. An empty name passes (it names
/// no file); callers that need a file refuse it themselves.
bool isNameInsideFolder(const std::string& name);

}  // namespace gx
