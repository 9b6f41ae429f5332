/*
 * Builds throwaway app bundles on disk and checks the record the API manager derives from them,
 * then checks that a thumbnail image is stored as JPEG. Each record case writes an Info.plist and
 * PNG files, points the shared bundle directory at that folder and only then asks for the record.
 * The chosen icon is recognised by decoding its JPEG and comparing width and height, so the sizes
 * in the case table act as identities.
 */
#include <map>

#include "KavelOpenSDK/Classes/APIObject/KVMediaMessage.h"
#include "KavelTest.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/JpegCodec.h"
#include "support/PngFixtures.h"

namespace gx::test {
namespace {

// Three bytes per pixel for RGB, and the cast makes the product a size_t. The grey content is
// irrelevant, because the tests compare dimensions only.
std::string png(int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3, 0x80);
  const auto bytes = encodePng(PNG_FORMAT_RGB, pixels, width, height);
  return std::string(bytes.begin(), bytes.end());
}

// A null displayName leaves the key out altogether. The strings are inserted without XML escaping,
// so they must not contain characters such as & or <.
std::string infoPlist(const char* displayName, const std::vector<std::string>& icons) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>CFBundleVersion</key><string>1.0</string>";
  if (displayName) xml += std::string("<key>CFBundleDisplayName</key><string>") + displayName + "</string>";
  xml += "<key>CFBundleIcons</key><dict><key>CFBundlePrimaryIcon</key><dict>"
         "<key>CFBundleIconFiles</key><array>";
  for (const auto& icon : icons) xml += "<string>" + icon + "</string>";
  return xml + "</array></dict></dict></dict></plist>";
}

class KVAppRecordTest : public KavelTest {
 protected:
  // Resets the shared bundle directory, so the folder of the last case is not left for tests that
  // run later.
  void TearDown() override {
    DeviceFolders::setBundleDirectory("");
    KavelTest::TearDown();
  }
};

// In the first case 180 is too tall, so 120 wins over 114; "a" is listed without its extension and
// "b.png" with it. For equal heights of 90 the width tells which was taken: 100 belongs to "w",
// the first listed.
TEST_F(KVAppRecordTest, TheRecordCarriesTheTallestSmallIcon) {
  const struct {
    const char* name;
    const char* displayName;
    std::vector<std::string> listed;
    std::map<std::string, std::pair<int, int>> files;
    int iconHeight;  // 0: no "appIcon"; -1: an empty record
    int iconWidth;
  } cases[] = {
      {"tallest below 160", "Game", {"a", "b.png", "c"}, {{"a.png", {120, 120}}, {"b.png", {114, 114}}, {"c.png", {180, 180}}}, 120, 120},
      {"first of equal heights", "Game", {"w", "n"}, {{"w.png", {100, 90}}, {"n.png", {50, 90}}}, 90, 100},
      {"only large", "Game", {"big"}, {{"big.png", {180, 180}}}, 0, 0},
      {"fallback Icon@2x", "Game", {}, {{"Icon@2x.png", {114, 114}}, {"Icon.png", {57, 57}}}, 114, 114},
      {"fallback Icon", "Game", {"missing"}, {{"Icon.png", {57, 57}}}, 57, 57},
      {"no display name", nullptr, {"a"}, {{"a.png", {120, 120}}}, -1, 0},
  };
  KVAPIManager::sharedManager()->registerApp("hostgame42");
  for (const auto& c : cases) {
    // Scoped to one pass, so each case starts with an empty bundle and the folder outlives the
    // record request.
    TemporaryFolder bundle;
    bundle.write("Info.plist", infoPlist(c.displayName, c.listed));
    for (const auto& [file, size] : c.files) bundle.write(file, png(size.first, size.second));
    DeviceFolders::setBundleDirectory(bundle.path());
    const KVDict record = KVAPIManager::sharedManager()->getAppRegisterInfoDic();
    // Without a display name the whole record is empty, even though a usable icon exists.
    if (c.iconHeight < 0) {
      EXPECT_TRUE(record.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(kvOptionalString(record, "appName"), "Game") << c.name;
    EXPECT_EQ(kvOptionalString(record, "appID"), "hostgame42") << c.name;
    const std::string* icon = kvData(record, "appIcon");
    // Works in both directions: an expected height of 0 demands that the key is absent.
    ASSERT_EQ(icon != nullptr, c.iconHeight > 0) << c.name;
    if (!icon) continue;
    RgbaPicture picture;
    ASSERT_TRUE(decodeJpeg(reinterpret_cast<const unsigned char*>(icon->data()), icon->size(), picture));
    EXPECT_EQ(static_cast<int>(picture.height), c.iconHeight) << c.name;
    EXPECT_EQ(static_cast<int>(picture.width), c.iconWidth) << c.name;
  }
}

TEST_F(KVAppRecordTest, AThumbnailImageBecomesJpegData) {
  // Unequal sides reveal swapped width and height.
  const std::string bytes = png(8, 6);
  CCImage image;
  ASSERT_TRUE(image.initWithFileData(bytes.data(), static_cast<long>(bytes.size())));
  KVMediaMessage* message = KVMediaMessage::message();
  message->setThumbImage(nullptr);
  EXPECT_FALSE(message->thumbData.has_value());
  message->setThumbImage(&image);
  ASSERT_TRUE(message->thumbData.has_value());
  RgbaPicture picture;
  ASSERT_TRUE(decodeJpeg(reinterpret_cast<const unsigned char*>(message->thumbData->data()),
                         message->thumbData->size(), picture));
  EXPECT_EQ(picture.width, 8u);
  EXPECT_EQ(picture.height, 6u);
}

}  // namespace
}  // namespace gx::test
