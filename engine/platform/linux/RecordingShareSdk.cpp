/*
 * Stands in for two share apps by recording what the game hands them. Each service has one lasting
 * instance, and the device settings answer whether its app is there. A sent message is kept in
 * memory first, and the new length of that list then numbers its spool files.
 */
#include "engine/platform/linux/RecordingShareSdk.h"

#include <json/json.h>
#include <sys/stat.h>


#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/OwnerOnlyFile.h"

namespace gx {

ShareSdk* ShareSdk::chat() { return RecordingShareSdk::instance("chat"); }

ShareSdk* ShareSdk::microblog() { return RecordingShareSdk::instance("microblog"); }

// Both instances are made on the first call and never deleted. Any name other than "chat" gets the
// microblog one.
RecordingShareSdk* RecordingShareSdk::instance(const std::string& service) {
  static RecordingShareSdk* chatSdk = new RecordingShareSdk("chat");
  static RecordingShareSdk* microblogSdk = new RecordingShareSdk("microblog");
  return service == "chat" ? chatSdk : microblogSdk;
}

std::string RecordingShareSdk::spoolDirectory() { return DeviceFolders::cachesDirectory() + "/share-spool"; }

bool RecordingShareSdk::registerApp(const std::string& appId, const std::string& description) {
  m_registrations.emplace_back(appId, description);
  CCLog("%s share app: registered %s", m_service.c_str(), appId.c_str());
  return true;
}

bool RecordingShareSdk::isAppInstalled() const {
  const DeviceServiceSettings& settings = DeviceServiceSettings::shared();
  return m_service == "chat" ? settings.chatInstalled : settings.microblogInstalled;
}

bool RecordingShareSdk::isApiSupported() const {
  const DeviceServiceSettings& settings = DeviceServiceSettings::shared();
  // The microblog has no API setting of its own: being installed counts as being supported.
  return m_service == "chat" ? settings.chatApiSupported : settings.microblogInstalled;
}

bool RecordingShareSdk::sendRequest(const ShareMessage& message) {
  m_sent.push_back(message);
  CCLog("%s share app: %s sent to scene %d (%zu image bytes)", m_service.c_str(), message.kind.c_str(),
        message.scene, message.image.size());
  // The first message is number 1, as it is already in the list. A spool failure is only logged,
  // and the caller still gets true.
  spool(message, m_sent.size());
  return true;
}

void RecordingShareSdk::spool(const ShareMessage& message, size_t number) const {
  const std::string folder = spoolDirectory();
  // The result is not checked: the folder usually exists already, and any other failure shows when
  // the files below cannot be written. Only the last folder of the path is created.
  mkdir(folder.c_str(), 0700);
  const std::string base = folder + "/" + m_service + "-" + std::to_string(number);
  Json::Value record(Json::objectValue);
  record["kind"] = message.kind;
  record["text"] = message.text;
  record["title"] = message.title;
  record["description"] = message.description;
  record["url"] = message.url;
  record["scene"] = message.scene;
  record["thumbnailBytes"] = Json::UInt64(message.thumbnail.size());
  record["imageBytes"] = Json::UInt64(message.image.size());
  bool written = writeOwnerOnlyFile(base + ".json", Json::writeString(Json::StreamWriterBuilder(), record));
  // The write stands left of the &&, so it is tried even when an earlier file failed, while one
  // failure is enough to keep the flag false.
  if (!message.thumbnail.empty()) written = writeOwnerOnlyFile(base + "-thumb.bin", message.thumbnail) && written;
  if (!message.image.empty()) written = writeOwnerOnlyFile(base + "-image.bin", message.image) && written;
  if (!written) CCLog("%s share app: cannot spool message %zu in %s", m_service.c_str(), number, folder.c_str());
}

// Numbering starts over as well: the next message is 1 again and takes the same spool file names
// as the earlier first one.
void RecordingShareSdk::reset() {
  m_registrations.clear();
  m_sent.clear();
}

}  // namespace gx
