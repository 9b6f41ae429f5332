/*
 * Turns an object's runtime type into a readable class name, and hashes type names without regard
 * to letter case.
 */
#include "engine/core/TypeInfo.h"

#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/core/CCObject.h"

namespace gx {

std::string dynamicClassName(const CCObject* object) {
  const char* mangled = typeid(*object).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler allocates its result with malloc, so it is freed here once copied; free accepts
  // the null of a failure.
  std::free(demangled);
  const size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

unsigned int TypeInfo::typeNameHash(const char* name) {
  unsigned int hash = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    hash = (hash * 16777619u) ^ static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  return hash;
}

}  // namespace gx
