/*
 * Tests the message objects exchanged between apps: encoding them through a board item and back,
 * decoding odd input, default app ids and validation. Round trips go from object to dictionary to
 * board bytes, and then through the strict reader to a new object whose class follows from the
 * "type" value. The validation tests call isValid and compare both its result and its printed
 * report. Validation also changes a request, so encoding after it can give a different dictionary
 * than before.
 */
#include <functional>

#include "KavelOpenSDK/Classes/APIManager/KVBoardItem.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelTest.h"

namespace gx::test {
namespace {

class KVMessageTest : public KavelTest {};

/// The message as the receiver sees it: dictionary, board item, strict
/// reader, class chosen by "type".
KVObject* throughBoard(KVObject* message) {
  KVDict root;
  root["dictInfoData"] = KVValue::dictionary(message->encodeToNSDict());
  auto read = kvDecodeBoardItem(kvEncodeBoardItem(root));
  // Null stands for either a refused board item or a missing or unknown message. The dictionary
  // found below points into this local value, so decoding must happen before the function returns.
  if (!read) return nullptr;
  const KVDict* dict = kvDictionary(*read, "dictInfoData");
  return dict ? newMessageFromDict(*dict) : nullptr;
}

KVMediaMessage* mediaMessageWith(KVMediaObject* object) {
  KVMediaMessage* message = KVMediaMessage::message();
  message->title = "t\xE6\xA0\x87";
  message->description = "d";
  // The length is given explicitly because the data contains a zero byte, at which a plain literal
  // would end.
  message->thumbData = std::string("\xFF\xD8\x00\x01", 4);
  message->mediaObject.set(object);
  return message;
}

TEST_F(KVMessageTest, EveryKindSurvivesTheBoardWithEqualFields) {
  KVAPIManager::sharedManager()->registerApp("host-app");
  auto image = [] {
    auto* o = KVImageObject::object();
    // Without the length the leading zero byte would make this an empty string.
    o->imageData = std::string("\x00\x01\x02", 3);
    o->imageUrl = "https://img.test/a.png";
    return o;
  };
  auto music = [] {
    auto* o = KVMusicObject::object();
    o->musicUrl = "m1";
    o->musicLowBandUrl = "m2";
    o->musicDataUrl = "m3";
    o->musicLowBandDataUrl = "m4";
    return o;
  };
  auto extend = [] {
    auto* o = KVAppExtendObject::object();
    o->url = "u";
    o->extInfo = "e";
    o->fileData = std::string("\x00", 1);
    return o;
  };
  auto webpage = [] {
    auto* o = KVWebpageObject::object();
    o->webpageUrl = "https://w.test/";
    return o;
  };
  auto video = [] {
    auto* o = KVVideoObject::object();
    o->videoUrl = "v1";
    o->videoLowBandUrl = "v2";
    return o;
  };
  // Factories rather than finished objects, so the share request and the show request each get a
  // media object of their own.
  std::vector<std::function<KVMediaObject*()>> media = {image, music, extend, webpage, video};
  std::vector<KVObject*> messages;
  for (auto& make : media) {
    auto* share = new SendMessageToKVReq();
    // Hands the initial reference to the autorelease pool, so the test never deletes the message
    // itself.
    share->autorelease();
    share->scene = 2;
    share->comment = "c";
    share->message.set(mediaMessageWith(make()));
    messages.push_back(share);
    auto* show = new ShowMessageFromKVReq();
    show->autorelease();
    show->message.set(mediaMessageWith(make()));
    messages.push_back(show);
  }
  auto* text = new SendMessageToKVReq();
  text->autorelease();
  text->bText = true;
  text->text = "hello \xF0\x9F\x98\x80";
  messages.push_back(text);
  auto* shareResp = new SendMessageToKVResp();
  shareResp->autorelease();
  shareResp->code = -2;
  shareResp->errDescription = "user cancelled";
  messages.push_back(shareResp);
  auto* login = new SendOAuthToKVReq();
  login->autorelease();
  login->scope = "snsapi_userinfo";
  // Looks like extra query parameters, and has to come back unchanged as plain text.
  login->state = "x&client_id=y";
  messages.push_back(login);
  auto* loginResp = new SendOAuthToKVResp();
  loginResp->autorelease();
  loginResp->authCode = "abc";
  loginResp->state = "s";
  // Cut to 32 bits this would read 17, so the value proves that the full width is kept.
  loginResp->exprieSeonds = (int64_t{1} << 32) + 17;
  messages.push_back(loginResp);

  for (KVObject* sent : messages) {
    KVObject* received = throughBoard(sent);
    ASSERT_NE(received, nullptr);
    // Dereferencing makes typeid report the dynamic class, which catches a message decoded as the
    // wrong kind.
    EXPECT_EQ(typeid(*received), typeid(*sent));
    EXPECT_EQ(received->encodeToNSDict(), sent->encodeToNSDict())
        << "type " << kvInteger(sent->encodeToNSDict(), "type");
  }
  // Comparing encodings cannot notice a loss that happens the same way on both sides, so the wide
  // number is also read directly from the field.
  EXPECT_EQ(static_cast<SendOAuthToKVResp*>(throughBoard(loginResp))->exprieSeonds,
            (int64_t{1} << 32) + 17);
}

// The round trip yields an object of this class, but code is back at 0 and the description is
// absent.
TEST_F(KVMessageTest, ShowMessageResponseLosesItsCode) {
  auto* response = new ShowMessageFromKVResp();
  response->autorelease();
  response->code = 5;
  response->errDescription = "gone";
  auto* received = static_cast<ShowMessageFromKVResp*>(throughBoard(response));
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->code, 0);
  EXPECT_FALSE(received->errDescription.has_value());
}

// The audio object's own dictionary decodes as a KVMusicObject with no musicUrl. Media type 7 and
// a missing type give no object at all, even though a webpageUrl is present: the type alone
// decides, not the other keys.
TEST_F(KVMessageTest, MediaTypeChoosesTheDecodedClass) {
  KVPAAudioObject* audio = KVPAAudioObject::object();
  audio->paID = "pa";
  audio->audioDuration = 3;
  KVDict other;
  other["mediaType"] = KVValue::integer(7);
  other["webpageUrl"] = KVValue::string("w");
  KVDict none;
  none["webpageUrl"] = KVValue::string("w");
  struct Case {
    KVDict media;
    bool music;
  } cases[] = {{audio->encodeToNSDict(), true}, {other, false}, {none, false}};
  for (const auto& c : cases) {
    KVDict dict;
    dict["mediaObject"] = KVValue::dictionary(c.media);
    KVMediaMessage* message = KVMediaMessage::message();
    message->decodeFromNSDict(dict);
    auto* music = dynamic_cast<KVMusicObject*>(message->mediaObject.get());
    EXPECT_EQ(music != nullptr, c.music);
    EXPECT_EQ(message->mediaObject.get() != nullptr, c.music);
    if (music) {
      EXPECT_FALSE(music->musicUrl.has_value());
    }
  }
}

// Values are not converted between kinds: the text "3" does not become scene 3, and data is not
// taken as a comment. A wrong kind does not make the message as a whole fail. Only "type" has to
// be right, since it selects the class that the unchecked cast below relies on.
TEST_F(KVMessageTest, AKnownKeyOfTheWrongKindLeavesTheFieldAbsent) {
  KVDict dict;
  dict["type"] = KVValue::integer(1);
  dict["text"] = KVValue::integer(5);
  dict["comment"] = KVValue::data("c");
  dict["scene"] = KVValue::string("3");
  dict["message"] = KVValue::string("not a dictionary");
  auto* request = static_cast<SendMessageToKVReq*>(newMessageFromDict(dict));
  ASSERT_NE(request, nullptr);
  EXPECT_FALSE(request->text.has_value());
  EXPECT_FALSE(request->comment.has_value());
  EXPECT_EQ(request->scene, 0);
  EXPECT_EQ(request->message.get(), nullptr);
}

TEST_F(KVMessageTest, RequestsTakeTheRegisteredAppIds) {
  // The ids are taken when the object is constructed, so this one has to be created before
  // registerApp.
  SendMessageToKVReq before;
  EXPECT_FALSE(before.fromAppID.has_value());
  EXPECT_EQ(before.toAppID, "kavelopenapi");
  KVAPIManager::sharedManager()->registerApp(KVSDKSettings::shared().messengerAppId);
  // When the registered app is the messenger itself, its id becomes the sender and no receiver is
  // filled in.
  SendMessageToKVReq inside;
  EXPECT_EQ(inside.fromAppID, "kavelopenapi");
  EXPECT_FALSE(inside.toAppID.has_value());
}

// Repeats a whole multi-byte character, which the fill constructor of std::string cannot do.
std::string repeat(const std::string& unit, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += unit;
  return text;
}

struct LimitCase {
  const char* name;
  std::function<KVObject*()> make;
  bool valid;
  // Part of the expected log output; null means that validation must print nothing.
  const char* report;
};

// Text and title limits count UTF-16 units, not bytes or characters. 10238 CJK characters plus one
// emoji make 10238 + 2 = 10240 and pass, although they take 30718 bytes in UTF-8; one more CJK
// character gives 10241. Thumbnail and image limits count bytes. Most limits are tested exactly at
// the edge and one above it.
TEST_F(KVMessageTest, LimitsGiveTheReportTexts) {
  const std::string cjk = "\xE4\xB8\xAD";          // one UTF-16 unit
  const std::string emoji = "\xF0\x9F\x98\x80";    // two UTF-16 units
  auto text = [](std::string body) {
    // Captures by value, because the returned function runs long after this call's argument is
    // gone.
    return [body] {
      auto* r = new SendMessageToKVReq();
      r->autorelease();
      r->bText = true;
      r->text = body;
      return static_cast<KVObject*>(r);
    };
  };
  // Starts from a message with a valid web page and runs fill last, so only what the case sets can
  // cause a refusal. The page is also why the reports begin with "webpage".
  auto media = [](std::function<void(KVMediaMessage*)> fill) {
    return [fill] {
      KVMediaMessage* m = KVMediaMessage::message();
      auto* page = KVWebpageObject::object();
      page->webpageUrl = "https://w.test/";
      m->mediaObject.set(page);
      fill(m);
      return static_cast<KVObject*>(m);
    };
  };
  auto imageData = [](size_t bytes) {
    return [bytes] {
      auto* o = KVImageObject::object();
      o->imageData = std::string(bytes, 'x');
      return static_cast<KVObject*>(o);
    };
  };
  const LimitCase cases[] = {
      {"text 10240", text(repeat(cjk, 10238) + emoji), true, nullptr},
      {"text 10241", text(repeat(cjk, 10239) + emoji), false, "text;10241 > 10240"},
      {"no text", [] {
         // bText is set while text stays absent, which is refused with its own report instead of a
         // length report.
         auto* r = new SendMessageToKVReq();
         r->autorelease();
         r->bText = true;
         return static_cast<KVObject*>(r);
       }, false, "text == nil"},
      {"title 512", media([&](KVMediaMessage* m) { m->title = repeat(cjk, 512); }), true, nullptr},
      {"title 513", media([&](KVMediaMessage* m) { m->title = repeat(cjk, 513); }), false,
       "webpage title 513 > 512"},
      {"description 1024", media([](KVMediaMessage* m) { m->description = std::string(1024, 'd'); }),
       true, nullptr},
      {"description 1025", media([](KVMediaMessage* m) { m->description = std::string(1025, 'd'); }),
       false, "webpage description 1025 > 1024"},
      {"thumb 65536", media([](KVMediaMessage* m) { m->thumbData = std::string(65536, 't'); }), true,
       nullptr},
      {"thumb 65537", media([](KVMediaMessage* m) { m->thumbData = std::string(65537, 't'); }), false,
       "webpage thumbData 65537 > 65536"},
      {"public account title", [] {
         // With this media class the report starts with "KVMediaMessage" in place of a media name.
         // The search is literal, so both spaces after it count.
         KVMediaMessage* m = KVMediaMessage::message();
         m->mediaObject.set(KVPACardObject::object());
         m->title = std::string(513, 't');
         return static_cast<KVObject*>(m);
       }, false, "KVMediaMessage  title 513 > 512"},
      {"image without thumb", [] {
         KVMediaMessage* m = KVMediaMessage::message();
         auto* image = KVImageObject::object();
         // An empty but present URL is enough for the image object, as the "image empty url" case
         // shows, so the refusal here comes from the missing thumbnail.
         image->imageUrl = "";
         m->mediaObject.set(image);
         return static_cast<KVObject*>(m);
       }, false, "image thumbData == nil"},
      {"image data 10 MiB", imageData(10485760), true, nullptr},
      {"image data over", imageData(10485761), false, "imageData 10485761 > 10485760"},
      {"image empty url", [] {
         auto* o = KVImageObject::object();
         o->imageUrl = "";
         return static_cast<KVObject*>(o);
       }, true, nullptr},
      {"image nothing", [] { return static_cast<KVObject*>(KVImageObject::object()); }, false,
       "imageUrl & imageData == nil"},
      {"music long first, good third", [] {
         // One acceptable address is enough: the overlong musicUrl does no harm once musicDataUrl
         // holds a good one.
         auto* o = KVMusicObject::object();
         o->musicUrl = std::string(20000, 'm');
         o->musicDataUrl = "ok";
         return static_cast<KVObject*>(o);
       }, true, nullptr},
      {"music long only", [] {
         // With no acceptable address left, the report names musicLowBandDataUrl, not the overlong
         // field that was set.
         auto* o = KVMusicObject::object();
         o->musicUrl = std::string(20000, 'm');
         return static_cast<KVObject*>(o);
       }, false, "musicLowBandDataUrl == nil!"},
      {"extend empty file", [] {
         // Present but empty data is accepted; only absent data is refused.
         auto* o = KVAppExtendObject::object();
         o->fileData = std::string();
         return static_cast<KVObject*>(o);
       }, true, nullptr},
      {"extend nothing", [] { return static_cast<KVObject*>(KVAppExtendObject::object()); }, false,
       "fileData == nil!"},
      {"webpage empty", [] {
         // In contrast to the image URL, an empty web page address counts as missing.
         auto* o = KVWebpageObject::object();
         o->webpageUrl = "";
         return static_cast<KVObject*>(o);
       }, false, "webpageUrl nil!"},
  };
  for (const auto& c : cases) {
    // Built before the capture starts, so the log holds only what isValid prints.
    KVObject* object = c.make();
    testing::internal::CaptureStdout();
    const bool valid = object->isValid();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(valid, c.valid) << c.name;
    if (c.report) {
      EXPECT_NE(log.find(c.report), std::string::npos) << c.name << ": " << log;
    } else {
      EXPECT_EQ(log, "") << c.name;
    }
  }
}

// isValid drops the half that bText does not select, so it has to run before encodeToNSDict for
// the checks to hold. With bText true the message disappears from the dictionary.
TEST_F(KVMessageTest, ValidationKeepsOnlyTheHalfThatMatchesBText) {
  auto* request = new SendMessageToKVReq();
  request->autorelease();
  request->bText = true;
  request->text = "t";
  request->message.set(KVMediaMessage::message());
  ASSERT_TRUE(request->isValid());
  EXPECT_EQ(request->encodeToNSDict().count("message"), 0u);

  // The same request is switched to media: the text "t" set earlier must now be missing from the
  // dictionary.
  request->bText = false;
  KVMediaMessage* media = KVMediaMessage::message();
  request->message.set(media);
  ASSERT_TRUE(request->isValid());
  const KVDict dict = request->encodeToNSDict();
  EXPECT_EQ(dict.count("text"), 0u);
  EXPECT_EQ(dict.count("message"), 1u);

  // With neither text mode nor a message the request is refused, and unlike the limit cases
  // nothing is printed.
  request->message.set(nullptr);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(request->isValid());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace gx::test
