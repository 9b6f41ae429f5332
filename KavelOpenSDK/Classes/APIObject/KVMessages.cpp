/*
 * Converts six kinds of app-to-app message to keyed dictionaries and back. Each class writes the
 * shared fields through encodeBase, adds its own keys, and reads the same keys back in
 * decodeFromNSDict, so the two methods of a class have to change together. Incoming data enters
 * through newMessageFromDict, which picks the class from "type" and lets the new object decode
 * itself. That function does not call isValid, so judging a decoded message is left to its user.
 */
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"

#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"

namespace gx {

namespace {

// Inclusive limit: a length of 10240 passes and 10241 is refused.
constexpr size_t kTextLimit = 10240;

/// Replaces `holder`'s message with a new one decoded from "message", when
/// the dictionary holds one.
void decodeMessage(const KVDict& dict, KVStrong<KVMediaMessage>& holder) {
  const KVDict* message = kvDictionary(dict, "message");
  // Without a "message" entry the holder is left untouched, so an object that is decoded twice
  // keeps its earlier message.
  if (!message) return;
  KVMediaMessage* decoded = KVMediaMessage::message();
  holder.set(decoded);
  decoded->decodeFromNSDict(*message);
}

}  // namespace

KVDict SendMessageToKVReq::encodeToNSDict() const {
  KVDict dict;
  encodeBase(dict);
  dict["bText"] = KVValue::boolean(bText);
  kvSetString(dict, "text", text);
  kvSetString(dict, "comment", comment);
  dict["scene"] = KVValue::integer(scene);
  // A null message leaves the key out altogether, which decodeMessage reads as "nothing to
  // replace".
  if (message.get()) dict["message"] = KVValue::dictionary(message.get()->encodeToNSDict());
  return dict;
}

void SendMessageToKVReq::decodeFromNSDict(const KVDict& dict) {
  bText = kvBoolean(dict, "bText");
  text = kvOptionalString(dict, "text");
  comment = kvOptionalString(dict, "comment");
  scene = static_cast<int32_t>(kvInteger(dict, "scene"));
  decodeBase(dict);
  decodeMessage(dict, message);
}

// Not a pure check: it drops the half that is not being sent, so call it when `bText` has its
// final value.
bool SendMessageToKVReq::isValid() {
  if (bText) {
    message.set(nullptr);
    if (!text) {
      KVAPIManager::sharedManager()->log("text == nil", this);
      return false;
    }
    // The measure is kvUtf16Length, not the byte count of the string. Empty text has length 0 and
    // passes; only absent text is refused.
    const size_t length = kvUtf16Length(*text);
    if (length > kTextLimit) {
      KVAPIManager::sharedManager()->log(
          "text;" + std::to_string(length) + " > " + std::to_string(kTextLimit), this);
      return false;
    }
    return true;
  }
  // This test comes before the reset, so a media share without a message fails with `text` still
  // in place.
  if (!message.get()) return false;
  text.reset();
  return message.get()->isValid();
}

std::string SendMessageToKVReq::stringifyToJSONString() const {
  return "{text:" + (text ? *text : std::string("nil")) + ",scene:" + std::to_string(scene) + "}";
}

KVDict ShowMessageFromKVReq::encodeToNSDict() const {
  KVDict dict;
  encodeBase(dict);
  if (message.get()) dict["message"] = KVValue::dictionary(message.get()->encodeToNSDict());
  return dict;
}

void ShowMessageFromKVReq::decodeFromNSDict(const KVDict& dict) {
  decodeBase(dict);
  decodeMessage(dict, message);
}

KVDict SendMessageToKVResp::encodeToNSDict() const {
  KVDict dict;
  encodeBase(dict, true);
  return dict;
}

void SendMessageToKVResp::decodeFromNSDict(const KVDict& dict) { decodeBase(dict, true); }

KVDict ShowMessageFromKVResp::encodeToNSDict() const {
  KVDict dict;
  // The flag has to be the same here and in decodeFromNSDict; the share and login answers pass
  // true in both places.
  encodeBase(dict, false);
  return dict;
}

void ShowMessageFromKVResp::decodeFromNSDict(const KVDict& dict) { decodeBase(dict, false); }

KVDict SendOAuthToKVReq::encodeToNSDict() const {
  KVDict dict;
  encodeBase(dict);
  kvSetString(dict, "scope", scope);
  kvSetString(dict, "state", state);
  return dict;
}

void SendOAuthToKVReq::decodeFromNSDict(const KVDict& dict) {
  decodeBase(dict);
  scope = kvOptionalString(dict, "scope");
  state = kvOptionalString(dict, "state");
}

KVDict SendOAuthToKVResp::encodeToNSDict() const {
  KVDict dict;
  encodeBase(dict, true);
  kvSetString(dict, "authCode", authCode);
  kvSetString(dict, "state", state);
  // The decoder looks up exactly this spelling; changing it on one side alone would lose the
  // code's lifetime.
  dict["exprieSeonds"] = KVValue::integer(exprieSeonds);
  return dict;
}

void SendOAuthToKVResp::decodeFromNSDict(const KVDict& dict) {
  decodeBase(dict, true);
  authCode = kvOptionalString(dict, "authCode");
  state = kvOptionalString(dict, "state");
  exprieSeonds = kvInteger(dict, "exprieSeonds");
}

KVObject* newMessageFromDict(const KVDict& dict) {
  KVObject* message = nullptr;
  // The case numbers repeat the `type` values set in the constructors, so a new class needs both.
  switch (kvInteger(dict, "type")) {
    case 1: message = new SendMessageToKVReq(); break;
    case 2: message = new ShowMessageFromKVReq(); break;
    case 3: message = new SendMessageToKVResp(); break;
    case 4: message = new ShowMessageFromKVResp(); break;
    case 5: message = new SendOAuthToKVReq(); break;
    case 6: message = new SendOAuthToKVResp(); break;
    default: return nullptr;
  }
  // Hands the creating reference to the autorelease pool, so a caller that keeps the message has
  // to retain it.
  message->autorelease();
  message->decodeFromNSDict(dict);
  return message;
}

}  // namespace gx
