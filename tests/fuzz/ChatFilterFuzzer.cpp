// Fuzz target: the chat filter's word lists and a message. The input is
// split at 0x01 bytes into the forbid list, the replace list and the
// message; the filter loads the lists and screens the message.
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/CChatFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? input.find('\x01', start) : std::string::npos;
    parts[i] = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? input.size() : end + 1;
  }
  gx::fuzz::writeInput("forbid_re.txt", reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size());
  gx::fuzz::writeInput("replace_re.txt", reinterpret_cast<const uint8_t*>(parts[1].data()), parts[1].size());
  gx::CChatFilter filter;
  filter.filter(parts[2]);
  return 0;
}
