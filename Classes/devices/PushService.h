#pragma once

#include <cstdint>
#include <string>

namespace gx {

struct LocalNotification;

/// Reminders as local notifications, each named by a text key (the
/// user-info entry "key"), and the remote-notification device token. For
/// one key the reminder that fires last wins: a request for a later time
/// moves it, a request for the same or an earlier time is ignored. Every
/// look-up takes the first scheduled notification of the key, in the
/// scheduler's order. Main thread only.
class PushService {
 public:
  static PushService* sharedPushService();

  /// Schedules `text` (body and action) under `key` in `delaySeconds`,
  /// replacing a reminder of the key that fires sooner in one change;
  /// nothing when one fires at the same time or later. When that earlier
  /// reminder is gone by the time it is replaced, the request counts as
  /// pending: it is refused with more than five pending, otherwise the
  /// count goes up.
  void PushLocalMsg(const std::string& text, const std::string& key, int delaySeconds);
  /// Cancels the first notification of the key; false when there is none
  /// or the change cannot be kept.
  bool deleteLocalNotification(const std::string& key);
  /// The pending count less `n`, never below 0.
  void disCountPushMsg(int n);
  bool IsPushExist(const std::string& key);
  /// Seconds until the first notification of the key fires; -1 when none.
  float PushDelayTime(const std::string& key);
  void SetDeviceToken(const std::string& token) { deviceToken = token; }
  std::string getDeviceToken() const { return deviceToken; }
  int getPendingCount() const { return m_pendingCount; }

  /// The application delegate's did-receive path: the notification's key
  /// is cancelled, then the pending count goes down by one.
  void didReceiveLocalNotification(const LocalNotification& notification);
  /// Back to a fresh process's state: no pending count, no token (tests).
  void reset();

  std::string deviceToken;

 private:
  PushService() = default;
  int32_t m_pendingCount = 0;
};

}  // namespace gx
