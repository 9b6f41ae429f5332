#include "engine/platform/linux/FileNotificationScheduler.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <sys/stat.h>

#include "engine/core/CCScheduler.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/AsideFile.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/WallClock.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// The device keeps at most 64 scheduled notifications, each a few hundred
// bytes here: 4 MB is far beyond any file of them.
constexpr size_t kMaxRecordsFileBytes = size_t{4} << 20;

Json::Value toJson(const LocalNotification& n) {
  Json::Value record(Json::objectValue);
  record["id"] = Json::UInt64(n.id);
  record["fireDate"] = Json::Int64(n.fireDate);
  record["timeZone"] = n.timeZone;
  record["alertBody"] = n.alertBody;
  record["alertAction"] = n.alertAction;
  record["hasAction"] = n.hasAction;
  Json::Value userInfo(Json::objectValue);
  userInfo["key"] = n.key;
  record["userInfo"] = userInfo;
  return record;
}

bool fromJson(const Json::Value& record, LocalNotification& n) {
  if (!record.isObject() || !record["id"].isUInt64() || !record["fireDate"].isInt64() ||
      !record["alertBody"].isString() || !record["userInfo"].isObject() || !record["userInfo"]["key"].isString()) {
    return false;
  }
  n.id = record["id"].asUInt64();
  n.fireDate = record["fireDate"].asInt64();
  n.timeZone = record["timeZone"].asString();
  n.alertBody = record["alertBody"].asString();
  n.alertAction = record["alertAction"].asString();
  n.hasAction = record["hasAction"].asBool();
  n.key = record["userInfo"]["key"].asString();
  return true;
}

bool firesEarlier(const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; }

// A queue file that cannot be used is kept aside; the queue starts empty.
void moveAside(const std::string& path, const std::string& reason) {
  const std::string aside = moveFileAside(path);
  if (!aside.empty()) {
    CCLog("local notifications: cannot read %s: %s; moved it to %s and starting with none", path.c_str(),
          reason.c_str(), aside.c_str());
  } else {
    CCLog("local notifications: cannot read %s: %s; cannot move it aside (%s); starting with none", path.c_str(),
          reason.c_str(), std::strerror(errno));
  }
}

}  // namespace

LocalNotificationScheduler* LocalNotificationScheduler::shared() { return FileNotificationScheduler::instance(); }

FileNotificationScheduler* FileNotificationScheduler::instance() {
  static FileNotificationScheduler* scheduler = new FileNotificationScheduler();
  return scheduler;
}

std::string FileNotificationScheduler::filePath() { return DeviceFolders::documentsDirectory() + "/" + kFileName; }

void FileNotificationScheduler::load() {
  if (m_loaded) return;
  m_loaded = true;
  m_records.clear();
  const std::string path = filePath();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
  std::string text;
  std::string reason;
  if (!readWholeFile(path, kMaxRecordsFileBytes, &text, &reason)) {
    moveAside(path, reason);
    return;
  }
  Json::Value root;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  bool valid = reader->parse(text.data(), text.data() + text.size(), &root, &errors) &&
               root.isObject() && root["records"].isArray();
  std::vector<LocalNotification> records;
  if (valid) {
    for (const Json::Value& record : root["records"]) {
      LocalNotification n;
      if (!fromJson(record, n)) {
        valid = false;
        break;
      }
      records.push_back(n);
    }
  }
  if (!valid) {
    moveAside(path, "damaged");
    return;
  }
  std::stable_sort(records.begin(), records.end(), firesEarlier);
  const int64_t now = WallClock::nowMilliseconds();
  bool dropped = false;
  for (const LocalNotification& n : records) {
    m_nextId = std::max(m_nextId, n.id + 1);
    if (n.fireDate <= now) {
      CCLog("local notification \"%s\" fell due while the game was closed: the device showed it",
            n.key.c_str());
      dropped = true;
      continue;
    }
    m_records.push_back(n);
  }
  if (dropped) save();
}

bool FileNotificationScheduler::save() const {
  Json::Value root(Json::objectValue);
  root["records"] = Json::Value(Json::arrayValue);
  for (const LocalNotification& n : m_records) root["records"].append(toJson(n));
  const std::string path = filePath();
  Json::StreamWriterBuilder writer;
  writer["indentation"] = " ";
  const std::string text = Json::writeString(writer, root);
  if (text.size() > kMaxRecordsFileBytes) {
    CCLog("local notifications: %zu bytes of records, over the %zu that %s can hold; not written", text.size(),
          kMaxRecordsFileBytes, path.c_str());
    return false;
  }
  if (!writeOwnerOnlyFile(path, text)) {
    CCLog("local notifications: cannot write %s (%s)", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

std::vector<LocalNotification> FileNotificationScheduler::scheduledLocalNotifications() {
  load();
  return m_records;
}

uint64_t FileNotificationScheduler::scheduleLocalNotification(const LocalNotification& notification) {
  load();
  return replaceRecord(m_records.end(), notification);
}

uint64_t FileNotificationScheduler::replaceLocalNotification(uint64_t id, const LocalNotification& notification) {
  load();
  const auto it = findRecord(id);
  return it == m_records.end() ? 0 : replaceRecord(it, notification);
}

bool FileNotificationScheduler::cancelLocalNotification(uint64_t id) {
  load();
  const auto it = findRecord(id);
  if (it == m_records.end()) return false;
  const LocalNotification cancelled = *it;
  const auto at = m_records.erase(it);
  if (save()) return true;
  m_records.insert(at, cancelled);
  return false;
}

std::vector<LocalNotification>::iterator FileNotificationScheduler::findRecord(uint64_t id) {
  return std::find_if(m_records.begin(), m_records.end(), [id](const LocalNotification& n) { return n.id == id; });
}

uint64_t FileNotificationScheduler::replaceRecord(std::vector<LocalNotification>::iterator replaced,
                                                  const LocalNotification& notification) {
  const std::vector<LocalNotification> before = m_records;
  if (replaced != m_records.end()) m_records.erase(replaced);
  LocalNotification record = notification;
  record.id = m_nextId++;
  // After every record that fires at the same time or earlier.
  m_records.insert(std::upper_bound(m_records.begin(), m_records.end(), record, firesEarlier), record);
  if (!save()) {
    m_records = before;
    return 0;
  }
  CCLog("local notification \"%s\" scheduled in %.3f s: %s", record.key.c_str(),
        static_cast<double>(record.fireDate - WallClock::nowMilliseconds()) / 1000.0, record.alertBody.c_str());
  return record.id;
}

std::string FileNotificationScheduler::defaultTimeZone() const {
  const char* tz = std::getenv("TZ");
  if (tz && *tz) return tz[0] == ':' ? tz + 1 : tz;
  std::ifstream in("/etc/timezone");
  std::string zone;
  if (in && std::getline(in, zone) && !zone.empty()) return zone;
  return "UTC";
}

void FileNotificationScheduler::deliverDue() {
  load();
  const int64_t now = WallClock::nowMilliseconds();
  while (!m_records.empty() && m_records.front().fireDate <= now) {
    const LocalNotification due = m_records.front();
    m_records.erase(m_records.begin());
    save();
    CCLog("local notification \"%s\" fires: %s", due.key.c_str(), due.alertBody.c_str());
    if (m_receiver) m_receiver(due);
  }
}

void FileNotificationScheduler::attach(CCScheduler* scheduler) {
  if (scheduler) scheduler->scheduleUpdateForTarget(instance(), 0, false);
}

void FileNotificationScheduler::detach(CCScheduler* scheduler) {
  if (scheduler) scheduler->unscheduleUpdateForTarget(instance());
}

void FileNotificationScheduler::update(float /*dt*/) { deliverDue(); }

void FileNotificationScheduler::close() {
  m_loaded = false;
  m_records.clear();
}

}  // namespace gx
