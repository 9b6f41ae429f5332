#include "KavelOpenSDK/Classes/KVBundleInfo.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/linux/DeviceFolders.h"

namespace gx {

std::optional<std::string> kvBundleInfoString(const char* key) {
  std::ifstream in(DeviceFolders::bundleDirectory() + "/Info.plist", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  const std::string bytes = content.str();
  plist_t root = nullptr;
  if (bytes.compare(0, 6, "bplist") == 0) {
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  } else {
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  }
  if (!root) return std::nullopt;
  std::optional<std::string> value;
  plist_t node = plist_get_node_type(root) == PLIST_DICT ? plist_dict_get_item(root, key) : nullptr;
  if (node && plist_get_node_type(node) == PLIST_STRING) {
    char* text = nullptr;
    plist_get_string_val(node, &text);
    if (text) value = text;
    std::free(text);
  }
  plist_free(root);
  return value;
}

}  // namespace gx
