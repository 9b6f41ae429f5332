#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gx {

class CCImage;

/// A text value of the bundle's Info.plist (XML or binary), if present.
std::optional<std::string> kvBundleInfoString(const char* key);

/// The icon names under "CFBundleIcons" → "CFBundlePrimaryIcon" →
/// "CFBundleIconFiles", in order.
std::vector<std::string> kvBundleIconFiles();

/// The JPEG bytes of the bundle picture `name` (or `name` + ".png") when it
/// decodes and is narrower and lower than `below` pixels; its height too.
struct KVBundleIcon {
  std::string jpeg;
  int height = 0;
};
std::optional<KVBundleIcon> kvBundleIcon(const std::string& name, int below);

/// The JPEG encoding of an image at `quality` (1 to 100), or none.
std::optional<std::string> kvJpegOfImage(const CCImage* image, int quality);

}  // namespace gx
