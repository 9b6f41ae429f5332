/*
 * Builds kind-tagged values and reads them back from message dictionaries. Strings and data share
 * one member, integers and booleans another, so the kind decides how a stored value is understood.
 * The look-ups go through find or findNumber, which treat a missing key and a wrong kind alike, so
 * decoders can read fields without checking first.
 */
#include "KavelOpenSDK/Classes/APIObject/KVDictionary.h"

namespace gx {

KVValue KVValue::string(std::string text) {
  KVValue v;
  v.m_kind = Kind::String;
  v.m_text = std::move(text);
  return v;
}

KVValue KVValue::data(std::string bytes) {
  KVValue v;
  v.m_kind = Kind::Data;
  v.m_text = std::move(bytes);
  return v;
}

KVValue KVValue::integer(int64_t value) {
  KVValue v;
  v.m_kind = Kind::Integer;
  v.m_integer = value;
  return v;
}

KVValue KVValue::real(double value) {
  KVValue v;
  v.m_kind = Kind::Real;
  v.m_real = value;
  return v;
}

KVValue KVValue::boolean(bool value) {
  KVValue v;
  v.m_kind = Kind::Boolean;
  v.m_integer = value ? 1 : 0;
  return v;
}

KVValue KVValue::dictionary(KVDict value) {
  KVValue v;
  v.m_kind = Kind::Dictionary;
  v.m_dictionary = std::move(value);
  return v;
}

bool KVValue::isNumber() const {
  return m_kind == Kind::Integer || m_kind == Kind::Real || m_kind == Kind::Boolean;
}

// Reals are cut towards zero: 3.9 gives 3 and -3.9 gives -3. The bounds of 9.2e18 lie just inside
// the int64_t range, so 1e19 gives INT64_MAX. The negated first comparison also catches NaN, which
// is unequal to itself and gives 0.
int64_t KVValue::integerValue() const {
  if (m_kind == Kind::Real) {
    // Out-of-range reals saturate instead of overflowing the conversion.
    if (!(m_real > -9.2e18)) return m_real != m_real ? 0 : INT64_MIN;
    if (m_real > 9.2e18) return INT64_MAX;
    return static_cast<int64_t>(m_real);
  }
  return isNumber() ? m_integer : 0;
}

double KVValue::realValue() const {
  if (m_kind == Kind::Real) return m_real;
  return isNumber() ? static_cast<double>(m_integer) : 0.0;
}

bool KVValue::operator==(const KVValue& other) const {
  // Kinds are not converted for comparison: integer 1 differs from boolean true and from real 1.0.
  if (m_kind != other.m_kind) return false;
  switch (m_kind) {
    case Kind::String:
    case Kind::Data:
      return m_text == other.m_text;
    case Kind::Integer:
    case Kind::Boolean:
      return m_integer == other.m_integer;
    case Kind::Real:
      return m_real == other.m_real;
    case Kind::Dictionary:
      return m_dictionary == other.m_dictionary;
  }
  return false;
}

namespace {

// The result points into the dictionary, so it must not be used after that entry is erased or the
// dictionary is gone.
const KVValue* find(const KVDict& dict, const std::string& key, KVValue::Kind kind) {
  auto it = dict.find(key);
  if (it == dict.end() || it->second.kind() != kind) return nullptr;
  return &it->second;
}

// Accepts all three number kinds, so a flag stored as integer 1 still reads as true through
// kvBoolean.
const KVValue* findNumber(const KVDict& dict, const std::string& key) {
  auto it = dict.find(key);
  if (it == dict.end() || !it->second.isNumber()) return nullptr;
  return &it->second;
}

}  // namespace

const std::string* kvString(const KVDict& dict, const std::string& key) {
  const KVValue* v = find(dict, key, KVValue::Kind::String);
  return v ? &v->text() : nullptr;
}

const std::string* kvData(const KVDict& dict, const std::string& key) {
  const KVValue* v = find(dict, key, KVValue::Kind::Data);
  return v ? &v->text() : nullptr;
}

const KVDict* kvDictionary(const KVDict& dict, const std::string& key) {
  const KVValue* v = find(dict, key, KVValue::Kind::Dictionary);
  return v ? &v->dictionaryValue() : nullptr;
}

int64_t kvInteger(const KVDict& dict, const std::string& key) {
  const KVValue* v = findNumber(dict, key);
  return v ? v->integerValue() : 0;
}

bool kvBoolean(const KVDict& dict, const std::string& key) {
  const KVValue* v = findNumber(dict, key);
  // Comparing as a real makes 0.5 true, although kvInteger reads the same value as 0.
  return v && v->realValue() != 0.0;
}

std::optional<std::string> kvOptionalString(const KVDict& dict, const std::string& key) {
  const std::string* text = kvString(dict, key);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> kvOptionalData(const KVDict& dict, const std::string& key) {
  const std::string* bytes = kvData(dict, key);
  return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

void kvSetString(KVDict& dict, const std::string& key, const std::optional<std::string>& text) {
  // Absent text does not erase an entry already under the key, and empty text is stored as an
  // empty string.
  if (text) dict[key] = KVValue::string(*text);
}

void kvSetData(KVDict& dict, const std::string& key, const std::optional<std::string>& bytes) {
  if (bytes) dict[key] = KVValue::data(*bytes);
}

// Steps through the text one sequence at a time. A 1-byte letter, a 2-byte accented letter and a
// 4-byte emoji, 7 bytes together, count 1 + 1 + 2 = 4 units.
size_t kvUtf16Length(const std::string& utf8) {
  size_t units = 0;
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0xE0) {
      // Bytes from 0xF5 up also reach this branch; they cannot start a sequence and count as
      // single malformed bytes.
      length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
      length = 2;
    }
    // The length test comes first so that the loop below cannot read past the end of the text.
    bool whole = i + length <= n;
    for (size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    }
    // Only the lead byte is consumed, and the bytes after it are judged afresh. Text ending in the
    // cut-off sequence E2 82 therefore adds 2 units.
    if (!whole) length = 1;
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return units;
}

}  // namespace gx
