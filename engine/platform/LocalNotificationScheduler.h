#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gx {

/// A scheduled local notification.
struct LocalNotification {
  /// Given by the scheduler; names the record for cancelling.
  uint64_t id = 0;
  /// Wall-clock milliseconds since the epoch.
  int64_t fireDate = 0;
  std::string timeZone;
  std::string alertBody;
  std::string alertAction;
  bool hasAction = false;
  /// The user-info entry "key".
  std::string key;
};

/// The device's local notifications: scheduled records that outlive the
/// process and are delivered to the application when due while it runs.
/// Main thread only.
class LocalNotificationScheduler {
 public:
  using Receiver = std::function<void(const LocalNotification&)>;

  /// The scheduler of this platform.
  static LocalNotificationScheduler* shared();

  virtual ~LocalNotificationScheduler() = default;
  /// The scheduled records in firing order (equal times in scheduling order).
  virtual std::vector<LocalNotification> scheduledLocalNotifications() = 0;
  /// The first record in firing order with the key, copied into `found`;
  /// false when none has it. Copies no other record.
  virtual bool firstLocalNotificationWithKey(const std::string& key, LocalNotification* found) = 0;
  /// Schedules a copy of the record under a new id; returns the id, 0 when
  /// it cannot be kept.
  virtual uint64_t scheduleLocalNotification(const LocalNotification& notification) = 0;
  /// Cancels the record `id` and schedules a copy of `notification` under a
  /// new id, as one change: the new id, or 0 with nothing changed when no
  /// record has the id or the change cannot be kept.
  virtual uint64_t replaceLocalNotification(uint64_t id, const LocalNotification& notification) = 0;
  /// False when no record has the id or the change cannot be kept.
  virtual bool cancelLocalNotification(uint64_t id) = 0;
  /// The application's did-receive path for due records.
  virtual void setReceiver(Receiver receiver) = 0;
  /// The system's default time zone.
  virtual std::string defaultTimeZone() const = 0;
};

}  // namespace gx
