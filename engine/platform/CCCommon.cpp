#include "engine/platform/CCCommon.h"

#include <cstdarg>
#include <cstdio>

namespace gx {

namespace {
constexpr int kMaxLogLength = 16 * 1024;
}

void CCLogFormat(const char* format, ...) {
  char buffer[kMaxLogLength];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  std::printf("GX: %s\n", buffer);
  std::fflush(stdout);
}

void CCMessageBox(const char* message, const char* title) {
  CCLogFormat("[%s] %s", title != nullptr ? title : "", message != nullptr ? message : "");
}

void CCLuaLog(const char* message) { CCLogFormat("%s", message != nullptr ? message : ""); }

}  // namespace gx
