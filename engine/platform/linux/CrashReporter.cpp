/*
 * Catches fatal signals, writes a small text report and hands the signal on. The work that needs
 * memory is done in start: it marks and prunes old reports, copies the folder into a static buffer
 * and then installs onFatalSignal, which builds its text in fixed buffers. kSignals and s_previous
 * share one index, so the handler and stop can find the action a signal had before. A report
 * passes from pending to seen by a change of name, and pruning counts both kinds.
 */
#include "engine/platform/linux/CrashReporter.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"

#ifndef GX_BUILD_VERSION
#define GX_BUILD_VERSION "unknown"
#endif

namespace gx {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 64;

// Everything the handler needs is prepared before a crash: it may not
// allocate.
char s_folder[4096];
// Set once s_previous holds saved actions; without this check, stop in a process that never
// started would install zeroed entries.
bool s_installed = false;
struct sigaction s_previous[kSignalCount];
char s_alternateStack[64 * 1024];  // a stack overflow leaves no room on the thread's own

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Async-signal-safe text building: no stdio, no allocation.
struct Text {
  // Text that does not fit is dropped, and no terminating zero is added: readers go by length.
  char buffer[512];
  size_t length = 0;
  void add(const char* text) {
    while (*text && length < sizeof(buffer)) buffer[length++] = *text++;
  }
  // Digits come out lowest first and are copied back in reverse, so 26 in base 16 yields a, then
  // 1, and the text 0x1a. The loop runs once even for 0, which prints as 0. The largest 64-bit
  // value has 20 decimal digits, so 24 places are enough.
  void addNumber(unsigned long long value, unsigned base) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value && n < 24);
    if (base == 16) add("0x");
    while (n > 0 && length < sizeof(buffer)) buffer[length++] = digits[--n];
  }
};

void writeAll(int fd, const char* data, size_t length) {
  // write may take fewer bytes than asked, so the rest is offered again; an error ends the attempt
  // and leaves the report short.
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

int slotOf(int signal) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) return i;
  }
  return -1;
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
  // The calls below may change errno, which an earlier handler should find as it was at the
  // signal.
  const int savedErrno = errno;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  Text path;
  path.add(s_folder);
  path.add("/crash-");
  path.addNumber(static_cast<unsigned long long>(now.tv_sec), 10);
  path.add("-");
  path.addNumber(static_cast<unsigned long long>(getpid()), 10);
  path.add(".txt");
  // open needs a terminating zero, which Text does not add. In a full buffer of 512 the last
  // character, at index 511, gives way to it.
  path.buffer[std::min(path.length, sizeof(path.buffer) - 1)] = '\0';
  const int fd = open(path.buffer, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    Text head;
    head.add("crash report\nsignal: ");
    head.addNumber(static_cast<unsigned>(signal), 10);
    head.add(" (");
    head.add(signalName(signal));
    head.add(")\naddress: ");
    head.addNumber(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    head.add("\nversion: ");
    head.add(CrashReporter::buildVersion());
    head.add("\nbacktrace:\n");
    // The head is written before the stack is walked, so it is in the file even if unwinding a
    // damaged stack faults.
    writeAll(fd, head.buffer, head.length);
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // This variant writes straight to the descriptor, where backtrace_symbols would allocate its
    // result.
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
  }
  // Die as the process would have: the handler that was there before (a
  // sanitizer's), else the default action once this handler returns.
  const int slot = slotOf(signal);
  const struct sigaction previous = s_previous[slot];
  // The earlier action is back in place before it is called or the signal raised, so a further
  // signal goes there and not round to this handler again.
  sigaction(signal, &previous, nullptr);
  errno = savedErrno;
  // SA_SIGINFO tells which of the two handler members is in use, and so which arguments it
  // expects.
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    // Blocked until this handler returns, then the default action.
    raise(signal);
  }
}

bool endsWith(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A seen report ends in ".seen" and fails this test, so it is not listed or renamed a second time.
bool isReportName(const std::string& name) { return name.rfind("crash-", 0) == 0 && endsWith(name, ".txt"); }

/// A report's time and process ("crash-<seconds>-<pid>.txt"), for ordering
/// by age: the seconds may grow a digit.
struct ReportAge {
  unsigned long long seconds = 0;
  unsigned long long pid = 0;
  std::string path;
  // Compared as numbers, 999999999 comes before 1000000000; as text it would come after. Equal
  // seconds are ordered by process number, which makes the order definite but says nothing of age.
  bool operator<(const ReportAge& other) const {
    return seconds != other.seconds ? seconds < other.seconds : pid < other.pid;
  }
};

/// Removes all but the newest kKeptReports reports in `folder`, seen or not.
void pruneReports(const std::string& folder) {
  std::vector<ReportAge> reports;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (!isReportName(name) && !(name.rfind("crash-", 0) == 0 && endsWith(name, ".txt.seen"))) continue;
      ReportAge age;
      age.path = folder + "/" + name;
      // A name without readable numbers keeps both fields at 0, so it counts as the oldest and is
      // removed first.
      std::sscanf(name.c_str(), "crash-%llu-%llu", &age.seconds, &age.pid);
      reports.push_back(age);
    }
    closedir(dir);
  }
  if (reports.size() <= CrashReporter::kKeptReports) return;
  std::sort(reports.begin(), reports.end());
  // With 23 reports and 20 kept this is 3, and the sorted entries 0 to 2 are removed. The return
  // above keeps the subtraction from wrapping below zero.
  const size_t removed = reports.size() - CrashReporter::kKeptReports;
  for (size_t i = 0; i < removed; ++i) std::remove(reports[i].path.c_str());
  CCLog("crash reporter: removed the %zu oldest reports (the newest %zu are kept)", removed,
        CrashReporter::kKeptReports);
}

}  // namespace

std::string CrashReporter::defaultFolder() { return DeviceFolders::cachesDirectory() + "/CrashReports"; }

const char* CrashReporter::buildVersion() { return GX_BUILD_VERSION; }

std::vector<std::string> CrashReporter::pendingReports(const std::string& folder) {
  std::vector<std::string> reports;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (isReportName(entry->d_name)) reports.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
  }
  std::sort(reports.begin(), reports.end());
  return reports;
}

void CrashReporter::start(const std::string& folder, const std::string& apiKey) {
  // On a second start the old actions must be back first. Otherwise s_previous would record
  // onFatalSignal as its own predecessor, and a crash would call it again and again.
  stop();
  if (folder.size() >= sizeof(s_folder) - 64) {
    CCLog("crash reporter: the report folder's path is too long: %s", folder.c_str());
    return;
  }
  mkdir(folder.c_str(), 0700);
  // The list is complete before the first rename, so the renames do not disturb a directory still
  // being read.
  for (const std::string& report : pendingReports(folder)) {
    CCLog("crash report from an earlier run: %s", report.c_str());
    std::rename(report.c_str(), (report + ".seen").c_str());
  }
  pruneReports(folder);
  // The key would name this app to a crash-collection service; there is
  // none here, so it is kept unused and reports stay in the folder.
  (void)apiKey;
  CCLog("crash reporter: reports go to %s (kept here: there is no service to send them to)",
        folder.c_str());
  // Filled before the handlers go in, since a signal may come as soon as they are there.
  std::snprintf(s_folder, sizeof(s_folder), "%s", folder.c_str());
  // backtrace loads its unwinder on first use, which allocates: done here,
  // never in the handler.
  void* warmUp[1];
  backtrace(warmUp, 1);
  stack_t stack{};
  stack.ss_sp = s_alternateStack;
  stack.ss_size = sizeof(s_alternateStack);
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  // SA_ONSTACK runs the handler on the stack registered above. SA_NODEFER is left out, so the
  // signal stays blocked while the handler runs, which the raise at its end counts on.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &s_previous[i]);
  s_installed = true;
}

void CrashReporter::stop() {
  if (!s_installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &s_previous[i], nullptr);
  s_installed = false;
}

}  // namespace gx
