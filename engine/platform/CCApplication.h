#pragma once

#include <string>

#include "engine/platform/CCApplicationProtocol.h"

namespace gx {

/// The single application object: the game's delegate derives from it. It
/// starts the main loop after a successful launch, reprograms the display
/// link when the director's animation interval changes, and answers the
/// device's language, platform and screen density.
///
/// On Linux the device's answers are settings:
/// - language: the first entry of $LANGUAGE, else $LC_ALL, $LC_MESSAGES or
///   $LANG ("zh_CN.UTF-8" gives the identifier "zh-CN"); "en" when none;
/// - platform: $GX_DEVICE "pad" gives kTargetIpad, anything else kTargetIphone;
/// - screen scale: $GX_SCREEN_SCALE (a positive number), 1 when unset.
/// `setDeviceIdiom` and `setScreenScale` override the environment.
class CCApplication : public CCApplicationProtocol {
 public:
  /// The kind of device the game believes it runs on.
  enum class DeviceIdiom { Phone, Pad, Other };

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
  /// The language code of `getCurrentLocale`: "zh" 1, "en" 0, "fr" 2, "it" 3,
  /// "de" 4, "es" 5, "ru" 6, "ko" 7, "ja" 8, "hu" 9, anything else 0.
  ccLanguageType getCurrentLanguage() override;
  CCString* getCurrentLocale() override;
  /// kTargetIpad for the pad idiom, kTargetIphone otherwise.
  TargetPlatform getTargetPlatform() override;
  /// Logs the address; with a display, hands an http(s) address to xdg-open
  /// (run directly, never through a shell).
  void openURL(const char* url) override;
  /// scale x 132 on a pad, scale x 160 on another idiom, scale x 163 on a
  /// phone.
  float getPPI() override;

  static void setDeviceIdiom(DeviceIdiom idiom);
  static DeviceIdiom deviceIdiom();
  static void setScreenScale(float scale);
  static float screenScale();
  /// The preferred language identifier, overriding the environment; the
  /// empty text returns to it.
  static void setPreferredLanguage(const std::string& identifier);
  static std::string preferredLanguage();
  /// The language identifier of a locale value: "zh_CN.UTF-8" gives "zh-CN",
  /// the first entry of a colon-separated list counts, "C" and "POSIX" give
  /// the empty text.
  static std::string localeIdentifier(const char* locale);
};

}  // namespace gx
