/*
 * Keeps the scheduled notifications in memory, sorted by fire date, and mirrors them in a JSON
 * file in the documents directory. Queries and changes call load() first, which reads the file
 * once. Changes only mark the list unsaved; writeChanges, called from update, frameEnded and
 * close, then writes the whole file, so several changes in a frame share one write. update also
 * hands due notifications to the receiver. Each record carries its finished JSON text and
 * m_recordBytes is the sum of their sizes, so the two must change together.
 */
#include "engine/platform/linux/FileNotificationScheduler.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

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
  // The id, fire date, body and key are required; load treats a file with one record that lacks
  // them as damaged. The time zone, action text and hasAction may be missing: a null value reads
  // as "" or false.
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

// The file: each record's text on a line of its own between these.
constexpr std::string_view kFileHead = "{\"records\": [\n";
constexpr std::string_view kFileTail = "]}\n";

// The size of the file of `records` whose texts take `recordBytes`: each text
// ends with ",\n", the last with "\n".
size_t fileBytes(size_t records, size_t recordBytes) {
  // Three records with 300 bytes of text take 14 + 300 + 5 + 3 = 322 bytes, the 5 being two ",\n"
  // and one "\n". Without records there is no last text to correct for, and head and tail make 17.
  return kFileHead.size() + recordBytes + 2 * records - (records == 0 ? 0 : 1) + kFileTail.size();
}

std::string textOf(const LocalNotification& n) {
  Json::StreamWriterBuilder writer;
  // Without indentation the writer puts the record on one line, and line breaks inside its strings
  // are escaped.
  writer["indentation"] = "";
  return Json::writeString(writer, toJson(n));
}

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

namespace {
FileNotificationScheduler* s_instance = nullptr;
}  // namespace

FileNotificationScheduler* FileNotificationScheduler::instance() {
  if (s_instance == nullptr) s_instance = new FileNotificationScheduler();
  return s_instance;
}

void FileNotificationScheduler::frameEnded() {
  // Does not create the instance: a game that never used notifications reads and writes no file
  // here.
  if (s_instance != nullptr) s_instance->writeChanges();
}

std::string FileNotificationScheduler::filePath() { return DeviceFolders::documentsDirectory() + "/" + kFileName; }

// Returns false only when the read reports kUnread; m_loaded then stays false and the next call
// tries again. A missing file, or one that was unusable, counts as loaded with an empty queue.
bool FileNotificationScheduler::load() {
  if (m_loaded) return true;
  m_records.clear();
  m_recordBytes = 0;
  m_unsaved = false;
  m_writeFailing = false;
  m_path = filePath();
  struct stat info {};
  // Only these two errors show that no file is there. Any other failure of stat goes on to the
  // read, so that a file which is merely out of reach is not taken for an empty queue and later
  // overwritten.
  if (stat(m_path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    m_loaded = true;
    m_readFailing = false;
    return true;
  }
  std::string text;
  std::string reason;
  WholeFileFault fault = WholeFileFault::kNone;
  if (!readWholeFile(m_path, kMaxRecordsFileBytes, &text, &reason, &fault)) {
    if (fault == WholeFileFault::kUnread) {
      // Logged once per run of failures, because update tries the load again each time it is
      // called.
      if (!m_readFailing) {
        CCLog("local notifications: cannot read %s now: %s; it stays as it is, and until it reads no reminder is "
              "answered or changed",
              m_path.c_str(), reason.c_str());
      }
      m_readFailing = true;
      return false;
    }
    m_loaded = true;
    m_readFailing = false;
    moveAside(m_path, reason);
    return true;
  }
  m_loaded = true;
  m_readFailing = false;
  Json::Value root;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  bool valid = reader->parse(text.data(), text.data() + text.size(), &root, &errors) &&
               root.isObject() && root["records"].isArray();
  // Records are gathered in a local list first, so one bad record rejects the whole file and the
  // queue never holds half of it.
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
    moveAside(m_path, "damaged");
    return true;
  }
  // Ascending fire dates are needed from here on: deliverDue looks only at the front and
  // replaceRecord uses a binary search. Records with equal dates keep the order of the file.
  std::stable_sort(records.begin(), records.end(), firesEarlier);
  const int64_t now = WallClock::nowMilliseconds();
  for (const LocalNotification& n : records) {
    // Done before the due check, so the ids of dropped records are not given out again either: ids
    // 3 and 7 in the file make the next id at least 8.
    m_nextId = std::max(m_nextId, n.id + 1);
    if (n.fireDate <= now) {
      CCLog("local notification \"%s\" fell due while the game was closed: the device showed it",
            n.key.c_str());
      // The dropped record is still in the file; without this mark it could stay there and be
      // reported again at the next load.
      m_unsaved = true;
      continue;
    }
    m_records.push_back(Record{n, textOf(n)});
    m_recordBytes += m_records.back().text.size();
  }
  return true;
}

bool FileNotificationScheduler::writeChanges() {
  // Before a successful load the list says nothing about the file, so writing it would wipe
  // records not yet read.
  if (!m_loaded || !m_unsaved) return true;
  std::string text;
  // fileBytes gives the exact length of the text built below; the separators in the loop must keep
  // agreeing with it, since replaceRecord checks the size limit by the same formula.
  text.reserve(fileBytes(m_records.size(), m_recordBytes));
  text += kFileHead;
  for (size_t i = 0; i < m_records.size(); ++i) {
    text += m_records[i].text;
    text += i + 1 < m_records.size() ? ",\n" : "\n";
  }
  text += kFileTail;
  if (!writeOwnerOnlyFile(m_path, text)) {
    if (!m_writeFailing) {
      CCLog("local notifications: cannot write %s (%s); the reminders are kept in memory and written at the next "
            "frame",
            m_path.c_str(), std::strerror(errno));
    }
    // m_unsaved stays set, so the next call writes the full list again; this flag limits the log
    // to the first failure and the recovery.
    m_writeFailing = true;
    return false;
  }
  if (m_writeFailing) CCLog("local notifications: wrote %s", m_path.c_str());
  m_writeFailing = false;
  m_unsaved = false;
  return true;
}

std::vector<LocalNotification> FileNotificationScheduler::scheduledLocalNotifications() {
  // The result can be ignored, as a failed load leaves m_records empty: the caller then gets the
  // same answer as for an empty queue.
  load();
  std::vector<LocalNotification> records;
  records.reserve(m_records.size());
  for (const Record& record : m_records) records.push_back(record.notification);
  return records;
}

bool FileNotificationScheduler::firstLocalNotificationWithKey(const std::string& key, LocalNotification* found) {
  if (!load()) return false;
  // Several records may share a key; the list is sorted, so the one that fires first is found.
  const auto it = std::find_if(m_records.begin(), m_records.end(),
                               [&key](const Record& r) { return r.notification.key == key; });
  if (it == m_records.end()) return false;
  *found = it->notification;
  return true;
}

uint64_t FileNotificationScheduler::scheduleLocalNotification(const LocalNotification& notification) {
  if (!load()) return refuseUnread(notification);
  // end() stands for "replace nothing". The id inside `notification` is ignored and a new one is
  // returned.
  return replaceRecord(m_records.end(), notification);
}

uint64_t FileNotificationScheduler::replaceLocalNotification(uint64_t id, const LocalNotification& notification) {
  if (!load()) return refuseUnread(notification);
  const auto it = findRecord(id);
  // A replacement gets a new id, so the caller must keep the returned one. On 0 the queue is
  // unchanged.
  return it == m_records.end() ? 0 : replaceRecord(it, notification);
}

bool FileNotificationScheduler::cancelLocalNotification(uint64_t id) {
  if (!load()) return false;
  const auto it = findRecord(id);
  if (it == m_records.end()) return false;
  m_recordBytes -= it->text.size();
  m_records.erase(it);
  m_unsaved = true;
  return true;
}

uint64_t FileNotificationScheduler::refuseUnread(const LocalNotification& notification) const {
  CCLog("local notification \"%s\" not scheduled: %s could not be read, and a write would replace what it holds",
        notification.key.c_str(), m_path.c_str());
  return 0;
}

std::vector<FileNotificationScheduler::Record>::iterator FileNotificationScheduler::findRecord(uint64_t id) {
  return std::find_if(m_records.begin(), m_records.end(), [id](const Record& r) { return r.notification.id == id; });
}

uint64_t FileNotificationScheduler::replaceRecord(std::vector<Record>::iterator replaced,
                                                  const LocalNotification& notification) {
  // Works on a copy, and neither the queue nor m_nextId changes until the size check has passed,
  // so a refusal leaves the old record in place.
  Record record{notification, std::string()};
  record.notification.id = m_nextId;
  record.text = textOf(record.notification);
  const bool replacing = replaced != m_records.end();
  // The size after the change: replacing one of 10 records counts 10 - 1 + 1 = 10, with the old
  // text's bytes exchanged for the new ones.
  const size_t bytes = fileBytes(m_records.size() - (replacing ? 1 : 0) + 1,
                                 m_recordBytes - (replacing ? replaced->text.size() : 0) + record.text.size());
  if (bytes > kMaxRecordsFileBytes) {
    CCLog("local notifications: %zu bytes of records, over the %zu that %s can hold; not written", bytes,
          kMaxRecordsFileBytes, m_path.c_str());
    return 0;
  }
  ++m_nextId;
  // Must be worked out before the erase below, which invalidates `replaced`.
  const bool refresh = replacing && replaced->notification.key == notification.key;
  if (replacing) {
    m_recordBytes -= replaced->text.size();
    m_records.erase(replaced);
  }
  // After every record that fires at the same time or earlier.
  const auto at = std::upper_bound(
      m_records.begin(), m_records.end(), record.notification.fireDate,
      [](int64_t fireDate, const Record& r) { return fireDate < r.notification.fireDate; });
  // Counted before the next line moves the text away.
  m_recordBytes += record.text.size();
  const auto inserted = m_records.insert(at, std::move(record));
  m_unsaved = true;
  const LocalNotification& n = inserted->notification;
  const double seconds = static_cast<double>(n.fireDate - WallClock::nowMilliseconds()) / 1000.0;
  // A record that replaces one with the same key is a refresh, of which only the first is logged.
  // Any other scheduling clears the key, so its next refresh is logged again.
  if (!refresh) {
    m_refreshLogged.erase(n.key);
    CCLog("local notification \"%s\" scheduled in %.3f s: %s", n.key.c_str(), seconds, n.alertBody.c_str());
  } else if (m_refreshLogged.insert(n.key).second) {
    CCLog("local notification \"%s\" refreshed: fires in %.3f s: %s (its later refreshes are not logged)",
          n.key.c_str(), seconds, n.alertBody.c_str());
  }
  return n.id;
}

std::string FileNotificationScheduler::defaultTimeZone() const {
  const char* tz = std::getenv("TZ");
  // A leading colon is part of the TZ syntax, not of the zone: ":Europe/Paris" gives
  // "Europe/Paris".
  if (tz && *tz) return tz[0] == ':' ? tz + 1 : tz;
  std::ifstream in("/etc/timezone");
  std::string zone;
  if (in && std::getline(in, zone) && !zone.empty()) return zone;
  return "UTC";
}

void FileNotificationScheduler::deliverDue() {
  if (!load()) return;
  const int64_t now = WallClock::nowMilliseconds();
  while (!m_records.empty() && m_records.front().notification.fireDate <= now) {
    // Copied and erased before the receiver runs, because the receiver may schedule or cancel and
    // so change m_records. The loop holds no iterator and looks at the front afresh each time.
    const LocalNotification due = m_records.front().notification;
    m_recordBytes -= m_records.front().text.size();
    m_records.erase(m_records.begin());
    m_unsaved = true;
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

void FileNotificationScheduler::update(float /*dt*/) {
  // Delivery comes first, so that the write already leaves out what has just fired.
  deliverDue();
  writeChanges();
}

void FileNotificationScheduler::close() {
  writeChanges();
  // The next query or change reads the file again. m_nextId is kept, so ids handed out earlier are
  // not reused.
  m_loaded = false;
  m_readFailing = false;
  m_unsaved = false;
  m_writeFailing = false;
  m_records.clear();
  m_recordBytes = 0;
  m_refreshLogged.clear();
}

}  // namespace gx
