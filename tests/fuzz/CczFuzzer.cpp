// Fuzz target: a CCZ container file, plain or enciphered (with the tests'
// key), inflated through the file utilities.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/core/support/CCZContainer.h"
#include "support/CompressedFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keyed = [] {
    const unsigned int* key = gx::test::kTestKey;
    gx::ccSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    gx::ccSetPvrEncryptionInitialBlock(gx::test::testKeyBlock().data());
    return true;
  }();
  (void)keyed;
  const std::string path = gx::fuzz::writeInput("input.ccz", data, size);
  unsigned char* out = nullptr;
  const int length = gx::ccInflateCCZFile(path.c_str(), &out);
  if ((length < 0) != (out == nullptr)) std::abort();
  free(out);
  return 0;
}
