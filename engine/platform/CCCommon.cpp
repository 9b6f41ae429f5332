#include "engine/platform/CCCommon.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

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

namespace {
CCMessageBoxPresenter s_presenter = nullptr;
}  // namespace

void CCSetMessageBoxPresenter(CCMessageBoxPresenter presenter) { s_presenter = presenter; }

void CCMessageBox(const char* message, const char* title, std::function<void()> closed) {
  const char* shownTitle = title != nullptr ? title : "";
  const char* shownMessage = message != nullptr ? message : "";
  CCLogFormat("[%s] %s", shownTitle, shownMessage);
  if (s_presenter) s_presenter(shownTitle, shownMessage, std::move(closed));
}

void CCLuaLog(const char* message) { CCLogFormat("%s", message != nullptr ? message : ""); }

}  // namespace gx
