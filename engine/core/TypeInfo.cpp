#include "engine/core/TypeInfo.h"

#include <cctype>

namespace gx {

unsigned int TypeInfo::typeNameHash(const char* name) {
  unsigned int hash = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    hash = (hash * 16777619u) ^ static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  return hash;
}

}  // namespace gx
