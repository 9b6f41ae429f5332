#pragma once

#include <string>

#include "engine/core/support/FileNames.h"

namespace gx {

// The files the share bridges send, named by the scripts.

/// The bytes of the file `name` in the writable folder; false when the name
/// leaves the folder (logged) or the file cannot be read.
bool readWritableFile(const std::string& name, std::string& bytes);
/// The bytes of the resource `name` found through the search paths; false
/// when the name is absolute or has a ".." part (logged) or nothing is read.
bool readResourceFile(const std::string& name, std::string& bytes);
/// The bytes of the bundle's image `name`; false when there is none.
bool readBundleImage(const std::string& name, std::string& bytes);

}  // namespace gx
