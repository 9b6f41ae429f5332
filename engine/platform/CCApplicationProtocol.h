#pragma once

namespace gx {

class CCString;

/// Language codes of `getCurrentLanguage` (script constants kLanguage...).
enum ccLanguageType {
  kLanguageEnglish = 0,
  kLanguageChinese,
  kLanguageFrench,
  kLanguageItalian,
  kLanguageGerman,
  kLanguageSpanish,
  kLanguageRussian,
  kLanguageKorean,
  kLanguageJapanese,
  kLanguageHungarian,
};

/// Platform codes of `getTargetPlatform` (script constants kTarget...). This
/// game answers only kTargetIphone and kTargetIpad.
enum TargetPlatform {
  kTargetWindows = 0,
  kTargetLinux,
  kTargetMacOS,
  kTargetAndroid,
  kTargetIphone,
  kTargetIpad,
  kTargetBlackBerry,
};

/// What the game's application delegate implements and what the engine asks
/// of the application object.
class CCApplicationProtocol {
 public:
  virtual ~CCApplicationProtocol() = default;

  /// Configures the engine and runs the entry scripts; the main loop starts
  /// only when this answers true.
  virtual bool applicationDidFinishLaunching() = 0;
  /// The application went to the background: the frame loop stops.
  virtual void applicationDidEnterBackground() = 0;
  /// The application comes back to the foreground: the frame loop restarts.
  virtual void applicationWillEnterForeground() = 0;

  /// Reprograms the display link to one frame per `interval` seconds.
  virtual void setAnimationInterval(double interval) = 0;
  virtual ccLanguageType getCurrentLanguage() = 0;
  /// The preferred language's identifier (e.g. "zh-Hans"), autoreleased.
  virtual CCString* getCurrentLocale() = 0;
  virtual TargetPlatform getTargetPlatform() = 0;
  virtual void openURL(const char* url) = 0;
  /// Screen density in pixels per inch.
  virtual float getPPI() = 0;
};

}  // namespace gx
