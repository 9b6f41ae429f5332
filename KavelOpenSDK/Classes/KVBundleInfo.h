#pragma once

#include <optional>
#include <string>

namespace gx {

/// A text value of the bundle's Info.plist (XML or binary), if present.
std::optional<std::string> kvBundleInfoString(const char* key);

}  // namespace gx
