#pragma once

#include "KavelOpenSDK/Classes/APIObject/KVApiBase.h"

namespace gx {

class CCImage;

/// A media item carried by a media message. `mediaType` is the kind number
/// written under "mediaType" (0: none written).
class KVMediaObject : public KVObject {
 public:
  virtual int mediaType() const = 0;
};

class KVImageObject : public KVMediaObject {
 public:
  /// A new, empty, autoreleased object.
  static KVImageObject* object();
  int mediaType() const override { return 1; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;
  std::string stringifyToJSONString() const override;

  std::optional<std::string> imageData;
  std::optional<std::string> imageUrl;
};

class KVMusicObject : public KVMediaObject {
 public:
  static KVMusicObject* object();
  int mediaType() const override { return 2; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;
  std::string stringifyToJSONString() const override;

  std::optional<std::string> musicUrl;
  std::optional<std::string> musicLowBandUrl;
  std::optional<std::string> musicDataUrl;
  std::optional<std::string> musicLowBandDataUrl;
};

class KVAppExtendObject : public KVMediaObject {
 public:
  static KVAppExtendObject* object();
  int mediaType() const override { return 3; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;
  std::string stringifyToJSONString() const override;

  std::optional<std::string> url;
  std::optional<std::string> extInfo;
  std::optional<std::string> fileData;
};

class KVWebpageObject : public KVMediaObject {
 public:
  static KVWebpageObject* object();
  int mediaType() const override { return 4; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;
  std::string stringifyToJSONString() const override;

  std::optional<std::string> webpageUrl;
};

class KVVideoObject : public KVMediaObject {
 public:
  static KVVideoObject* object();
  int mediaType() const override { return 5; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;
  std::string stringifyToJSONString() const override;

  std::optional<std::string> videoUrl;
  std::optional<std::string> videoLowBandUrl;
};

/// Public-account audio; written with the music object's kind number, so it
/// comes back as a music object.
class KVPAAudioObject : public KVMediaObject {
 public:
  static KVPAAudioObject* object();
  int mediaType() const override { return 2; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;

  std::optional<std::string> iconURL;
  std::optional<std::string> paID;
  std::optional<std::string> audioURL;
  /// The audio's duration in seconds; absent when not set.
  std::optional<double> audioDuration;
};

/// Public-account card; writes no kind number.
class KVPACardObject : public KVMediaObject {
 public:
  static KVPACardObject* object();
  int mediaType() const override { return 0; }
  KVDict encodeToNSDict() const override;
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;

  std::optional<std::string> paID;
};

/// Title, description, JPEG thumbnail and one media object.
class KVMediaMessage : public KVObject {
 public:
  static KVMediaMessage* message();
  KVDict encodeToNSDict() const override;
  /// A "mediaObject" whose "mediaType" is 1 to 5 becomes a new object of that
  /// kind; any other kind is decoded into the media object already held.
  void decodeFromNSDict(const KVDict& dict) override;
  bool isValid() override;
  std::string stringifyToJSONString() const override;
  /// The image's JPEG encoding at quality 75 becomes `thumbData`; nothing
  /// changes when there is no image or it cannot be encoded.
  void setThumbImage(const CCImage* image);

  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> thumbData;
  KVStrong<KVMediaObject> mediaObject;
};

}  // namespace gx
