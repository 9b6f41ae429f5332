#pragma once

#include <cstdint>
#include <string>

namespace gx {

// The platform delegates of the share bridges: each is made on first need,
// registers the game with its service then, and builds and sends that
// service's messages. File names are script-given: a writable file is the
// file of that name in the writable folder, a resource file the one found
// through the search paths; a name that leaves its folder sends nothing.

/// The chat app's delegate.
class WeChatDelegate {
 public:
  /// The delegate, made (and the app id registered) on first call.
  static WeChatDelegate* shared();

  void changeScene(int scene) { m_scene = scene; }
  int scene() const { return m_scene; }
  void sendTextContent(const std::string& text);
  /// The writable file, decoded and encoded again as PNG, with the bundle
  /// image of that name as thumbnail; nothing when the file cannot be read.
  void sendImageContent(const std::string& name);
  void sendLinkContent(const std::string& title, const std::string& description, const std::string& thumbnail,
                       const std::string& url);

 private:
  WeChatDelegate();
  int32_t m_scene = 0;
};

/// The microblog service's delegate.
class WeiboDelegate {
 public:
  static WeiboDelegate* shared();
  void sendText(const std::string& text);
  /// The text with the writable file's bytes (none when it cannot be read).
  void sendImage(const std::string& text, const std::string& name);
  /// The text with the resource file's bytes.
  void sendImageByRes(const std::string& text, const std::string& name);

 private:
  WeiboDelegate();
  void send(const std::string& text, const std::string& image);
  std::string m_wbtoken;
};

/// The messenger's delegate: messages go through the messenger SDK.
class KVDelegate {
 public:
  static KVDelegate* shared();

  void changeScene(int scene) { curScene = scene; }
  void sendTextContent(const std::string& text);
  /// Nothing when the writable file cannot be read.
  void sendImageContent(const std::string& name, const std::string& thumbnail);
  void sendLinkContent(const std::string& title, const std::string& description, const std::string& thumbnail,
                       const std::string& url);

  int32_t curScene = 0;

 private:
  KVDelegate();
};

}  // namespace gx
