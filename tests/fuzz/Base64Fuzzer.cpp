// Fuzz target: base64 text decoded into a new buffer and into a caller's
// buffer of exactly the capacity the decoder asks for.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/support/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto length = static_cast<unsigned int>(size);
  unsigned char* decoded = nullptr;
  const int decodedLength = gx::base64Decode(data, length, &decoded);
  if (decodedLength > 0 && decoded == nullptr) std::abort();
  delete[] decoded;
  std::vector<unsigned char> buffer(gx::base64DecodedCapacity(length));
  unsigned int written = 0;
  gx::base64DecodeInto(data, length, buffer.data(), &written);
  if (written > buffer.size()) std::abort();
  return 0;
}
