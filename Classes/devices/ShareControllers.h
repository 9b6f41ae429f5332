#pragma once

#include <string>

namespace gx {

// The scripts' share controllers, one per service, each a single instance
// that holds no state: `init` makes the service's delegate (registering the
// game once per process), the sends make it when needed, store the scene and
// send; `isAppOK` asks the service without making anything.

class WeChatShareController {
 public:
  static WeChatShareController* sharedController();
  void init();
  void sendText(const std::string& text, int scene);
  void sendImage(const std::string& name, int scene);
  void sendLink(const std::string& title, const std::string& description, const std::string& thumbnail,
                const std::string& url, int scene);
  /// The chat app is installed and supports the share API.
  bool isAppOK();
};

class WeiboShareController {
 public:
  static WeiboShareController* sharedController();
  void init();
  void sendText(const std::string& text);
  void sendImage(const std::string& text, const std::string& name);
  void sendImageByRes(const std::string& text, const std::string& name);
  /// The microblog app is installed.
  bool isAppOK();
};

class KavelShareController {
 public:
  static KavelShareController* sharedController();
  void init();
  void sendText(const std::string& text, int scene);
  void sendImage(const std::string& name, const std::string& thumbnail, int scene);
  void sendLink(const std::string& title, const std::string& description, const std::string& thumbnail,
                const std::string& url, int scene);
  /// The messenger is installed and supports the share API.
  bool isAppOK();
};

/// Screenshots to share, and the installed-app test.
class ShareHelper {
 public:
  /// Draws the running scene into a window-sized picture and saves it as a
  /// PNG under `name` in the writable folder; false (logged) when the name
  /// leaves that folder, nothing runs or the file cannot be written.
  static bool SaveScreenShot(const std::string& name);
  /// Whether an installed app answers the URL.
  static bool HasInstallApp(const std::string& url);
};

}  // namespace gx
