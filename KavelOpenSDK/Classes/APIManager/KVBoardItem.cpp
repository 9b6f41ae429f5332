/*
 * Turns message dictionaries into binary property list bytes and back, using libplist. Encoding
 * builds a tree of plist nodes through toPlist and toPlistDict, which call each other for nested
 * dictionaries, then serialises and frees that tree. Decoding parses the bytes and walks the nodes
 * with fromPlist and fromPlistDict, which carry the nesting depth; the first value they cannot
 * represent makes the whole item fail.
 */
#include "KavelOpenSDK/Classes/APIManager/KVBoardItem.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

constexpr size_t kMaxItemBytes = 16 * 1024 * 1024;
constexpr int kMaxDepth = 8;

plist_t toPlist(const KVValue& value);

plist_t toPlistDict(const KVDict& dict) {
  plist_t node = plist_new_dict();
  // The dictionary node takes over each child node, so freeing the root in kvEncodeBoardItem
  // releases the whole tree.
  for (const auto& [key, value] : dict) plist_dict_set_item(node, key.c_str(), toPlist(value));
  return node;
}

plist_t toPlist(const KVValue& value) {
  switch (value.kind()) {
    case KVValue::Kind::String:
      return plist_new_string(value.text().c_str());
    case KVValue::Kind::Data:
      return plist_new_data(value.text().data(), value.text().size());
    case KVValue::Kind::Integer:
      // A negative number is passed as its 64-bit pattern: -1 goes in as 18446744073709551615, and
      // the cast in fromPlist turns it back into -1.
      return plist_new_uint(static_cast<uint64_t>(value.integerValue()));
    case KVValue::Kind::Real:
      return plist_new_real(value.realValue());
    case KVValue::Kind::Boolean:
      return plist_new_bool(value.integerValue() != 0);
    case KVValue::Kind::Dictionary:
      return toPlistDict(value.dictionaryValue());
  }
  return plist_new_dict();
}

bool fromPlistDict(plist_t node, int depth, KVDict& out);

bool fromPlist(plist_t node, int depth, KVValue& out) {
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      out = KVValue::string(text ? text : "");
      std::free(text);
      return true;
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      // The explicit length keeps zero bytes inside the data.
      out = KVValue::data(std::string(bytes ? bytes : "", bytes ? length : 0));
      std::free(bytes);
      return true;
    }
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      out = KVValue::integer(static_cast<int64_t>(value));
      return true;
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      out = KVValue::real(value);
      return true;
    }
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      out = KVValue::boolean(value != 0);
      return true;
    }
    case PLIST_DICT: {
      KVDict dict;
      if (!fromPlistDict(node, depth + 1, dict)) return false;
      out = KVValue::dictionary(std::move(dict));
      return true;
    }
    default:
      return false;
  }
}

bool fromPlistDict(plist_t node, int depth, KVDict& out) {
  // The root is checked at depth 1 and a dictionary directly inside it at 2, so depth 8 still
  // passes and 9 fails. This also bounds the recursion.
  if (depth > kMaxDepth) return false;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(node, &iter);
  bool ok = true;
  while (ok) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, iter, &key, &value);
    // A null value marks the end of the dictionary and leaves ok as it was.
    if (!value) {
      std::free(key);
      break;
    }
    KVValue converted;
    // The depth is passed on unchanged because fromPlist adds one only when it enters a
    // dictionary. After a failure `out` may be partly filled, so callers discard it.
    ok = key && fromPlist(value, depth, converted);
    if (ok) out[key] = std::move(converted);
    std::free(key);
  }
  std::free(iter);
  return ok;
}

}  // namespace

std::string kvEncodeBoardItem(const KVDict& root) {
  plist_t node = toPlistDict(root);
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(node, &bytes, &length);
  std::string result(bytes ? bytes : "", bytes ? length : 0);
  plist_to_bin_free(bytes);
  plist_free(node);
  return result;
}

std::optional<KVDict> kvDecodeBoardItem(const std::string& bytes) {
  // Checking the size first also keeps the cast to uint32_t below lossless.
  if (bytes.size() > kMaxItemBytes) {
    CCLog("board item of %zu bytes refused", bytes.size());
    return std::nullopt;
  }
  plist_t node = nullptr;
  plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
  if (!node) {
    CCLog("board item is not a binary property list");
    return std::nullopt;
  }
  // From here on the node tree is freed on each return path, including refusals.
  std::unique_ptr<void, void (*)(plist_t)> owner(node, plist_free);
  KVDict root;
  if (plist_get_node_type(node) != PLIST_DICT || !fromPlistDict(node, 1, root)) {
    CCLog("board item refused: not a dictionary of plain values within 8 levels");
    return std::nullopt;
  }
  return root;
}

}  // namespace gx
