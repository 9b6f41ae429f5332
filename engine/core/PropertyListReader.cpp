#include "engine/core/PropertyListReader.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// The parsed tree takes several times its text, and the largest lists a game
// reads (an atlas's frames, a particle system with its picture inside) are a
// few megabytes: 64 MB is far more than any can use.
constexpr size_t kMaxPropertyListBytes = size_t{64} << 20;

// Owns a parsed tree.
struct PlistTree {
  plist_t root = nullptr;
  ~PlistTree() {
    if (root != nullptr) plist_free(root);
  }
};

void fillDictionary(CCDictionary* dictionary, plist_t node);
void fillArray(CCArray* array, plist_t node);

std::string realText(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.15g", value);
  if (std::strtod(text, nullptr) != value) std::snprintf(text, sizeof(text), "%.17g", value);
  return text;
}

// A new object (one reference) for a value, or null for kinds that are skipped.
CCObject* convert(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      CCDictionary* dictionary = new CCDictionary();
      fillDictionary(dictionary, node);
      return dictionary;
    }
    case PLIST_ARRAY: {
      CCArray* array = new CCArray();
      fillArray(array, node);
      return array;
    }
    case PLIST_STRING: {
      // By pointer: the copying getter aborts on a string that holds a zero
      // byte, which a hostile file can carry. The text ends at that byte.
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return new CCString(text != nullptr ? std::string(text, strnlen(text, length)) : std::string());
    }
    case PLIST_UINT: {
      // The reader keeps every integer in 64 bits; negative ones wrap.
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return new CCString(std::to_string(static_cast<int64_t>(value)));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return new CCString(realText(value));
    }
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return new CCString(value != 0 ? "1" : "0");
    }
    default:
      return nullptr;
  }
}

void fillDictionary(CCDictionary* dictionary, plist_t node) {
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, iterator, &key, &value);
    if (key == nullptr) break;
    if (CCObject* object = value != nullptr ? convert(value) : nullptr) {
      dictionary->setObject(object, std::string(key));
      object->release();
    }
    std::free(key);
  }
  std::free(iterator);
}

void fillArray(CCArray* array, plist_t node) {
  const uint32_t size = plist_array_get_size(node);
  for (uint32_t i = 0; i < size; ++i) {
    if (CCObject* object = convert(plist_array_get_item(node, i))) {
      array->addObject(object);
      object->release();
    }
  }
}

// Rewrites a tree read from a binary list as the XML reader reads it back.
// The binary reader keeps a zero byte inside a key, on which the library's
// key getter aborts; the XML reader ends the key there, as C text does.
void passThroughXml(PlistTree* tree) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(tree->root, &xml, &length);
  plist_free(tree->root);
  tree->root = nullptr;
  if (xml != nullptr) plist_from_xml(xml, length, &tree->root);
  plist_to_xml_free(xml);
}

// Parses the file a name resolves to; logs and leaves the tree empty when the
// file cannot be read or parsed, or its top level is not of the wanted kind.
void parse(const std::string& fileName, plist_type wanted, PlistTree* tree) {
  const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
  std::string bytes;
  std::string reason;
  if (!readWholeFile(path, kMaxPropertyListBytes, &bytes, &reason)) {
    CCLog("property list %s: cannot read the file: %s", fileName.c_str(), reason.c_str());
    return;
  }
  if (!bytes.empty()) {
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree->root);
    if (tree->root != nullptr && plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
      passThroughXml(tree);
    }
  }
  if (tree->root == nullptr) {
    CCLog("property list %s: not a property list", fileName.c_str());
  } else if (plist_get_node_type(tree->root) != wanted) {
    CCLog("property list %s: the top level is not %s", fileName.c_str(),
          wanted == PLIST_DICT ? "a dictionary" : "an array");
    plist_free(tree->root);
    tree->root = nullptr;
  }
}

}  // namespace

CCDictionary* PropertyListReader::newDictionary(const std::string& fileName) {
  CCDictionary* dictionary = new CCDictionary();
  PlistTree tree;
  parse(fileName, PLIST_DICT, &tree);
  if (tree.root != nullptr) fillDictionary(dictionary, tree.root);
  return dictionary;
}

CCArray* PropertyListReader::newArray(const std::string& fileName) {
  CCArray* array = new CCArray();
  PlistTree tree;
  parse(fileName, PLIST_ARRAY, &tree);
  if (tree.root != nullptr) fillArray(array, tree.root);
  return array;
}

}  // namespace gx
