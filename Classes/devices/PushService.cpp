/*
 * Schedules, replaces, looks up and cancels reminders by key through the local notification
 * scheduler. The scheduler owns the reminders; this class keeps a pending count and the device
 * token. Because ids belong to the scheduler, each operation on a key first looks up its first
 * notification and then acts on that id.
 */
#include "Classes/devices/PushService.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/platform/CCCommon.h"
#include "engine/platform/LocalNotificationScheduler.h"
#include "engine/platform/linux/WallClock.h"

namespace gx {

namespace {

// Compared with > below, so a count of 5 still passes and becomes 6; the next such request is
// refused.
constexpr int kMaxPending = 5;

std::optional<LocalNotification> firstWithKey(const std::string& key) {
  LocalNotification found;
  if (!LocalNotificationScheduler::shared()->firstLocalNotificationWithKey(key, &found)) return std::nullopt;
  return found;
}

}  // namespace

PushService* PushService::sharedPushService() {
  static PushService service;
  return &service;
}

void PushService::PushLocalMsg(const std::string& text, const std::string& key, int delaySeconds) {
  LocalNotificationScheduler* scheduler = LocalNotificationScheduler::shared();
  const int64_t now = WallClock::nowMilliseconds();
  LocalNotification notification;
  // Widened before multiplying, because a delay above 2147483 seconds would overflow a 32-bit int
  // in milliseconds.
  notification.fireDate = now + static_cast<int64_t>(delaySeconds) * 1000;
  notification.timeZone = scheduler->defaultTimeZone();
  notification.alertBody = text;
  notification.alertAction = text;
  notification.hasAction = true;
  notification.key = key;
  if (const std::optional<LocalNotification> existing = firstWithKey(key)) {
    const int64_t remaining = existing->fireDate - now;
    // With a reminder due in 60 s, a request for 30 s stops here (60000 >= 30000), while one for
    // 90 s goes on to replace it.
    if (remaining >= static_cast<int64_t>(delaySeconds) * 1000) return;
    // One change, so that the queue on disk holds the old reminder or the new.
    if (scheduler->replaceLocalNotification(existing->id, notification) != 0) return;
    // A zero result has two causes, so look again: the same id still there means the change
    // failed, and anything else means the old reminder had gone and the new one must be scheduled
    // below.
    const std::optional<LocalNotification> still = firstWithKey(key);
    if (still && still->id == existing->id) return;  // not written; the scheduler logged why
    if (m_pendingCount > kMaxPending) {
      CCLog("local notification \"%s\" refused: %d pending", key.c_str(), m_pendingCount);
      return;
    }
    ++m_pendingCount;
  }
  scheduler->scheduleLocalNotification(notification);
}

bool PushService::deleteLocalNotification(const std::string& key) {
  const std::optional<LocalNotification> existing = firstWithKey(key);
  return existing && LocalNotificationScheduler::shared()->cancelLocalNotification(existing->id);
}

void PushService::disCountPushMsg(int n) {
  // 64-bit arithmetic keeps the subtraction from overflowing before the clamp: 2 less 5 gives -3,
  // stored as 0. A negative n raises the count.
  const int64_t count = static_cast<int64_t>(m_pendingCount) - n;
  m_pendingCount = static_cast<int32_t>(std::clamp<int64_t>(count, 0, INT32_MAX));
}

bool PushService::IsPushExist(const std::string& key) { return firstWithKey(key).has_value(); }

float PushService::PushDelayTime(const std::string& key) {
  const std::optional<LocalNotification> existing = firstWithKey(key);
  if (!existing) return -1.0f;
  // Subtracts whole milliseconds, then divides, so 1500 ms gives 1.5. A notification still listed
  // after its fire time gives a negative value.
  return static_cast<float>(static_cast<double>(existing->fireDate - WallClock::nowMilliseconds()) / 1000.0);
}

void PushService::didReceiveLocalNotification(const LocalNotification& notification) {
  // The result is ignored: the count drops even when no notification of the key was left to
  // cancel.
  deleteLocalNotification(notification.key);
  disCountPushMsg(1);
}

void PushService::reset() {
  m_pendingCount = 0;
  deviceToken.clear();
}

}  // namespace gx
