#pragma once

#include <string>

#include "engine/platform/CCApplicationProtocol.h"

namespace gx {

/// The single application object: the game's delegate derives from it. It
/// starts the main loop after a successful launch, reprograms the display
/// link when the director's animation interval changes, and answers the
/// device's language, platform and screen density from `DeviceInfo` (the
/// locale environment, GX_DEVICE_IDIOM and GX_SCREEN_SCALE on Linux).
class CCApplication : public CCApplicationProtocol {
 public:
  /// Stores this object as the single instance.
  CCApplication();
  /// Clears the single instance.
  ~CCApplication() override;

  CCApplication(const CCApplication&) = delete;
  CCApplication& operator=(const CCApplication&) = delete;

  /// The single instance; null before the delegate exists and after it went.
  static CCApplication* sharedApplication();

  /// Calls `applicationDidFinishLaunching`; only when it answers true starts
  /// the display-link driver's main loop. Returns 0 either way.
  int run();

  /// `setAnimationInterval:` on the shared display-link driver.
  void setAnimationInterval(double interval) override;
  /// The language of the preferred language identifier.
  ccLanguageType getCurrentLanguage() override;
  /// The preferred language identifier (e.g. "zh-CN"), autoreleased.
  CCString* getCurrentLocale() override;
  /// kTargetIpad on a tablet, kTargetIphone otherwise.
  TargetPlatform getTargetPlatform() override;
  /// Hands the address to the system's browser (`UrlOpener`).
  void openURL(const char* url) override;
  /// The screen scale x 132 on a tablet, x 163 on a phone.
  float getPPI() override;

  /// The language code of an identifier's language part: "zh" 1, "en" 0,
  /// "fr" 2, "it" 3, "de" 4, "es" 5, "ru" 6, "ko" 7, "ja" 8, "hu" 9, any
  /// other 0 ("zh-Hans" gives 1, "pt-BR" 0).
  static ccLanguageType languageForIdentifier(const std::string& identifier);
};

}  // namespace gx
