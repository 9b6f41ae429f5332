#pragma once

#include "KavelOpenSDK/Classes/APIObject/KVApiBase.h"
#include "KavelOpenSDK/Classes/APIObject/KVMediaMessage.h"

namespace gx {

/// Type 1: the host shares a text (`bText`) or a media message.
class SendMessageToKVReq : public KVBaseReq {
 public:
  SendMessageToKVReq() { type = 1; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  /// Keeps only the half that matches `bText` (clears `message` for a text
  /// share, `text` for a media share), then judges that half.
  bool isValid() override;
  std::string stringifyToJSONString() const override;

  bool bText = false;
  int32_t scene = 0;
  std::optional<std::string> text;
  KVStrong<KVMediaMessage> message;
  std::optional<std::string> comment;
  /// Kept in memory only, never encoded.
  KVStrong<CCObject> internalData;
};

/// Type 2: the messenger asks a host app to show a media message.
class ShowMessageFromKVReq : public KVBaseReq {
 public:
  ShowMessageFromKVReq() { type = 2; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override { return true; }

  KVStrong<KVMediaMessage> message;
};

/// Type 3: the answer to a share.
class SendMessageToKVResp : public KVBaseResp {
 public:
  SendMessageToKVResp() { type = 3; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override { return true; }
};

/// Type 4: the answer to a show request; its code and error text are not
/// carried.
class ShowMessageFromKVResp : public KVBaseResp {
 public:
  ShowMessageFromKVResp() { type = 4; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override { return true; }
};

/// Type 5: the host asks for a login code.
class SendOAuthToKVReq : public KVBaseReq {
 public:
  SendOAuthToKVReq() { type = 5; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override { return true; }

  std::optional<std::string> scope;
  std::optional<std::string> state;
};

/// Type 6: the login code, the state it answers and the code's lifetime.
class SendOAuthToKVResp : public KVBaseResp {
 public:
  SendOAuthToKVResp() { type = 6; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override { return true; }

  std::optional<std::string> authCode;
  std::optional<std::string> state;
  int64_t exprieSeonds = 0;
};

/// A new, autoreleased message of the class that the dictionary's "type"
/// names (1 to 6), filled from it; null for any other type.
KVObject* newMessageFromDict(const KVDict& dict);

}  // namespace gx
