#pragma once

#include <string>
#include <vector>

#include "engine/core/CCObject.h"
#include "engine/platform/LocalNotificationScheduler.h"

namespace gx {

class CCScheduler;

/// Local notifications on Linux: the records live in "local-notifications.json"
/// in Documents, in firing order, rewritten whole through a temporary file
/// and a rename after every change. The file is read on first use: records
/// already due then were shown by the device while the game was closed, so
/// they are removed with a log line and not delivered; a file that cannot
/// be parsed loads as empty, with a log line. Nothing is shown on screen.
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

  bool m_loaded = false;
  std::vector<LocalNotification> m_records;
  uint64_t m_nextId = 1;
  Receiver m_receiver;
};

}  // namespace gx
