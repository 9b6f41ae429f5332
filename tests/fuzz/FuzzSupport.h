#pragma once
// Shared by the fuzz targets that read files: one temporary folder per
// process, made the first search path of the file utilities, into which
// each input is written before the entry point reads it by name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace gx::fuzz {

/// The process's folder (absolute, no trailing "/"), created on first use
/// and set as the bundle and documents folders and the only search path.
const std::string& folder();

/// Writes `size` bytes as `name` in the folder; returns the full path.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);

/// Releases what the entry point autoreleased, as the end of a frame does.
void drainPool();

}  // namespace gx::fuzz
