/*
 * Keeps play periods in the keychain and reports the finished ones to the game service. A game
 * start opens a period and a game end closes it; the next start walks the stored list, sends the
 * finished periods and writes back what is still needed. A sent period stays stored until status
 * 200 arrives, so a failed report is tried again at a later start. The stamps and the in-flight
 * set live in the shared instance and are lost with the process.
 */
#include "KavelOpenSDK/Classes/GameCenter/KVGameStats.h"

#include <json/json.h>

#include <chrono>

#include "KavelOpenSDK/Classes/GameCenter/HttpPostExecutor.h"
#include "KavelOpenSDK/Classes/GameCenter/KVGameRecords.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/KeychainStore.h"

namespace gx {

namespace {

const char kStoreKey[] = "KVgameClock";
constexpr int64_t kResumeWindowMs = 30000;

std::function<int64_t()>& clockFunction() {
  static std::function<int64_t()> clock;
  return clock;
}

// Stamps are stored as decimal strings, so a JSON number reads as 0. Text that does not begin with
// a number, or a value beyond 64 bits, makes stoll throw and gives 0 too.
int64_t parseStamp(const Json::Value& value) {
  if (!value.isString()) return 0;
  try {
    return std::stoll(value.asString());
  } catch (...) {
    return 0;
  }
}

}  // namespace

KVGameStats* KVGameStats::sharedStats() {
  // Never deleted, so the instance pointer held by a pending report stays valid.
  static KVGameStats* stats = new KVGameStats();
  return stats;
}

int64_t KVGameStats::now() {
  if (clockFunction()) return clockFunction()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void KVGameStats::setClock(std::function<int64_t()> clock) { clockFunction() = std::move(clock); }

void KVGameStats::resetForLaunch() {
  lastStartStamp = 0;
  lastEndStamp = 0;
  m_inFlight.clear();
}

std::vector<KVGameClock> KVGameStats::gameClocks() {
  std::vector<KVGameClock> clocks;
  const std::string stored = KeychainStore().data(kStoreKey);
  if (stored.empty()) return clocks;
  auto list = KVGameUtils::getJsonDicFromData(stored);
  if (!list || !list->isArray()) return clocks;
  for (const auto& entry : *list) {
    if (!entry.isObject()) continue;
    KVGameClock clock;
    clock.start = parseStamp(entry["start"]);
    clock.end = parseStamp(entry["end"]);
    clock.token = entry["token"].isString() ? entry["token"].asString() : std::string();
    clocks.push_back(clock);
  }
  return clocks;
}

void KVGameStats::setGameClocks(const std::vector<KVGameClock>& clocks) {
  std::vector<KVGameClock> kept = clocks;
  // Open periods are passed over while a finished one remains: with 101 entries, the first open
  // and the second finished, the second goes. If none is finished, the first entry goes.
  while (kept.size() > kMaxClocks) {
    auto oldest = std::find_if(kept.begin(), kept.end(), [](const KVGameClock& c) { return c.end > 0; });
    kept.erase(oldest != kept.end() ? oldest : kept.begin());
  }
  Json::Value list(Json::arrayValue);
  for (const auto& clock : kept) {
    Json::Value entry(Json::objectValue);
    entry["start"] = std::to_string(clock.start);
    entry["end"] = std::to_string(clock.end);
    entry["token"] = clock.token;
    list.append(entry);
  }
  KeychainStore().setData(kStoreKey, KVGameUtils::getJsonStrFromDic(list));
}

void KVGameStats::addGameClockWithToekn(const std::string& token, int64_t start, int64_t end) {
  std::vector<KVGameClock> clocks = gameClocks();
  for (auto it = clocks.rbegin(); it != clocks.rend(); ++it) {
    if (it->token != token) continue;
    if (it->start == start) {
      it->end = end;
      setGameClocks(clocks);
      return;
    }
    break;
  }
  clocks.push_back(KVGameClock{start, end, token});
  setGameClocks(clocks);
}

void KVGameStats::onGameStart(const std::string& token) {
  KVGameStats* stats = sharedStats();
  const int64_t time = now();
  const int64_t start = stats->lastStartStamp;
  const int64_t end = stats->lastEndStamp;
  // True when a start follows a start with no end between them, after an earlier period ended:
  // start 1000, end 5000, start 9000, and the next start sees 9000 > 5000.
  if (end > 0 && start > end) {
    if (time - end > kResumeWindowMs) {
      stats->lastStartStamp = time;
    } else {
      stats->lastEndStamp = 0;
    }
    addGameClockWithToekn(token, start, 0);
  } else {
    stats->lastStartStamp = time;
    addGameClockWithToekn(token, time, 0);
  }
  std::vector<KVGameClock> clocks = gameClocks();
  std::vector<KVGameClock> walked;
  for (size_t i = 0; i < clocks.size(); ++i) {
    const KVGameClock& clock = clocks[i];
    // A start of 0 comes from an end without a start or from an unreadable stamp; the entry is
    // dropped.
    if (clock.start <= 0) continue;
    if (clock.end > 0) {
      stats->sendGamePlayTimes(clock.token, clock.start, clock.end);
      walked.push_back(clock);
    } else if (i + 1 == clocks.size()) {
      // An open period is kept in last place, where the one just started stands; an open one with
      // entries after it is dropped.
      walked.push_back(clock);
    }
  }
  setGameClocks(walked);
}

void KVGameStats::onGameEnd(const std::string& token) {
  KVGameStats* stats = sharedStats();
  // The start stamp is left as it is, so a second end in a row moves the end of the same stored
  // period instead of adding another.
  stats->lastEndStamp = now();
  addGameClockWithToekn(token, stats->lastStartStamp, stats->lastEndStamp);
}

void KVGameStats::sendGamePlayTimes(const std::string& token, int64_t start, int64_t end) {
  const std::string& base = KVSDKSettings::shared().gameApiBase;
  if (base.empty()) {
    CCLog("play time not reported: no game API address is set");
    return;
  }
  const auto key = std::make_pair(token, start);
  // The insert fails while a report for this token and start is pending; the end stamp plays no
  // part.
  if (!m_inFlight.insert(key).second) return;
  const std::string params = "access_token=" + KVGameUtils::percentEncode(token) +
                             "&start=" + std::to_string(start) + "&end=" + std::to_string(end);
  auto confirmed = [this, key](const std::optional<std::string>&, int status) {
    m_inFlight.erase(key);
    if (status != 200) return;
    // Read again here, since the list may have changed while the request was under way.
    std::vector<KVGameClock> clocks = gameClocks();
    auto it = std::find_if(clocks.begin(), clocks.end(), [&key](const KVGameClock& c) {
      return c.token == key.first && c.start == key.second;
    });
    if (it == clocks.end()) return;
    clocks.erase(it);
    setGameClocks(clocks);
  };
  auto failed = [this, key](const std::string&, int) { m_inFlight.erase(key); };
  if (!HttpPostExecutor::postExecuteWithUrlStr(base + "stat/playtime", "GET", params, confirmed, failed)) {
    // Left in the set, the key would block this period for the rest of the run.
    m_inFlight.erase(key);
  }
}

}  // namespace gx
