// Fuzz target: zlib or gzip bytes inflated from memory (with a small hint
// so that the buffer grows, and a limit) and from a file.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/core/support/Inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr unsigned int kLimit = 1u << 20;
  unsigned char* out = nullptr;
  const int length = gx::ccInflateMemoryWithHint(data, static_cast<unsigned int>(size), &out, 16, kLimit);
  if (length < 0 || static_cast<unsigned int>(length) > kLimit || (length > 0) != (out != nullptr)) std::abort();
  delete[] out;
  const std::string path = gx::fuzz::writeInput("input.gz", data, size);
  out = nullptr;
  const int fileLength = gx::ccInflateGZipFile(path.c_str(), &out, kLimit);
  if (fileLength > static_cast<int>(kLimit) || (fileLength < 0) != (out == nullptr)) std::abort();
  free(out);
  return 0;
}
