#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace gx {

class KVObject;

/// Keeps every SDK error report in a report file in Caches
/// ("KVSDKReports.log", rewritten through a temporary file and a rename,
/// rotated to "KVSDKReports.log.1" above the configured size) and, when a
/// feedback address (https) is configured, posts it to the feedback service,
/// at most one report a minute. A report whose object carries a picture
/// (a media message's thumbnail, an image object's data) also uploads the
/// picture and links it to the report; each such exchange keeps its own
/// state, so overlapping exchanges never mix their files.
class SDKExceptionLogger {
 public:
  static SDKExceptionLogger* sharedManager();

  /// Builds the report for `message` (with the related object's class, text
  /// form and picture when present), files it and hands it to `feedBack`.
  void send(const std::string& message, KVObject* relatedObject, const std::string& appID,
            bool fromWap);
  /// Posts a report (rate limited), with its attachment when one is given
  /// below 10 MiB.
  void feedBack(const std::string& report, const std::optional<std::string>& file, bool fromWap);

  /// The report file and its previous generation.
  static std::string reportFilePath();
  static std::string previousReportFilePath();

  /// The monotonic clock of the rate limit, in seconds (tests inject one;
  /// null restores the steady clock).
  static void setClock(std::function<int64_t()> clock);
  /// Runs between the temporary file's write and its rename (tests).
  static void setBeforeRenameHook(std::function<void()> hook);
  /// Forgets the time of the last posted report (tests).
  void resetRateLimit() { m_lastPosted.reset(); }

 private:
  struct Exchange;
  void appendToReportFile(const std::string& report);
  void postReport(const std::shared_ptr<Exchange>& exchange);
  void upload(const std::shared_ptr<Exchange>& exchange);
  void link(const std::shared_ptr<Exchange>& exchange, const std::string& fileId);

  std::optional<int64_t> m_lastPosted;
};

}  // namespace gx
