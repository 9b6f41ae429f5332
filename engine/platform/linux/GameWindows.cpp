#include "engine/platform/linux/GameWindows.h"

#include <algorithm>
#include <vector>

namespace gx {

namespace {
std::vector<GtkWidget*> s_shown;
}  // namespace

void GameWindows::opened(GtkWidget* window) {
  if (std::find(s_shown.begin(), s_shown.end(), window) == s_shown.end()) s_shown.push_back(window);
}

void GameWindows::closed(GtkWidget* window) {
  s_shown.erase(std::remove(s_shown.begin(), s_shown.end(), window), s_shown.end());
}

size_t GameWindows::count() { return s_shown.size(); }

}  // namespace gx
