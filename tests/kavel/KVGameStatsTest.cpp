/*
 * Checks how play periods are recorded, reported and stored, with time supplied by the test.
 * Starts and ends change a saved list of clocks, in which an end of 0 marks a period still open. A
 * later start sends finished periods to the service, and an entry leaves the list once its report
 * is confirmed. The statistics object is shared, so the fixture resets it before and after each
 * test.
 */
#include <json/json.h>

#include "GameCenterTest.h"
#include "KavelOpenSDK/Classes/GameCenter/KVGameStats.h"
#include "engine/platform/linux/KeychainStore.h"

namespace gx::test {
namespace {

/// Play-time statistics under a clock the test moves (milliseconds).
class KVGameStatsTest : public GameCenterTest {
 protected:
  // The base class comes first because confirm() needs its server. The reset clears whatever an
  // earlier test left in the shared object.
  void SetUp() override {
    GameCenterTest::SetUp();
    KVGameStats::setClock([this] { return m_now; });
    KVGameStats::sharedStats()->resetForLaunch();
    confirm(200);
  }
  void TearDown() override {
    // The installed clock captures this fixture, so it must be removed before the fixture is
    // destroyed.
    KVGameStats::setClock(nullptr);
    KVGameStats::sharedStats()->resetForLaunch();
    GameCenterTest::TearDown();
  }
  void confirm(int status, double delay = 0) {
    Json::Value script;
    script["/api/stat/playtime"]["status"] = status;
    script["/api/stat/playtime"]["delay"] = delay;
    server->script(script);
  }
  void at(int64_t now) { m_now = now; }
  /// The reports the service received: token, start, end.
  std::vector<std::tuple<std::string, int64_t, int64_t>> reports() {
    std::vector<std::tuple<std::string, int64_t, int64_t>> result;
    for (const auto& request : server->requests()) {
      auto form = decodeForm(request["query"].asString());
      // std::stoll throws if a field is missing or not numeric, so an incomplete report fails the
      // test.
      result.emplace_back(form["access_token"], std::stoll(form["start"]), std::stoll(form["end"]));
    }
    return result;
  }
  static std::vector<KVGameClock> clocks() { return KVGameStats::gameClocks(); }

  int64_t m_now = 0;
};

using Report = std::tuple<std::string, int64_t, int64_t>;

TEST_F(KVGameStatsTest, AFinishedPeriodIsReportedAtTheNextStartAndDroppedWhenConfirmed) {
  at(1000000);
  KVGameStats::onGameStart("A");
  at(1060000);
  KVGameStats::onGameEnd("A");
  EXPECT_EQ(clocks(), (std::vector<KVGameClock>{{1000000, 1060000, "A"}}));
  at(2000000);
  KVGameStats::onGameStart("A");
  ASSERT_TRUE(waitAll());
  EXPECT_EQ(reports(), (std::vector<Report>{{"A", 1000000, 1060000}}));
  EXPECT_EQ(clocks(), (std::vector<KVGameClock>{{2000000, 0, "A"}}));
}

// The delayed 500 keeps the first report in flight while the third start happens. That start must
// not send it again, and the failed answer must leave the period at the head of the list.
TEST_F(KVGameStatsTest, AnUnconfirmedPeriodStaysAndIsNotResentWhileInFlight) {
  confirm(500, 0.3);
  at(1000000);
  KVGameStats::onGameStart("A");
  at(1001000);
  KVGameStats::onGameEnd("A");
  at(1002000);
  KVGameStats::onGameStart("A");
  at(1003000);
  KVGameStats::onGameStart("A");  // the first report is still in flight
  ASSERT_TRUE(waitAll());
  EXPECT_EQ(reports().size(), 1u);
  ASSERT_FALSE(clocks().empty());
  EXPECT_EQ(clocks().front(), (KVGameClock{1000000, 1001000, "A"}));
}

// The unpaired start comes 41000 ms after the last end. It moves lastStartStamp to 1043000 but
// leaves the saved list alone; the new period is added only when it ends, so the open entry from
// 1003000 remains and the list holds two.
TEST_F(KVGameStatsTest, ASecondStartLongAfterTheLastEndOpensANewPeriod) {
  at(1000000);
  KVGameStats::onGameStart("A");
  at(1002000);
  KVGameStats::onGameEnd("A");
  at(1003000);
  KVGameStats::onGameStart("A");
  // Lets the first period be confirmed and dropped, so the later checks see only the newer ones.
  ASSERT_TRUE(waitAll());
  at(1003000 + 40000);
  KVGameStats::onGameStart("A");
  EXPECT_EQ(KVGameStats::sharedStats()->lastStartStamp, 1043000);
  EXPECT_EQ(clocks().back(), (KVGameClock{1003000, 0, "A"}));
  at(1050000);
  KVGameStats::onGameEnd("A");
  EXPECT_EQ(clocks().back(), (KVGameClock{1043000, 1050000, "A"}));
  EXPECT_EQ(clocks().size(), 2u);
}

// Here the unpaired start comes only 8000 ms after the last end. The original start of 1003000 is
// kept, and the next end closes one period running to 1012000.
TEST_F(KVGameStatsTest, ASecondStartSoonAfterTheLastEndResumesThePeriod) {
  at(1000000);
  KVGameStats::onGameStart("A");
  at(1002000);
  KVGameStats::onGameEnd("A");
  at(1003000);
  KVGameStats::onGameStart("A");
  ASSERT_TRUE(waitAll());
  at(1010000);
  KVGameStats::onGameStart("A");
  EXPECT_EQ(KVGameStats::sharedStats()->lastEndStamp, 0);
  EXPECT_EQ(KVGameStats::sharedStats()->lastStartStamp, 1003000);
  at(1012000);
  KVGameStats::onGameEnd("A");
  EXPECT_EQ(clocks(), (std::vector<KVGameClock>{{1003000, 1012000, "A"}}));
}

TEST_F(KVGameStatsTest, PeriodsAreReportedWithTheirOwnTokenAndStaleOnesDropped) {
  // The first two entries lack a start or an end, so they are dropped without a report. The others
  // go out with the tokens they were saved under, not with "C".
  KVGameStats::setGameClocks({{0, 5, "A"}, {100, 0, "A"}, {200, 300, "A"}, {400, 500, "B"}});
  at(1000000);
  KVGameStats::onGameStart("C");
  ASSERT_TRUE(waitAll());
  auto sent = reports();
  // The two reports may arrive in either order.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<Report>{{"A", 200, 300}, {"B", 400, 500}}));
  EXPECT_EQ(clocks(), (std::vector<KVGameClock>{{1000000, 0, "C"}}));
}

// One open and 100 finished periods are one too many. The finished one starting at 1000 goes,
// while the open one stays although it is older, so the second entry kept starts at 1001.
TEST_F(KVGameStatsTest, AtMostAHundredPeriodsAreKeptOldestFinishedFirst) {
  std::vector<KVGameClock> many;
  many.push_back({1, 0, "A"});
  for (int64_t i = 0; i < 100; ++i) many.push_back({1000 + i, 2000 + i, "A"});
  KVGameStats::setGameClocks(many);
  const auto kept = clocks();
  ASSERT_EQ(kept.size(), KVGameStats::kMaxClocks);
  EXPECT_EQ(kept.front(), (KVGameClock{1, 0, "A"}));
  EXPECT_EQ(kept[1].start, 1001);
  EXPECT_FALSE(KeychainStore().data("KVgameClock").empty());
}

}  // namespace
}  // namespace gx::test
