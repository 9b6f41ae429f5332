#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

namespace gx {

class CCObject;
class CCScriptValue;

/// Values by key, kept sorted by key in byte order.
using CCScriptValueDict = std::map<std::string, CCScriptValue>;
/// Values in insertion order.
using CCScriptValueArray = std::list<CCScriptValue>;

/// A tagged value that the script engine turns into a script value for a
/// handler: an integer, float, boolean, string, dictionary or array of
/// values, or an engine object with the script type name it is pushed under.
/// A value owns its string, dictionary and array (copies are deep) and holds
/// one reference to its object.
class CCScriptValue {
 public:
  enum Kind { kInteger = 0, kFloat = 1, kBoolean = 2, kString = 3, kDictionary = 4, kArray = 5, kObject = 6 };

  /// A string value holding a copy of `text`.
  explicit CCScriptValue(const char* text);
  explicit CCScriptValue(int value);
  explicit CCScriptValue(float value);
  explicit CCScriptValue(bool value);
  explicit CCScriptValue(const CCScriptValueDict& dict);
  explicit CCScriptValue(const CCScriptValueArray& array);
  /// An object value: retains `object`, pushed to scripts as `typeName`.
  CCScriptValue(CCObject* object, const char* typeName);

  CCScriptValue(const CCScriptValue& other);
  CCScriptValue& operator=(const CCScriptValue& other);
  ~CCScriptValue();

  Kind getKind() const { return m_kind; }
  int getInteger() const { return m_integer; }
  float getFloat() const { return m_float; }
  bool getBoolean() const { return m_boolean; }
  const std::string& getString() const { return m_text; }
  /// Null unless the kind is kDictionary.
  const CCScriptValueDict* getDict() const { return m_dict.get(); }
  /// Null unless the kind is kArray.
  const CCScriptValueArray* getArray() const { return m_array.get(); }
  /// Null unless the kind is kObject.
  CCObject* getObject() const { return m_object; }
  /// The script type name of an object value ("" for other kinds).
  const std::string& getTypeName() const { return m_text; }

 private:
  void copyFrom(const CCScriptValue& other);
  void clear();

  Kind m_kind;
  int m_integer = 0;
  float m_float = 0.0f;
  bool m_boolean = false;
  std::string m_text;  // the string, or the type name of an object
  std::unique_ptr<CCScriptValueDict> m_dict;
  std::unique_ptr<CCScriptValueArray> m_array;
  CCObject* m_object = nullptr;
};

}  // namespace gx
