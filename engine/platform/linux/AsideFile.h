#pragma once

#include <string>

namespace gx {

/// Moves a damaged file out of its store's way, keeping it: renamed to the
/// first free name of "<path>.bad", "<path>.bad.1", "<path>.bad.2", ...,
/// never over a file moved aside before. The new path, or the empty text
/// (errno set) when the file cannot be moved.
std::string moveFileAside(const std::string& path);

}  // namespace gx
