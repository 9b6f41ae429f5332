#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gx {

/// Writes a short report when the process dies of a fatal signal (SIGSEGV,
/// SIGBUS, SIGFPE, SIGILL, SIGABRT): the signal, the faulting address, the
/// build's version and a backtrace of the crashing thread, one file per
/// crash in the report folder ("crash-<seconds>-<pid>.txt"). The handler
/// uses only async-signal-safe calls and then lets the process die as it
/// would have: a handler that was there before (a sanitizer's) runs next,
/// else the signal's default action. There is no crash-collection service
/// here, so reports stay on the machine; the API key is only kept.
class CrashReporter {
 public:
  /// The reports a folder keeps, seen or not: the newest.
  static constexpr size_t kKeptReports = 20;

  /// Logs every report an earlier run left in `folder` (created when
  /// missing) and marks it as seen ("crash-...txt.seen"), removes all but
  /// the newest kKeptReports reports, then installs the handlers. Starting again moves the reports to the new folder. The key
  /// is never logged or written.
  static void start(const std::string& folder, const std::string& apiKey);
  /// Removes the handlers, putting back the ones that were there before.
  static void stop();

  /// The report folder under Caches.
  static std::string defaultFolder();
  /// The version written into reports.
  static const char* buildVersion();
  /// The reports in `folder` not yet seen, oldest first.
  static std::vector<std::string> pendingReports(const std::string& folder);
};

}  // namespace gx
