#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace gx {

class KVValue;
/// The dictionary form of messenger messages: string keys in key order.
using KVDict = std::map<std::string, KVValue>;

/// One value of a message dictionary: a string, byte data, an integer, a
/// real, a boolean or a nested dictionary. Nothing else can be stored, so a
/// dictionary always fits the board item's property list.
class KVValue {
 public:
  enum class Kind { String, Data, Integer, Real, Boolean, Dictionary };

  static KVValue string(std::string text);
  static KVValue data(std::string bytes);
  static KVValue integer(int64_t value);
  static KVValue real(double value);
  static KVValue boolean(bool value);
  static KVValue dictionary(KVDict value);

  Kind kind() const { return m_kind; }
  /// The text of a string or the bytes of data.
  const std::string& text() const { return m_text; }
  /// A number read as an integer (reals truncate, booleans give 0 or 1).
  int64_t integerValue() const;
  double realValue() const;
  bool isNumber() const;
  const KVDict& dictionaryValue() const { return m_dictionary; }

  bool operator==(const KVValue& other) const;
  bool operator!=(const KVValue& other) const { return !(*this == other); }

 private:
  Kind m_kind = Kind::Integer;
  std::string m_text;
  int64_t m_integer = 0;
  double m_real = 0;
  KVDict m_dictionary;
};

/// Typed look-ups: a key that is missing or holds a value of another kind
/// reads as absent (null) or as zero.
const std::string* kvString(const KVDict& dict, const std::string& key);
const std::string* kvData(const KVDict& dict, const std::string& key);
const KVDict* kvDictionary(const KVDict& dict, const std::string& key);
int64_t kvInteger(const KVDict& dict, const std::string& key);
bool kvBoolean(const KVDict& dict, const std::string& key);

std::optional<std::string> kvOptionalString(const KVDict& dict, const std::string& key);
std::optional<std::string> kvOptionalData(const KVDict& dict, const std::string& key);

/// Stores a text value under key when present; absent leaves the key out.
void kvSetString(KVDict& dict, const std::string& key, const std::optional<std::string>& text);
void kvSetData(KVDict& dict, const std::string& key, const std::optional<std::string>& bytes);

/// The length of UTF-8 text in UTF-16 code units (a character beyond the
/// basic plane counts 2; a malformed byte counts 1).
size_t kvUtf16Length(const std::string& utf8);

}  // namespace gx
