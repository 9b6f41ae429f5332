// libFuzzer target: decodes any input as a delta against a fixed dictionary.
// Besides the sanitizers' findings, a decoder that reports success with more
// than the capped size, or failure with bytes left in the target, aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/vcdiff/VcdiffDecoder.h"
#include "Classes/vcdiff/VcdiffFormat.h"
#include "VcdiffFuzzDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::VcdiffDecoder decoder(gx::test::vcdiffFuzzDictionary());
  std::string target;
  const bool decoded = decoder.decode({reinterpret_cast<const char*>(data), size}, target);
  if (decoded ? target.size() > gx::kVcdiffMaxTargetSize : !target.empty()) std::abort();
  return 0;
}
