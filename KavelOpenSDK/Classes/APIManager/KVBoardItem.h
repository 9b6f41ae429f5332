#pragma once

#include <optional>
#include <string>

#include "KavelOpenSDK/Classes/APIObject/KVDictionary.h"

namespace gx {

/// The board item shared with the messenger: a dictionary written as a
/// binary property list.
std::string kvEncodeBoardItem(const KVDict& root);

/// Reads a board item strictly: none for more than 16 MiB, a root that is
/// not a dictionary, nesting deeper than 8 dictionaries or any value other
/// than dictionary, string, data, integer, real or boolean. A refused item
/// is logged and counts as no item.
std::optional<KVDict> kvDecodeBoardItem(const std::string& bytes);

}  // namespace gx
