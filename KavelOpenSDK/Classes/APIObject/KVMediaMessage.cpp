/*
 * Encodes, decodes and validates a media message and the media objects it can carry. The message
 * writes its own texts and thumbnail and nests the dictionary of its media object; on decoding,
 * the number under "mediaType" picks the class that reads the nested part. Validation follows the
 * same path, first the message's own limits and then the media object's rules. Refusals go to the
 * manager's log with the object concerned, except for the two public-account classes, which write
 * to the console.
 */
#include "KavelOpenSDK/Classes/APIObject/KVMediaMessage.h"

#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"
#include "KavelOpenSDK/Classes/KVBundleInfo.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// Text limits count UTF-16 units, while the data and thumbnail limits count bytes (10 MiB and 64
// KiB). A value exactly at its limit passes: a title of 512 units is accepted and one of 513
// refused.
constexpr size_t kUrlLimit = 10240;
constexpr size_t kExtInfoLimit = 2048;
constexpr size_t kDataLimit = 10485760;
constexpr size_t kTitleLimit = 512;
constexpr size_t kDescriptionLimit = 1024;
constexpr size_t kThumbLimit = 65536;

void report(const std::string& text, CCObject* related) {
  KVAPIManager::sharedManager()->log(text, related);
}

// Builds texts such as "image title 600 > 512".
std::string over(const std::string& what, size_t length, size_t limit) {
  return what + " " + std::to_string(length) + " > " + std::to_string(limit);
}

/// Present, not empty and at most `limit` UTF-16 units long.
bool textPasses(const std::optional<std::string>& text, size_t limit) {
  return text && !text->empty() && kvUtf16Length(*text) <= limit;
}

/// The report of the last field tried when no field of an object passed.
std::string lastFieldReport(const std::optional<std::string>& text, const std::string& name,
                            size_t limit, size_t length, const char* missing) {
  // Absent and empty text get the same "missing" wording; otherwise the field can only have failed
  // by being too long.
  if (!text || text->empty()) return name + missing;
  return over(name, length, limit);
}

// An absent field shows as nil, while an empty one shows as nothing at all.
std::string orNil(const std::optional<std::string>& text) { return text ? *text : "nil"; }

// The caller owns no reference to the result, so code that keeps the object must retain it, as
// KVStrong does.
template <class T>
T* autoreleased() {
  T* object = new T();
  object->autorelease();
  return object;
}

}  // namespace

KVImageObject* KVImageObject::object() { return autoreleased<KVImageObject>(); }

KVDict KVImageObject::encodeToNSDict() const {
  KVDict dict;
  // Written even when the other fields are absent, because the decoder needs the number to choose
  // the class.
  dict["mediaType"] = KVValue::integer(mediaType());
  kvSetString(dict, "imageUrl", imageUrl);
  kvSetData(dict, "imageData", imageData);
  return dict;
}

// Every field is replaced, so a key missing from the dictionary clears the earlier value.
void KVImageObject::decodeFromNSDict(const KVDict& dict) {
  imageUrl = kvOptionalString(dict, "imageUrl");
  imageData = kvOptionalData(dict, "imageData");
}

// One source is enough, but each source that is present must keep its own limit: a good URL does
// not make up for image data above 10 MiB. This is stricter than the music, video and extension
// objects, where one passing field settles the matter.
bool KVImageObject::isValid() {
  if (!imageData && !imageUrl) {
    report("imageUrl & imageData == nil", this);
    return false;
  }
  if (imageData && imageData->size() > kDataLimit) {
    report(over("imageData", imageData->size(), kDataLimit), this);
    return false;
  }
  if (imageUrl && kvUtf16Length(*imageUrl) > kUrlLimit) {
    report(over("imagUrl", kvUtf16Length(*imageUrl), kUrlLimit), this);
    return false;
  }
  return true;
}

std::string KVImageObject::stringifyToJSONString() const {
  return "{imageUrl:" + orNil(imageUrl) + "}";
}

KVMusicObject* KVMusicObject::object() { return autoreleased<KVMusicObject>(); }

KVDict KVMusicObject::encodeToNSDict() const {
  KVDict dict;
  dict["mediaType"] = KVValue::integer(mediaType());
  kvSetString(dict, "musicUrl", musicUrl);
  kvSetString(dict, "musicDataUrl", musicDataUrl);
  kvSetString(dict, "musicLowBandUrl", musicLowBandUrl);
  kvSetString(dict, "musicLowBandDataUrl", musicLowBandDataUrl);
  return dict;
}

void KVMusicObject::decodeFromNSDict(const KVDict& dict) {
  musicUrl = kvOptionalString(dict, "musicUrl");
  musicDataUrl = kvOptionalString(dict, "musicDataUrl");
  musicLowBandUrl = kvOptionalString(dict, "musicLowBandUrl");
  musicLowBandDataUrl = kvOptionalString(dict, "musicLowBandDataUrl");
}

bool KVMusicObject::isValid() {
  // The first URL that is not empty and is within the limit makes the object valid, whatever the
  // others hold. musicLowBandDataUrl must stay last, since the report below describes the last
  // field tried.
  for (const auto* field : {&musicUrl, &musicLowBandUrl, &musicDataUrl, &musicLowBandDataUrl}) {
    if (textPasses(*field, kUrlLimit)) return true;
  }
  const size_t length = musicLowBandDataUrl ? kvUtf16Length(*musicLowBandDataUrl) : 0;
  // Only the last field is named. With a musicUrl of 11000 units and no other URL, the log reads
  // "musicLowBandDataUrl == nil!".
  report(lastFieldReport(musicLowBandDataUrl, "musicLowBandDataUrl", kUrlLimit, length, " == nil!"),
         this);
  return false;
}

std::string KVMusicObject::stringifyToJSONString() const {
  return "{musicUrl:" + orNil(musicUrl) + ",musicDataUrl:" + orNil(musicDataUrl) +
         ",musicLowBandUrl:" + orNil(musicLowBandUrl) +
         ",musicLowBandDataUrl:" + orNil(musicLowBandDataUrl) + "}";
}

KVAppExtendObject* KVAppExtendObject::object() { return autoreleased<KVAppExtendObject>(); }

KVDict KVAppExtendObject::encodeToNSDict() const {
  KVDict dict;
  dict["mediaType"] = KVValue::integer(mediaType());
  kvSetString(dict, "url", url);
  kvSetString(dict, "extInfo", extInfo);
  kvSetData(dict, "fileData", fileData);
  return dict;
}

void KVAppExtendObject::decodeFromNSDict(const KVDict& dict) {
  url = kvOptionalString(dict, "url");
  extInfo = kvOptionalString(dict, "extInfo");
  fileData = kvOptionalData(dict, "fileData");
}

// Any one of the three fields suffices, and the file data is looked at only when both texts fail.
// Text failures are not named in the report, which speaks of fileData alone.
bool KVAppExtendObject::isValid() {
  if (textPasses(url, kUrlLimit) || textPasses(extInfo, kExtInfoLimit)) return true;
  if (fileData && fileData->size() <= kDataLimit) return true;
  report(fileData ? over("fileData", fileData->size(), kDataLimit) : "fileData == nil!", this);
  return false;
}

std::string KVAppExtendObject::stringifyToJSONString() const {
  return "{url:" + orNil(url) + ",extInfo:" + orNil(extInfo) + "}";
}

KVWebpageObject* KVWebpageObject::object() { return autoreleased<KVWebpageObject>(); }

KVDict KVWebpageObject::encodeToNSDict() const {
  KVDict dict;
  dict["mediaType"] = KVValue::integer(mediaType());
  kvSetString(dict, "webpageUrl", webpageUrl);
  return dict;
}

void KVWebpageObject::decodeFromNSDict(const KVDict& dict) {
  webpageUrl = kvOptionalString(dict, "webpageUrl");
}

bool KVWebpageObject::isValid() {
  // Unlike music and video there is a single address, so it is required and its own length is
  // reported.
  if (!webpageUrl || webpageUrl->empty()) {
    report("webpageUrl nil!", this);
    return false;
  }
  if (kvUtf16Length(*webpageUrl) > kUrlLimit) {
    report(over("webpageUrl", kvUtf16Length(*webpageUrl), kUrlLimit), this);
    return false;
  }
  return true;
}

std::string KVWebpageObject::stringifyToJSONString() const {
  return "{webpageUrl:" + orNil(webpageUrl) + "}";
}

KVVideoObject* KVVideoObject::object() { return autoreleased<KVVideoObject>(); }

KVDict KVVideoObject::encodeToNSDict() const {
  KVDict dict;
  dict["mediaType"] = KVValue::integer(mediaType());
  kvSetString(dict, "videoUrl", videoUrl);
  kvSetString(dict, "videoLowBandUrl", videoLowBandUrl);
  return dict;
}

void KVVideoObject::decodeFromNSDict(const KVDict& dict) {
  videoUrl = kvOptionalString(dict, "videoUrl");
  videoLowBandUrl = kvOptionalString(dict, "videoLowBandUrl");
}

bool KVVideoObject::isValid() {
  // Either address is enough; when both fail, the report describes only the low-band one.
  if (textPasses(videoUrl, kUrlLimit) || textPasses(videoLowBandUrl, kUrlLimit)) return true;
  const size_t length = videoLowBandUrl ? kvUtf16Length(*videoLowBandUrl) : 0;
  report(lastFieldReport(videoLowBandUrl, "videoLowBandUrl", kUrlLimit, length, " == nil"), this);
  return false;
}

std::string KVVideoObject::stringifyToJSONString() const {
  return "{videoUrl:" + orNil(videoUrl) + ",videoLowBandUrl:" + orNil(videoLowBandUrl) + "}";
}

KVPAAudioObject* KVPAAudioObject::object() { return autoreleased<KVPAAudioObject>(); }

KVDict KVPAAudioObject::encodeToNSDict() const {
  KVDict dict;
  dict["mediaType"] = KVValue::integer(mediaType());
  // These keys differ from the member names, and KVMusicObject reads none of them. Since the kind
  // number is 2, a message decoded from this dictionary holds a music object whose URLs are all
  // absent.
  kvSetString(dict, "publicAccountID", paID);
  kvSetString(dict, "publicAccountIconURL", iconURL);
  kvSetString(dict, "publicAccountAudioURL", audioURL);
  if (audioDuration) dict["publicAccountAudioDuration"] = KVValue::real(*audioDuration);
  return dict;
}

void KVPAAudioObject::decodeFromNSDict(const KVDict& dict) {
  paID = kvOptionalString(dict, "publicAccountID");
  iconURL = kvOptionalString(dict, "publicAccountIconURL");
  audioURL = kvOptionalString(dict, "publicAccountAudioURL");
  auto it = dict.find("publicAccountAudioDuration");
  // Any number kind is accepted, so a duration sent as integer 30 reads as 30.0; other kinds leave
  // it absent.
  audioDuration = it != dict.end() && it->second.isNumber()
                      ? std::optional<double>(it->second.realValue())
                      : std::nullopt;
}

bool KVPAAudioObject::isValid() {
  if (textPasses(iconURL, kUrlLimit) || textPasses(audioURL, kUrlLimit)) return true;
  if (paID && !paID->empty()) return true;
  if (audioDuration && static_cast<int64_t>(*audioDuration) >= 1) return true;
  CCLog("paAudio;audioDuration valid!");
  return false;
}

KVPACardObject* KVPACardObject::object() { return autoreleased<KVPACardObject>(); }

// With no "mediaType" key, KVMediaMessage reads the kind as 0 on decoding and creates no new
// object for it.
KVDict KVPACardObject::encodeToNSDict() const {
  KVDict dict;
  kvSetString(dict, "publicAccountID", paID);
  return dict;
}

void KVPACardObject::decodeFromNSDict(const KVDict& dict) {
  paID = kvOptionalString(dict, "publicAccountID");
}

bool KVPACardObject::isValid() {
  if (paID && !paID->empty()) return true;
  CCLog("pACardObject;paID nil!");
  return false;
}

KVMediaMessage* KVMediaMessage::message() { return autoreleased<KVMediaMessage>(); }

KVDict KVMediaMessage::encodeToNSDict() const {
  KVDict dict;
  kvSetString(dict, "title", title);
  kvSetString(dict, "description", description);
  kvSetData(dict, "thumbData", thumbData);
  // The media object's dictionary is nested whole; without a media object the key is left out.
  if (mediaObject.get()) dict["mediaObject"] = KVValue::dictionary(mediaObject.get()->encodeToNSDict());
  return dict;
}

void KVMediaMessage::decodeFromNSDict(const KVDict& dict) {
  title = kvOptionalString(dict, "title");
  description = kvOptionalString(dict, "description");
  thumbData = kvOptionalData(dict, "thumbData");
  const KVDict* media = kvDictionary(dict, "mediaObject");
  // Texts and thumbnail have been replaced by now, but a media object held from before stays in
  // place.
  if (!media) return;
  KVMediaObject* object = nullptr;
  // These numbers must match what each class returns from mediaType(). A missing number reads as 0
  // and takes the default branch.
  switch (kvInteger(*media, "mediaType")) {
    case 1: object = KVImageObject::object(); break;
    case 2: object = KVMusicObject::object(); break;
    case 3: object = KVAppExtendObject::object(); break;
    case 4: object = KVWebpageObject::object(); break;
    case 5: object = KVVideoObject::object(); break;
    default: break;
  }
  // KVStrong retains the new object, which keeps it alive after its autorelease, and releases the
  // one held before.
  if (object) mediaObject.set(object);
  // When the kind is unknown and nothing is held, the nested dictionary is ignored.
  if (mediaObject.get()) mediaObject.get()->decodeFromNSDict(*media);
}

bool KVMediaMessage::isValid() {
  KVMediaObject* media = mediaObject.get();
  // Used only to word the reports. It stays empty for public-account objects and when there is no
  // media object, so such a report starts with a space, as in " title 600 > 512".
  std::string kind;
  if (dynamic_cast<KVImageObject*>(media)) {
    kind = "image";
  } else if (dynamic_cast<KVMusicObject*>(media)) {
    kind = "music";
  } else if (dynamic_cast<KVWebpageObject*>(media)) {
    kind = "webpage";
  } else if (dynamic_cast<KVVideoObject*>(media)) {
    kind = "video";
  } else if (dynamic_cast<KVAppExtendObject*>(media)) {
    kind = "appExtend";
  }
  if (title && kvUtf16Length(*title) > kTitleLimit) {
    report(over(kind + " title", kvUtf16Length(*title), kTitleLimit), this);
    return false;
  }
  if (description && kvUtf16Length(*description) > kDescriptionLimit) {
    report(over(kind + " description", kvUtf16Length(*description), kDescriptionLimit), this);
    return false;
  }
  if (thumbData && thumbData->size() > kThumbLimit) {
    report(over(kind + " thumbData", thumbData->size(), kThumbLimit), this);
    return false;
  }
  // The thumbnail belongs to the message, so this demand of images is checked here and not in
  // KVImageObject. Other kinds may go without one.
  if (dynamic_cast<KVImageObject*>(media) && !thumbData) {
    report("image thumbData == nil", this);
    return false;
  }
  // A message without a media object is valid once its own fields pass.
  return media ? media->isValid() : true;
}

void KVMediaMessage::setThumbImage(const CCImage* image) {
  // The size of the JPEG is not checked here; one above 65536 bytes is stored and then refused by
  // isValid.
  if (auto jpeg = kvJpegOfImage(image, 75)) thumbData = *jpeg;
}

// Only the two texts appear, with the description under the shorter name "desc"; thumbnail and
// media object are left out.
std::string KVMediaMessage::stringifyToJSONString() const {
  return "{title:" + orNil(title) + ",desc:" + orNil(description) + "}";
}

}  // namespace gx
