#pragma once

#include <functional>

namespace gx {

/// The main screen as the SDK sees it: its bounds in points and its scale.
/// The application's start-up supplies them; until then a 480 x 320 point
/// landscape screen at scale 2.
struct KVSDKScreen {
  float width = 480;
  float height = 320;
  float scale = 2;

  static KVSDKScreen current();
  /// Null restores the default.
  static void setProvider(std::function<KVSDKScreen()> provider);
};

}  // namespace gx
