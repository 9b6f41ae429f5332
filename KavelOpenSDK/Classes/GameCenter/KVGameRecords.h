#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gx {

/// A user of the game centre.
struct KVAccountInfo {
  std::optional<std::string> accountId;
  std::optional<std::string> icon;
  bool ingame = false;
  std::optional<std::string> nick;

  /// From a service dictionary; none when the value is not an object.
  static std::optional<KVAccountInfo> fromDictionary(const Json::Value& dict);
};

/// An entry of a rank board.
struct KVAccountRankInfo {
  std::optional<std::string> accountId;
  std::optional<std::string> icon;
  double value = 0;
  std::optional<std::string> nick;

  static std::optional<KVAccountRankInfo> fromDictionary(const Json::Value& dict);
};

/// JSON and form helpers of the game-centre client.
class KVGameUtils {
 public:
  /// The JSON value of the bytes, or none with a log line.
  static std::optional<Json::Value> getJsonDicFromData(const std::optional<std::string>& bytes);
  /// Compact JSON text.
  static std::string getJsonStrFromDic(const Json::Value& dict);
  /// "key=value" pairs joined by "&", each value percent-encoded as a query
  /// component; pairs whose value is not text are left out.
  static std::string getPostParaStrFromDic(const Json::Value& dict);
  static std::string getPostParaStrFromPairs(const std::vector<std::pair<std::string, std::string>>& pairs);
  /// Everything but the unreserved characters (letters, digits, "-._~")
  /// percent-encoded, UTF-8 bytes as they stand.
  static std::string percentEncode(const std::string& text);
  /// The check of every answer: null dictionary → {"code": -1, "errmsg":
  /// "result is null"}; 401 → {"code": 401, "errmsg": "token invalid"};
  /// 200 → the dictionary; else {"code": -1, "errmsg": "failed"}.
  static Json::Value retCheckFilter(const Json::Value& dict, int status);
};

}  // namespace gx
