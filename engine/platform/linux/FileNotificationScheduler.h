#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/CCObject.h"
#include "engine/platform/LocalNotificationScheduler.h"

namespace gx {

class CCScheduler;

/// Local notifications on Linux: the records live in "local-notifications.json"
/// in Documents, in firing order. Changes are made in memory and answered at
/// once; the changes of one frame are written together, whole, through a
/// temporary file and a rename, at the end of every frame the director
/// draws, paused or not (and in the update of a scheduler it is attached
/// to), when the game goes to the background (writeChanges) and at close. A change that
/// would make the file larger than the 4 MB it is read up to is refused with
/// a log line. Each record scheduled is logged, and a record's refresh (one
/// replaced by another of the same key) once for the key. A write that fails is logged (once until one succeeds) and
/// made again at the next frame; the records stay in memory meanwhile.
///
/// The file is read on first use: records already due then were shown by the
/// device while the game was closed, so they are removed with a log line and
/// not delivered. A file read whole that does not parse, or one over the
/// bound, is moved aside ("<file>.bad", then ".bad.1", ...) with a log line,
/// and the queue starts empty. A file that cannot be opened or read for a
/// moment (the process out of descriptors) stays as it is: the failure is
/// logged once, the queue answers no records and refuses every change, and
/// each later use reads the file again. Nothing is shown on screen.
///
/// Each frame (once attached to a scheduler) the due records are delivered
/// in order: a record leaves the queue, then the receiver gets it. Time is
/// the wall clock (WallClock).
class FileNotificationScheduler : public LocalNotificationScheduler, public CCObject {
 public:
  static constexpr const char* kFileName = "local-notifications.json";

  /// The one scheduler, which `LocalNotificationScheduler::shared` returns.
  static FileNotificationScheduler* instance();

  std::vector<LocalNotification> scheduledLocalNotifications() override;
  bool firstLocalNotificationWithKey(const std::string& key, LocalNotification* found) override;
  uint64_t scheduleLocalNotification(const LocalNotification& notification) override;
  uint64_t replaceLocalNotification(uint64_t id, const LocalNotification& notification) override;
  bool cancelLocalNotification(uint64_t id) override;
  void setReceiver(Receiver receiver) override { m_receiver = std::move(receiver); }
  /// TZ, else /etc/timezone, else "UTC".
  std::string defaultTimeZone() const override;

  /// Delivers the records due now.
  void deliverDue();
  /// Writes the changes not written yet; false with a log line when the
  /// write fails. Nothing to write is a success.
  bool writeChanges();
  /// Writes the changes of the frame, once the scheduler exists: the
  /// director calls it at the end of every frame it draws, paused or not.
  static void frameEnded();
  /// Delivers due records and writes the frame's changes every frame of
  /// `scheduler`. Attaching again does nothing.
  static void attach(CCScheduler* scheduler);
  static void detach(CCScheduler* scheduler);
  void update(float dt) override;

  /// Writes the changes, then forgets the records held in memory, as the
  /// application's end does; the next use reads the file again.
  void close();
  /// The file's full path.
  static std::string filePath();

 private:
  // A record and its text in the file.
  struct Record {
    LocalNotification notification;
    std::string text;
  };

  FileNotificationScheduler() = default;
  // True when the records are the file's (read, or none to read); false
  // while the file cannot be read.
  bool load();
  std::vector<Record>::iterator findRecord(uint64_t id);
  // Logs a change refused while the file cannot be read; 0.
  uint64_t refuseUnread(const LocalNotification& notification) const;
  // Removes `replaced` (none: end) and schedules the copy, as one change.
  uint64_t replaceRecord(std::vector<Record>::iterator replaced, const LocalNotification& notification);

  bool m_loaded = false;
  // The last read failed for a moment: logged once until a read succeeds.
  bool m_readFailing = false;
  // Changes not written yet, and whether the last write failed.
  bool m_unsaved = false;
  bool m_writeFailing = false;
  // The file the records were read from.
  std::string m_path;
  std::vector<Record> m_records;
  // The texts of the records, in bytes.
  size_t m_recordBytes = 0;
  uint64_t m_nextId = 1;
  // The keys whose refresh (a record replaced by one of the same key) was
  // logged: a reminder a game refreshes every frame logs it once.
  std::unordered_set<std::string> m_refreshLogged;
  Receiver m_receiver;
};

}  // namespace gx
