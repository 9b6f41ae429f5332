#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gx::test {

/// How a layer's cells are stored in the map text.
enum class LayerCompression { None, Zlib, Gzip };

std::string base64Encode(const std::string& bytes);
/// The cells as little-endian 32-bit GIDs.
std::string cellBytes(const std::vector<uint32_t>& gids);
/// A `data` element holding the cells.
std::string dataElement(const std::vector<uint32_t>& gids, LayerCompression compression);
/// A `layer` element of the given size holding the cells.
std::string layerElement(const std::string& name, int width, int height,
                         const std::vector<uint32_t>& gids, LayerCompression compression,
                         const std::string& extra = "");

}  // namespace gx::test
