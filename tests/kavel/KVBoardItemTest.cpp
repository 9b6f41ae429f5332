/*
 * Feeds property lists to the board item decoder to pin down what it accepts, and checks that
 * plain values survive encoding and decoding. Input the encoder is not used for, such as dates,
 * arrays or excess nesting, is built directly with libplist and serialised by the helpers.
 */
#include <plist/plist.h>

#include <cstdlib>

#include "KavelOpenSDK/Classes/APIManager/KVBoardItem.h"
#include "KavelTest.h"

namespace gx::test {
namespace {

// Takes ownership of the node and frees it with its children. The explicit length matters because
// a binary property list may contain zero bytes.
std::string binary(plist_t node) {
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(node, &bytes, &length);
  std::string result(bytes, length);
  plist_to_bin_free(bytes);
  plist_free(node);
  return result;
}

/// A root dictionary with `levels` nested dictionaries in all.
std::string nested(int levels) {
  plist_t inner = plist_new_dict();
  plist_dict_set_item(inner, "leaf", plist_new_string("x"));
  // Starts at 1 because the innermost dictionary already counts as a level: 8 levels need 7 wraps.
  // Each parent takes over its child, so freeing the outermost node releases the chain.
  for (int i = 1; i < levels; ++i) {
    plist_t outer = plist_new_dict();
    plist_dict_set_item(outer, "child", inner);
    inner = outer;
  }
  return binary(inner);
}

std::string withValue(plist_t value) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "v", value);
  return binary(root);
}

// The limits are tested from the edge: 8 levels pass and 9 fail. In the last case the data alone
// fills 16 MiB, so the encoding around it exceeds the limit.
TEST(KVBoardItemTest, ReadsOnlyPlainDictionariesWithinTheLimits) {
  plist_t array = plist_new_array();
  plist_array_append_item(array, plist_new_string("a"));
  const struct {
    const char* name;
    std::string bytes;
    bool accepted;
  } cases[] = {
      {"8 levels", nested(8), true},
      {"9 levels", nested(9), false},
      {"array root", binary(plist_new_array()), false},
      {"array value", withValue(array), false},
      {"date value", withValue(plist_new_date(1000, 0)), false},
      {"every plain kind", kvEncodeBoardItem({{"s", KVValue::string("s")},
                                              {"d", KVValue::data(std::string("\0", 1))},
                                              {"i", KVValue::integer(-3)},
                                              {"r", KVValue::real(0.5)},
                                              {"b", KVValue::boolean(true)}}),
       true},
      {"not a property list", "bplist00garbage", false},
      {"text", "hello", false},
      {"over 16 MiB", kvEncodeBoardItem({{"d", KVValue::data(std::string(16 * 1024 * 1024, 'x'))}}),
       false},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const bool accepted = kvDecodeBoardItem(c.bytes).has_value();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(accepted, c.accepted) << c.name;
    // A refusal must leave a log line, and an accepted item must log nothing.
    EXPECT_EQ(log.empty(), c.accepted) << c.name;
  }
}

TEST(KVBoardItemTest, PlainValuesComeBackEqual) {
  // Both integers have a magnitude of 2^40, so a decoder that narrowed them to 32 bits would fail
  // the comparison.
  const KVDict root = {{"s", KVValue::string("\xE4\xB8\xAD")},
                       {"i", KVValue::integer(-(int64_t{1} << 40))},
                       {"big", KVValue::integer(int64_t{1} << 40)},
                       {"nested", KVValue::dictionary({{"b", KVValue::boolean(false)}})}};
  auto read = kvDecodeBoardItem(kvEncodeBoardItem(root));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, root);
}

}  // namespace
}  // namespace gx::test
