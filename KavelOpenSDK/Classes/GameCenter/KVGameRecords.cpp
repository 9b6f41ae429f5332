/*
 * Turns service JSON into account and rank records, and provides the JSON, form-encoding and
 * status helpers that requests and answers pass through. Reading is tolerant: a field of the wrong
 * type becomes absent or keeps its default, and a record is refused only when its value is not an
 * object. For an answer, getJsonDicFromData parses the text first, then retCheckFilter combines
 * the value with the HTTP status into one dictionary.
 */
#include "KavelOpenSDK/Classes/GameCenter/KVGameRecords.h"

#include <json/json.h>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// A missing key reads as null through the const lookup and so gives none, as does a number; empty
// text is kept as a present value.
std::optional<std::string> textOf(const Json::Value& dict, const char* key) {
  const Json::Value& value = dict[key];
  if (!value.isString()) return std::nullopt;
  return value.asString();
}

Json::Value answer(int code, const char* message) {
  Json::Value result(Json::objectValue);
  result["code"] = code;
  result["errmsg"] = message;
  return result;
}

}  // namespace

std::optional<KVAccountInfo> KVAccountInfo::fromDictionary(const Json::Value& dict) {
  if (!dict.isObject()) return std::nullopt;
  KVAccountInfo info;
  info.accountId = textOf(dict, "accountId");
  info.icon = textOf(dict, "icon");
  info.nick = textOf(dict, "nick");
  const Json::Value& ingame = dict["ingame"];
  // Accepts true or a non-zero number: 1 gives true, 0 gives false, and the text "1" gives false.
  info.ingame = (ingame.isBool() && ingame.asBool()) || (ingame.isNumeric() && ingame.asDouble() != 0);
  return info;
}

std::optional<KVAccountRankInfo> KVAccountRankInfo::fromDictionary(const Json::Value& dict) {
  if (!dict.isObject()) return std::nullopt;
  KVAccountRankInfo info;
  info.accountId = textOf(dict, "accountId");
  info.icon = textOf(dict, "icon");
  info.nick = textOf(dict, "nick");
  const Json::Value& value = dict["value"];
  if (value.isNumeric()) {
    info.value = value.asDouble();
  } else if (value.isString()) {
    // Scores may arrive as text: "12.5" becomes 12.5, and text without a leading number becomes 0.
    info.value = std::strtod(value.asCString(), nullptr);
  }
  return info;
}

std::optional<Json::Value> KVGameUtils::getJsonDicFromData(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  // Succeeds for JSON of other kinds too, such as an array, so callers that need an object have to
  // check for one.
  if (!reader->parse(bytes->data(), bytes->data() + bytes->size(), &value, &errors)) {
    CCLog("getJsonDicFromData %s", errors.c_str());
    return std::nullopt;
  }
  return value;
}

std::string KVGameUtils::getJsonStrFromDic(const Json::Value& dict) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, dict);
}

std::string KVGameUtils::percentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would be invalid for isalnum and would give a wrong
  // index into kHex. A space (0x20) becomes "%20", and the bytes C3 A9 become "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string KVGameUtils::getPostParaStrFromPairs(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text;
  for (const auto& [key, value] : pairs) {
    if (!text.empty()) text += '&';
    // Keys go in as they are, so they must not contain characters that need encoding.
    text += key + "=" + percentEncode(value);
  }
  return text;
}

std::string KVGameUtils::getPostParaStrFromDic(const Json::Value& dict) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!dict.isObject()) return std::string();
  for (const auto& key : dict.getMemberNames()) {
    if (dict[key].isString()) pairs.emplace_back(key, dict[key].asString());
  }
  return getPostParaStrFromPairs(pairs);
}

Json::Value KVGameUtils::retCheckFilter(const Json::Value& dict, int status) {
  // Tested before the status, so a 401 whose body gave no dictionary is answered with "result is
  // null", not "token invalid".
  if (dict.isNull()) {
    CCLog("error: net fetch result dictionary is nil !!!");
    return answer(-1, "result is null");
  }
  if (status == 401) {
    CCLog("error: user unauthorized. token invalid");
    return answer(401, "token invalid");
  }
  if (status == 200) return dict;
  return answer(-1, "failed");
}

}  // namespace gx
