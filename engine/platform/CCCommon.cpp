#include "engine/platform/CCCommon.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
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

/// Logs `text` whole: what one line cannot hold goes on in the lines after
/// it, each cut between characters.
void logWhole(const std::string& text) {
  constexpr size_t kMostPerLine = kMaxLogLength - 1;
  size_t start = 0;
  do {
    size_t end = std::min(text.size(), start + kMostPerLine);
    // A UTF-8 continuation byte begins no character: cut before its lead.
    while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    CCLogFormat("%s", text.substr(start, end - start).c_str());
    start = end;
  } while (start < text.size());
}

}  // namespace

void CCSetMessageBoxPresenter(CCMessageBoxPresenter presenter) { s_presenter = presenter; }

void CCMessageBox(const char* message, const char* title, std::function<void()> closed) {
  const char* shownTitle = title != nullptr ? title : "";
  const char* shownMessage = message != nullptr ? message : "";
  logWhole(std::string("[") + shownTitle + "] " + shownMessage);
  if (s_presenter) s_presenter(shownTitle, shownMessage, std::move(closed));
}

void CCLuaLog(const char* message) { CCLogFormat("%s", message != nullptr ? message : ""); }

}  // namespace gx
