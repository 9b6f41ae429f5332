/*
 * Checks a name part by part between slashes, so "a/../b" is refused while "a..b" passes.
 */
#include "engine/core/support/FileNames.h"

namespace gx {

bool isNameInsideFolder(const std::string& name) {
  if (!name.empty() && name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    if (slash - start == 2 && name.compare(start, 2, "..") == 0) return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace gx
