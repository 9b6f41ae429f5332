#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gx {

/// One play period: milliseconds since 1970 (0: not set), with the token of
/// the account that played it.
struct KVGameClock {
  int64_t start = 0;
  int64_t end = 0;
  std::string token;

  bool operator==(const KVGameClock& other) const {
    return start == other.start && end == other.end && token == other.token;
  }
};

/// Play-time statistics: a period opens at game start and closes at game
/// end; finished periods are reported, each with the token it was played
/// with, at the next start and dropped once the service confirms them. The
/// periods live in the keychain under "KVgameClock", at most 100 of them
/// (the oldest finished period goes first).
class KVGameStats {
 public:
  static constexpr size_t kMaxClocks = 100;

  static KVGameStats* sharedStats();

  /// The stored periods, oldest first; none when nothing readable is stored.
  static std::vector<KVGameClock> gameClocks();
  static void setGameClocks(const std::vector<KVGameClock>& clocks);
  /// Completes the newest stored period of the token when it has exactly
  /// this start; otherwise stores a new period.
  static void addGameClockWithToekn(const std::string& token, int64_t start, int64_t end);
  static void onGameStart(const std::string& token);
  static void onGameEnd(const std::string& token);

  /// GET "<game API base>stat/playtime" with the token and the two stamps;
  /// status 200 drops the stored period. A period is not sent again while a
  /// report of it is in flight.
  void sendGamePlayTimes(const std::string& token, int64_t start, int64_t end);

  int64_t lastStartStamp = 0;
  int64_t lastEndStamp = 0;

  /// The clock in milliseconds since 1970 (tests inject one; null restores
  /// the system's).
  static void setClock(std::function<int64_t()> clock);
  /// Back to launch state: stamps 0, nothing in flight (tests).
  void resetForLaunch();

 private:
  static int64_t now();
  std::set<std::pair<std::string, int64_t>> m_inFlight;
};

}  // namespace gx
