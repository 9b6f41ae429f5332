/*
 * Answers screen queries through a replaceable provider, asked anew on each call, and falls back
 * to the default-constructed screen when none is set.
 */
#include "KavelOpenSDK/Classes/KVSDKScreen.h"

namespace gx {

namespace {
std::function<KVSDKScreen()>& provider() {
  static std::function<KVSDKScreen()> current;
  return current;
}
}  // namespace

KVSDKScreen KVSDKScreen::current() { return provider() ? provider()() : KVSDKScreen(); }

void KVSDKScreen::setProvider(std::function<KVSDKScreen()> screen) { provider() = std::move(screen); }

}  // namespace gx
