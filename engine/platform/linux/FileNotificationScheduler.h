#pragma once

#include <string>
#include <vector>

#include "engine/core/CCObject.h"
#include "engine/platform/LocalNotificationScheduler.h"

namespace gx {

class CCScheduler;

/// Local notifications on Linux: the records live in "local-notifications.json"
/// in Documents, in firing order, rewritten whole through a temporary file
/// and a rename once for every change; a change that cannot be written, or
/// that would make the file larger than the 4 MB it is read up to, is
/// undone and answered as failed, with a log line. The file is read on
/// first use: records already due then were shown by the device while the
/// game was closed, so they are removed with a log line and not delivered;
/// a file that cannot be read or parsed is moved aside ("<file>.bad", then
/// ".bad.1", ...) with a log line, and the queue starts empty. Nothing is
/// shown on screen.
///
/// Each frame (once attached to a scheduler) the due records are delivered
/// in order: a record leaves the file, then the receiver gets it. Time is
/// the wall clock (WallClock).
class FileNotificationScheduler : public LocalNotificationScheduler, public CCObject {
 public:
  static constexpr const char* kFileName = "local-notifications.json";

  /// The one scheduler, which `LocalNotificationScheduler::shared` returns.
  static FileNotificationScheduler* instance();

  std::vector<LocalNotification> scheduledLocalNotifications() override;
  uint64_t scheduleLocalNotification(const LocalNotification& notification) override;
  uint64_t replaceLocalNotification(uint64_t id, const LocalNotification& notification) override;
  bool cancelLocalNotification(uint64_t id) override;
  void setReceiver(Receiver receiver) override { m_receiver = std::move(receiver); }
  /// TZ, else /etc/timezone, else "UTC".
  std::string defaultTimeZone() const override;

  /// Delivers the records due now.
  void deliverDue();
  /// Delivers due records every frame of `scheduler`. Attaching again does
  /// nothing.
  static void attach(CCScheduler* scheduler);
  static void detach(CCScheduler* scheduler);
  void update(float dt) override;

  /// Forgets the records held in memory, as a process exit does; the next
  /// use reads the file again.
  void close();
  /// The file's full path.
  static std::string filePath();

 private:
  FileNotificationScheduler() = default;
  void load();
  bool save() const;
  std::vector<LocalNotification>::iterator findRecord(uint64_t id);
  // Removes `replaced` (none: end) and schedules the copy, in one write.
  uint64_t replaceRecord(std::vector<LocalNotification>::iterator replaced, const LocalNotification& notification);

  bool m_loaded = false;
  std::vector<LocalNotification> m_records;
  uint64_t m_nextId = 1;
  Receiver m_receiver;
};

}  // namespace gx
