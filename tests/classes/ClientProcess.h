#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace gx::test {

/// The game client (or any program) as a child process in a process group
/// of its own, as a shell starts a job, its standard output and error both
/// written to one log file. Every wait on it is bounded: when the time is
/// up the test fails with a message naming what it waited for, and the
/// process is killed with everything it started (its group).
///
/// A program given a display must be given a session bus too (see
/// SessionBus): one that finds none forks a launcher, which can hang. The
/// process is then not started, and the test fails saying so.
class ClientProcess {
 public:
  struct Options {
    std::vector<std::string> arguments;  // the program first
    std::string logPath;
    std::string workingFolder;                                // empty: this process's
    std::vector<std::pair<std::string, std::string>> environment;  // added to or replacing this process's
  };

  /// Starts the process; a failure to start, or a refusal, fails the test.
  explicit ClientProcess(const Options& options);
  /// Kills what is left of the process's group, and the process when it
  /// still runs.
  ~ClientProcess();
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  /// Waits up to `seconds` for `text` to appear in the log; false (with a
  /// test failure) when it does not, or when the process has ended without
  /// writing it (everything it wrote before it ended is read).
  bool waitForLog(const std::string& text, double seconds);
  /// Sends a signal while the process runs.
  void signal(int number);
  /// Sends a signal to the process's group while the process runs, as a
  /// terminal sends Ctrl-C to its foreground job.
  void signalGroup(int number);
  /// Waits up to `seconds` until no signal sent to the process waits to be
  /// taken: its handler has begun. False (with a test failure) when one
  /// still waits.
  bool waitForSignalsTaken(double seconds);
  /// Whether the process still runs code of its own: it has not ended, nor
  /// begun to.
  bool runs();
  /// Waits up to `seconds` for the process to end: its exit status, or -1
  /// (with a test failure) when it did not end in time or ended by a signal.
  /// Asked again, it gives the same answer.
  int wait(double seconds);
  /// Waits up to `seconds` for the process to stop running code of its own:
  /// it has ended, or its main thread is ending (the kernel then ends every
  /// thread and frees the memory, which for a sanitizers' build on a loaded
  /// machine takes seconds). False, with a test failure, when it still runs.
  bool waitForExitToBegin(double seconds);
  /// Waits up to `seconds` for the process to end by a signal: the signal's
  /// number, or -1 (with a test failure) when it did not end in time or
  /// exited. Asked again, it gives the same answer.
  int waitForSignal(double seconds);
  /// The log so far.
  std::string log() const;

 private:
  // Reaps the process when it has ended (keeping its wait status).
  bool hasEnded();
  // Whether it has ended or its main thread is ending.
  bool exitHasBegun();
  // Waits up to `seconds` for the end; false (with a test failure, the
  // process killed) when it did not come.
  bool waitForEnd(double seconds);

  std::string m_command;  // for messages
  std::string m_logPath;
  pid_t m_pid = -1;
  bool m_ended = false;  // reaped: m_status holds its wait status
  int m_status = 0;
};

/// Runs the process to its end, waiting at most `seconds`: its exit status
/// (or -1) and its log.
struct FinishedRun {
  int status = -1;
  std::string log;
};
FinishedRun runToEnd(const ClientProcess::Options& options, double seconds);

}  // namespace gx::test
