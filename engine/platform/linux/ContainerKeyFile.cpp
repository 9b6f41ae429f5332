#include "engine/platform/linux/ContainerKeyFile.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/support/CCZContainer.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

constexpr size_t kKeyWords = 4;
constexpr size_t kTotalWords = kKeyWords + kCCZKeyStreamWords;
// The 1,028 words take some 12 KB written out with their comments; 256 KB
// is far more than any key file can use.
constexpr size_t kMaxKeyFileBytes = size_t{256} << 10;

// Parses the words; false on any token that is not a 32-bit hexadecimal number.
bool parseWords(const std::string& text, std::vector<unsigned int>* words) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    for (char& c : line) {
      if (c == ',') c = ' ';
    }
    std::istringstream tokens(line);
    std::string token;
    while (tokens >> token) {
      std::string digits = token;
      if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
      }
      if (digits.empty() || digits.size() > 8) return false;
      for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      }
      words->push_back(static_cast<unsigned int>(std::strtoul(digits.c_str(), nullptr, 16)));
    }
  }
  return true;
}

}  // namespace

bool loadContainerKeyFile(const char* path) {
  std::string text;
  std::string reason;
  if (!readWholeFile(path, kMaxKeyFileBytes, &text, &reason)) {
    CCLog("container key: cannot read %s: %s", path, reason.c_str());
    return false;
  }
  // Editors that save UTF-8 may put a byte-order mark first.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::vector<unsigned int> words;
  if (!parseWords(text, &words) || words.size() != kTotalWords) {
    CCLog("container key: %s must hold exactly %zu hexadecimal words", path, kTotalWords);
    return false;
  }
  ccSetPvrEncryptionKey(words[0], words[1], words[2], words[3]);
  ccSetPvrEncryptionInitialBlock(words.data() + kKeyWords);
  return true;
}

bool loadContainerKeyFromEnvironment() {
  const char* path = std::getenv("GX_CCZ_KEY_FILE");
  if (path == nullptr || *path == '\0') {
    CCLog("container key: GX_CCZ_KEY_FILE is not set; enciphered containers will not load");
    return false;
  }
  return loadContainerKeyFile(path);
}

}  // namespace gx
