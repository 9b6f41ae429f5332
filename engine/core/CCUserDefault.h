#pragma once

#include <cstddef>
#include <string>

namespace gx {

/// The game's persistent settings: text values under text keys, kept in
/// memory as one XML document and written to "UserDefault.xml" in the
/// writable folder (owner-only, through a temporary file and a rename) by
/// flush, by flushSharedUserDefault when the game goes to the background,
/// and by purgeSharedUserDefault.
///
/// The file holds a root element "userDefaultRoot" with one child element
/// per key, named by the key, whose text is the value: "true"/"false",
/// "%d", "%f" (a magnitude too large for 49 characters of "%f" is stored
/// as "%.17g"), or the string itself.
///
/// Keys must be XML names without a colon (letters, digits, "_", "-", ".",
/// not starting with a digit, "-" or "."); string values must be UTF-8
/// of characters an XML document may hold (no control characters other
/// than tab and line breaks, no U+FFFE, U+FFFF or surrogates). The file is
/// read whole up to kMaxFileBytes, and a value that would make the written
/// file larger is refused. A setter given anything it refuses stores
/// nothing and logs, so the file always reads back.
class CCUserDefault {
 public:
  /// The most the settings file may hold, in bytes.
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;

  /// The instance, which always exists. Creates "UserDefault.xml" (an
  /// empty root) when it does not exist; on first use reads it. A file read
  /// whole that does not parse, or one over kMaxFileBytes, is moved aside
  /// ("UserDefault.xml.bad", then ".bad.1", ... never over an earlier one),
  /// logged, and the settings start empty. A file that cannot be opened or
  /// read for a moment (the process out of descriptors) stays as it is: the
  /// failure is logged once, getters answer their defaults, setters refuse
  /// every change (the first one logged), no flush writes over the file, and
  /// each later call reads it again; once it reads, the settings answer from
  /// it and take changes again. When the
  /// file cannot be created the settings live in memory: the failure is
  /// logged once here and again at each failed write.
  static CCUserDefault* sharedUserDefault();
  /// Flushes and destroys the instance; the next sharedUserDefault reads
  /// the file again.
  static void purgeSharedUserDefault();
  /// Writes the settings when an instance exists and they changed since
  /// they were last written: the application calls it on going to the
  /// background, where the system may end the game without warning.
  static void flushSharedUserDefault();
  /// The settings file's full path (empty before the first sharedUserDefault).
  static const std::string& getXMLFilePath();

  /// Writes the document to "UserDefault.xml.tmp", then renames it over
  /// "UserDefault.xml", so the file is always whole. Logs when it cannot,
  /// and when the file could not be read (it is read again first).
  void flush();

  /// Getters answer the default when the key is null or not set.
  /// true only for the text "true".
  bool getBoolForKey(const char* key, bool defaultValue = false);
  /// atoi of the text.
  int getIntegerForKey(const char* key, int defaultValue = 0);
  /// getDoubleForKey rounded to float.
  float getFloatForKey(const char* key, float defaultValue = 0.0f);
  /// atof of the text.
  double getDoubleForKey(const char* key, double defaultValue = 0.0);
  std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

  /// Setters change the document only; flush writes it. A null key does nothing.
  void setBoolForKey(const char* key, bool value);
  void setIntegerForKey(const char* key, int value);
  void setFloatForKey(const char* key, float value);
  void setDoubleForKey(const char* key, double value);
  void setStringForKey(const char* key, const std::string& value);

  ~CCUserDefault();
  CCUserDefault(const CCUserDefault&) = delete;
  CCUserDefault& operator=(const CCUserDefault&) = delete;

 private:
  CCUserDefault() = default;
};

}  // namespace gx
