#pragma once

#include <string>

namespace gx {

// The files the share bridges send, named by the scripts.

/// Whether a script-given name stays inside the folder it is joined to: not
/// absolute and without a ".." part. An empty name passes (it names no file).
bool isNameInsideFolder(const std::string& name);
/// The bytes of the file `name` in the writable folder; false when the name
/// leaves the folder (logged) or the file cannot be read.
bool readWritableFile(const std::string& name, std::string& bytes);
/// The bytes of the resource `name` found through the search paths; false
/// when the name is absolute or has a ".." part (logged) or nothing is read.
bool readResourceFile(const std::string& name, std::string& bytes);
/// The bytes of the bundle's image `name`; false when there is none.
bool readBundleImage(const std::string& name, std::string& bytes);

}  // namespace gx
