/*
 * Reads text values, icon names and icon pictures from the application bundle. Each property-list
 * query loads and parses Info.plist anew, copies out what it needs and frees the tree, so no node
 * outlives a call and nothing is cached. Icons are read under a size cap, decoded, checked against
 * a pixel limit and encoded again as JPEG. A step that fails ends in an empty result, not an
 * exception of its own.
 */
#include "KavelOpenSDK/Classes/KVBundleInfo.h"

#include <plist/plist.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/JpegCodec.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// The bundle's Info.plist lists a few dozen keys, some KB; an icon used here
// is under a few hundred pixels a side, some hundreds of KB as plain pixels.
// 1 MB and 16 MB are far more than either can use.
constexpr size_t kMaxInfoListBytes = size_t{1} << 20;
constexpr size_t kMaxIconBytes = size_t{16} << 20;

// A failure is logged only if the file exists, because a missing one is an ordinary case: the icon
// lookup tries the bare name before the one with ".png".
std::string readBundleFile(const std::string& name, size_t maxBytes) {
  const std::string path = DeviceFolders::bundleDirectory() + "/" + name;
  std::string content;
  std::string reason;
  if (!readWholeFile(path, maxBytes, &content, &reason) && access(path.c_str(), F_OK) == 0) {
    CCLog("bundle information: cannot read %s: %s", path.c_str(), reason.c_str());
  }
  return content;
}

/// The bundle's Info.plist (XML or binary), owned by the caller; null when
/// there is none or it is not a dictionary.
plist_t infoDictionary() {
  const std::string bytes = readBundleFile("Info.plist", kMaxInfoListBytes);
  if (bytes.empty()) return nullptr;
  plist_t root = nullptr;
  // Binary property lists begin with these six bytes; anything else goes to the XML parser.
  if (bytes.compare(0, 6, "bplist") == 0) {
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  } else {
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  }
  if (root && plist_get_node_type(root) != PLIST_DICT) {
    plist_free(root);
    return nullptr;
  }
  return root;
}

// The library allocates the text, so it is copied and freed here. The result stays valid after the
// caller frees the tree.
std::optional<std::string> stringOf(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  char* text = nullptr;
  plist_get_string_val(node, &text);
  std::optional<std::string> value;
  if (text) value = text;
  std::free(text);
  return value;
}

// Passes null through, so lookups can be nested without a check at each level. The node returned
// belongs to its tree and must not be freed by itself.
plist_t child(plist_t node, const char* key) {
  return node && plist_get_node_type(node) == PLIST_DICT ? plist_dict_get_item(node, key) : nullptr;
}

}  // namespace

std::optional<std::string> kvBundleInfoString(const char* key) {
  plist_t root = infoDictionary();
  std::optional<std::string> value = stringOf(child(root, key));
  if (root) plist_free(root);
  return value;
}

std::vector<std::string> kvBundleIconFiles() {
  std::vector<std::string> names;
  plist_t root = infoDictionary();
  plist_t files = child(child(child(root, "CFBundleIcons"), "CFBundlePrimaryIcon"), "CFBundleIconFiles");
  if (files && plist_get_node_type(files) == PLIST_ARRAY) {
    for (uint32_t i = 0; i < plist_array_get_size(files); ++i) {
      // Entries that are not strings are skipped; the others keep their order.
      if (auto name = stringOf(plist_array_get_item(files, i))) names.push_back(*name);
    }
  }
  if (root) plist_free(root);
  return names;
}

std::optional<std::string> kvJpegOfImage(const CCImage* image, int quality) {
  if (!image || !image->getData()) return std::nullopt;
  const size_t count = static_cast<size_t>(image->getWidth()) * image->getHeight();
  std::vector<unsigned char> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    // Source pixels take four bytes and JPEG input three, so the fourth is dropped: pixel 2 is
    // read from bytes 8 to 10 and written to 6 to 8.
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = image->getData()[i * 4 + c];
  }
  std::vector<unsigned char> jpeg;
  if (!encodeJpeg(rgb.data(), image->getWidth(), image->getHeight(), jpeg, quality)) return std::nullopt;
  return std::string(jpeg.begin(), jpeg.end());
}

std::optional<KVBundleIcon> kvBundleIcon(const std::string& name, int below) {
  // Refuses any name containing "..", which could lead out of the bundle directory.
  if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
  std::string bytes = readBundleFile(name, kMaxIconBytes);
  if (bytes.empty()) bytes = readBundleFile(name + ".png", kMaxIconBytes);
  if (bytes.empty()) return std::nullopt;
  CCImage image;
  if (!image.initWithFileData(bytes.data(), static_cast<long>(bytes.size()))) return std::nullopt;
  // The limit is exclusive: with 120, a 119 x 119 picture passes and a 120 x 60 one does not.
  if (image.getWidth() >= below || image.getHeight() >= below) return std::nullopt;
  auto jpeg = kvJpegOfImage(&image, 100);
  if (!jpeg) return std::nullopt;
  return KVBundleIcon{*jpeg, image.getHeight()};
}

}  // namespace gx
