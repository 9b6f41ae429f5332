/*
 * Fills, writes and reads the fields that requests and responses share. The constructors take the
 * app ids from the shared manager at that moment, so a later registration does not change an
 * existing object. Decoding replaces both ids with what the dictionary holds, clearing one that is
 * missing.
 */
#include "KavelOpenSDK/Classes/APIObject/KVApiBase.h"

#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"

namespace gx {

namespace {

const char kMessengerShareAddress[] = "kavelopenapi";

void fillAppIds(std::optional<std::string>& fromAppID, std::optional<std::string>& toAppID) {
  KVAPIManager* manager = KVAPIManager::sharedManager();
  fromAppID = manager->appID();
  // Inside the messenger toAppID stays absent, and kvSetString then leaves its key out.
  if (!manager->isKavelApp()) toAppID = kMessengerShareAddress;
}

}  // namespace

KVBaseReq::KVBaseReq() { fillAppIds(fromAppID, toAppID); }

void KVBaseReq::encodeBase(KVDict& dict) const {
  dict["type"] = KVValue::integer(type);
  kvSetString(dict, "fromAppID", fromAppID);
  kvSetString(dict, "toAppID", toAppID);
}

void KVBaseReq::decodeBase(const KVDict& dict) {
  toAppID = kvOptionalString(dict, "toAppID");
  fromAppID = kvOptionalString(dict, "fromAppID");
  type = static_cast<int32_t>(kvInteger(dict, "type"));
}

KVBaseResp::KVBaseResp() { fillAppIds(fromAppID, toAppID); }

void KVBaseResp::encodeBase(KVDict& dict, bool withCode) const {
  dict["type"] = KVValue::integer(type);
  kvSetString(dict, "fromAppID", fromAppID);
  kvSetString(dict, "toAppID", toAppID);
  if (withCode) {
    dict["code"] = KVValue::integer(code);
    kvSetString(dict, "errDescription", errDescription);
  }
}

void KVBaseResp::decodeBase(const KVDict& dict, bool withCode) {
  toAppID = kvOptionalString(dict, "toAppID");
  fromAppID = kvOptionalString(dict, "fromAppID");
  type = static_cast<int32_t>(kvInteger(dict, "type"));
  // Without the flag, code and errDescription keep their earlier values instead of being reset.
  if (withCode) {
    code = static_cast<int32_t>(kvInteger(dict, "code"));
    errDescription = kvOptionalString(dict, "errDescription");
  }
}

}  // namespace gx
