#pragma once

#include <optional>
#include <string>

namespace gx {

/// What the device's services answer on Linux, where the device is absent:
/// the store channel's app id and key file, the push token, the photos the
/// picker picks, the location fix and the share apps' registration values
/// and presence. Read once from the JSON services file named by
/// GX_SERVICES_FILE (the messenger SDK's settings file; members named as
/// the fields below, a missing or ill-typed member keeps its default); tests
/// set the fields in code.
struct DeviceServiceSettings {
  static DeviceServiceSettings& shared();
  /// Reads a settings file over the defaults; false with a log line when it
  /// cannot be read or parsed (the defaults stay).
  bool loadFile(const std::string& path);

  /// The app id the store channel assigned to the game.
  int channelAppId = 0;
  /// The file holding the channel's app key (32 hexadecimal characters). It
  /// must be readable by its owner only; the key is never logged.
  std::string channelAppKeyFile;
  /// The channel's update check answers "failed" instead of "passed".
  bool channelUpdateCheckFails = false;

  /// The crash reporter's API key (40 hexadecimal characters); never logged.
  std::string crashReporterApiKey;

  /// The remote-notification device token as hexadecimal text; empty: the
  /// registration fails and the token stays empty.
  std::string deviceToken;

  /// The image files the picker picks from the photo library and the
  /// camera; empty: the picker is cancelled.
  std::string photoLibraryFile;
  std::string cameraFile;
  bool hasCamera = false;

  /// The location fix, degrees; none: location requests are denied.
  std::optional<double> latitude;
  std::optional<double> longitude;

  /// Registration values of the share services.
  std::string chatAppId = "wx00000000000000000";
  std::string chatAppDescription = "gxc";
  std::string microblogAppKey = "0000000000";
  std::string messengerGameId = "kv00000000000000000000000000000000";
  /// Whether the share apps are installed and the chat app's API supported.
  bool chatInstalled = false;
  bool chatApiSupported = false;
  bool microblogInstalled = false;
};

}  // namespace gx
