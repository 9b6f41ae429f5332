#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KavelOpenSDK/Classes/APIObject/KVDictionary.h"
#include "engine/core/CCObject.h"

namespace gx {

/// A strong reference held in a field: setting retains the new object and
/// releases the old one; the holder releases its object when it goes.
template <class T>
class KVStrong {
 public:
  KVStrong() = default;
  ~KVStrong() { set(nullptr); }
  KVStrong(const KVStrong&) = delete;
  KVStrong& operator=(const KVStrong&) = delete;

  void set(T* object) {
    if (object) object->retain();
    if (m_object) m_object->release();
    m_object = object;
  }
  T* get() const { return m_object; }

 private:
  T* m_object = nullptr;
};

/// Every message and media object: it writes itself as a dictionary, fills
/// itself from one and judges whether it may be sent.
class KVObject : public CCObject {
 public:
  virtual KVDict encodeToNSDict() const = 0;
  /// Keys this class does not read are ignored; a key holding a value of the
  /// wrong kind leaves its field absent (or zero).
  virtual void decodeFromNSDict(const KVDict& dict) = 0;
  /// Failures are reported to the manager's error log or the console.
  virtual bool isValid() = 0;
  /// One line of raw field text for error reports; empty for classes that
  /// have no text form.
  virtual std::string stringifyToJSONString() const { return std::string(); }
};

/// A request: the message type number and the two app ids.
class KVBaseReq : public KVObject {
 public:
  /// fromAppID := the registered app id (absent before registration);
  /// toAppID := "kavelopenapi" unless the manager runs inside the messenger.
  KVBaseReq();

  int32_t type = 0;
  std::optional<std::string> fromAppID;
  std::optional<std::string> toAppID;

 protected:
  void encodeBase(KVDict& dict) const;
  void decodeBase(const KVDict& dict);
};

/// A response: type, result code, error text and the two app ids.
class KVBaseResp : public KVObject {
 public:
  /// The app ids as for a request.
  KVBaseResp();

  int32_t type = 0;
  int32_t code = 0;
  std::optional<std::string> errDescription;
  std::optional<std::string> fromAppID;
  std::optional<std::string> toAppID;

 protected:
  /// type and the app ids; with `withCode`, also code and errDescription.
  void encodeBase(KVDict& dict, bool withCode) const;
  void decodeBase(const KVDict& dict, bool withCode);
};

}  // namespace gx
