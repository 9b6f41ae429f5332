/*
 * Checks who the notification centre calls, in what order and with which object, including when
 * the observers or the centre change in the middle of a post. Listeners append a line to the
 * fixture's `log` for each call, and the tests compare the whole log, so a missing, extra or
 * misplaced call shows up. The centre is a shared singleton that each test obtains anew and
 * TearDown purges. The last tests add a recording script engine to follow the script observer and
 * the release of its handlers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CCNotificationCenter.h"
#include "engine/core/CCScriptEngineManager.h"
#include "support/RecordingScriptEngine.h"

namespace gx::test {
namespace {

// An observer target that logs "<tag>:<object id or 0>" for each call and
// can act from inside the call. When `removeOnDestroy` names a notification
// it removes its observer in its destructor, as targets must.
class Listener : public CCObject {
 public:
  Listener(std::string tag, std::vector<std::string>* log) : m_tag(std::move(tag)), m_log(log) {}
  ~Listener() override {
    if (!removeOnDestroy.empty()) {
      CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, removeOnDestroy.c_str());
    }
  }

  // Logs before running `action`, so the call is on record whatever the action then does to the
  // centre or to other listeners.
  void onEvent(CCObject* object) {
    m_log->push_back(m_tag + ":" + std::to_string(object ? object->getObjectId() : 0));
    if (action) action();
  }
  // Writes a different suffix, so the log shows which of the two selectors was called.
  void onOther(CCObject*) { m_log->push_back(m_tag + ":other"); }

  std::function<void()> action;
  std::string removeOnDestroy;

 private:
  std::string m_tag;
  // Not owned; the vector must outlive the listener.
  std::vector<std::string>* m_log;
};

// The cast turns a Listener member pointer into one for CCObject, which is valid as long as the
// target it is called on really is a Listener.
const SEL_CallFuncO kOnEvent = static_cast<SEL_CallFuncO>(&Listener::onEvent);
const SEL_CallFuncO kOnOther = static_cast<SEL_CallFuncO>(&Listener::onOther);

class CCNotificationCenterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The centre goes first because purging it releases its script handler through the script
    // engine, which must still be installed then.
    CCNotificationCenter::purgeNotificationCenter();
    CCScriptEngineManager::purgeSharedManager();
  }
  static std::string id(CCObject* object) { return std::to_string(object->getObjectId()); }

  // Fetched once per test. After a purge this pointer is stale, and the centre has to be fetched
  // again through sharedNotificationCenter.
  CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
  std::vector<std::string> log;
};

// The second call differs in both selector and sender. Had it replaced the first, the log would
// hold "a:other"; had it been added, there would be two entries.
TEST_F(CCNotificationCenterTest, ASecondRegistrationOfATargetForANameIsIgnored) {
  Listener a("a", &log);
  CCObject sender;
  center->addObserver(&a, kOnEvent, "n", nullptr);
  center->addObserver(&a, kOnOther, "n", &sender);
  center->postNotification("n");
  EXPECT_EQ(log, (std::vector<std::string>{"a:0"})) << "first selector and (absent) object kept";
}

TEST_F(CCNotificationCenterTest, SendersFilterObservers) {
  CCObject senderA;
  CCObject senderB;
  struct Case {
    CCObject* registered;
    CCObject* posted;
    const char* expected;  // "" when not called; else the object the callback gets
  };
  const std::string a = id(&senderA);
  const std::string b = id(&senderB);
  // An observer registered with a sender is also called by a post without one, and then receives
  // the sender it registered. An observer registered without a sender hears every post and
  // receives whatever was posted, null included.
  const std::vector<Case> cases = {
      {&senderA, &senderA, "A"}, {&senderA, nullptr, "A"}, {&senderA, &senderB, ""},
      {nullptr, &senderB, "B"},  {nullptr, nullptr, "0"},
  };
  for (const Case& c : cases) {
    log.clear();
    Listener listener("l", &log);
    center->addObserver(&listener, kOnEvent, "n", c.registered);
    center->postNotification("n", c.posted);
    center->postNotification("m", c.posted);
    // The listener ends with this iteration, so its observer must be gone before the next post.
    center->removeObserver(&listener, "n");
    // Object ids are known only at run time, so the table's letters are turned into ids here.
    const std::string expected = std::string(c.expected) == "A"   ? "l:" + a
                                 : std::string(c.expected) == "B" ? "l:" + b
                                 : std::string(c.expected) == "0" ? "l:0"
                                                                  : "";
    EXPECT_EQ(log, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
        << "registered " << (c.registered ? "with" : "without") << " a sender, posted "
        << (c.posted ? "with " + id(c.posted) : std::string("without"));
  }
}

TEST_F(CCNotificationCenterTest, RemovalIsByTargetAndNameInRegistrationOrder) {
  Listener a("a", &log);
  Listener b("b", &log);
  center->addObserver(&a, kOnEvent, "n", nullptr);
  center->addObserver(&b, kOnEvent, "n", nullptr);
  center->addObserver(&a, kOnOther, "m", nullptr);
  center->removeObserver(&a, "n");
  // Removing a name that was not registered does nothing; `b` must still hear "n" below.
  center->removeObserver(&b, "absent");
  center->postNotification("n");
  center->postNotification("m");
  EXPECT_EQ(log, (std::vector<std::string>{"b:0", "a:other"}));
}

// Observers taken off in any order are found by target and name alone:
// the others are called in registration order, an observer of another name
// with the same target stays, and an observer registered again goes last.
TEST_F(CCNotificationCenterTest, RemovalsInAnyOrderKeepTheRegistrationOrder) {
  const std::vector<std::pair<const char*, std::vector<int>>> orders = {
      {"oldest first", {0, 1, 2, 3}},
      {"newest first", {5, 4, 3, 2}},
      {"both ends", {0, 5, 1, 4}},
      {"middle out", {2, 3, 1, 4}},
  };
  for (const auto& [name, order] : orders) {
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 6; ++i) {
      listeners.push_back(std::make_unique<Listener>(std::to_string(i), &log));
      center->addObserver(listeners.back().get(), kOnEvent, "n", nullptr);
      center->addObserver(listeners.back().get(), kOnOther, "m", nullptr);
    }
    std::vector<std::string> expected = {"0:0", "1:0", "2:0", "3:0", "4:0", "5:0"};
    for (int index : order) {
      center->removeObserver(listeners[static_cast<size_t>(index)].get(), "n");
      expected.erase(std::find(expected.begin(), expected.end(), std::to_string(index) + ":0"));
    }
    // The two come back in the opposite order to their removal. For "both ends", 2 and 3 remain
    // after the removals, then 5 and 0 are added, so the post must log 2, 3, 5, 0.
    center->addObserver(listeners[static_cast<size_t>(order[1])].get(), kOnEvent, "n", nullptr);
    center->addObserver(listeners[static_cast<size_t>(order[0])].get(), kOnEvent, "n", nullptr);
    expected.push_back(std::to_string(order[1]) + ":0");
    expected.push_back(std::to_string(order[0]) + ":0");
    log.clear();
    center->postNotification("n");
    EXPECT_EQ(log, expected) << name;
    log.clear();
    center->postNotification("m");
    EXPECT_EQ(log, (std::vector<std::string>{"0:other", "1:other", "2:other", "3:other", "4:other",
                                             "5:other"}))
        << name;
    // The listeners are destroyed at the end of the iteration, so both names are taken off first.
    // For the two that were not registered again, the removal of "n" finds nothing.
    for (auto& listener : listeners) {
      center->removeObserver(listener.get(), "n");
      center->removeObserver(listener.get(), "m");
    }
  }
}

TEST_F(CCNotificationCenterTest, ACallbackRemovingItsOwnObserverLetsTheOthersRun) {
  Listener a("a", &log);
  Listener b("b", &log);
  // The observer is removed while its own callback is still running. The post must still reach
  // `b`, and the second post must skip `a`.
  a.action = [&] { center->removeObserver(&a, "n"); };
  center->addObserver(&a, kOnEvent, "n", nullptr);
  center->addObserver(&b, kOnEvent, "n", nullptr);
  center->postNotification("n");
  center->postNotification("n");
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0", "b:0"}));
}

TEST_F(CCNotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalled) {
  Listener a("a", &log);
  Listener b("b", &log);
  Listener c("c", &log);
  // `b` is registered after `a`, so it has not had its turn when this runs.
  a.action = [&] { center->removeObserver(&b, "n"); };
  center->addObserver(&a, kOnEvent, "n", nullptr);
  center->addObserver(&b, kOnEvent, "n", nullptr);
  center->addObserver(&c, kOnEvent, "n", nullptr);
  center->postNotification("n");
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "c:0"}));
}

TEST_F(CCNotificationCenterTest, AnObserverWhoseTargetDiesDuringAPostIsNotCalled) {
  // The first callback destroys the second target, whose destructor removes
  // its observer: the post must not call the freed target (the sanitizer
  // reports any use after free).
  Listener a("a", &log);
  auto* doomed = new Listener("doomed", &log);
  doomed->removeOnDestroy = "n";
  a.action = [&] {
    // Drops the only reference, so the destructor runs here, inside the post, and calls
    // removeObserver from there.
    doomed->release();
    doomed = nullptr;
  };
  center->addObserver(&a, kOnEvent, "n", nullptr);
  center->addObserver(doomed, kOnEvent, "n", nullptr);
  center->postNotification("n");
  // Shows that the action really ran, so that the missing log line is not due to the first
  // callback being skipped.
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:0"}));
}

TEST_F(CCNotificationCenterTest, ObserversAddedDuringAPostWaitForTheNextPost) {
  Listener a("a", &log);
  Listener late("late", &log);
  a.action = [&] { center->addObserver(&late, kOnEvent, "n", nullptr); };
  center->addObserver(&a, kOnEvent, "n", nullptr);
  center->postNotification("n");
  EXPECT_EQ(log, (std::vector<std::string>{"a:0"}));
  // The action tries to add `late` again during this post. That is a duplicate and is ignored, so
  // `late` is logged once.
  center->postNotification("n");
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "a:0", "late:0"}));
}

TEST_F(CCNotificationCenterTest, PurgingTheCentreDuringAPostEndsItSafely) {
  Listener a("a", &log);
  Listener b("b", &log);
  // `b` is still called after this, so the observers being walked have to outlive the purge until
  // the post returns.
  a.action = [] { CCNotificationCenter::purgeNotificationCenter(); };
  center->addObserver(&a, kOnEvent, "n", nullptr);
  center->addObserver(&b, kOnEvent, "n", nullptr);
  center->postNotification("n");
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0"})) << "the post runs to its end";
  EXPECT_NE(CCNotificationCenter::sharedNotificationCenter(), nullptr);
  log.clear();
  // Goes through the accessor because `center` points to the purged instance.
  CCNotificationCenter::sharedNotificationCenter()->postNotification("n");
  EXPECT_TRUE(log.empty()) << "the new centre has no observers";
}

TEST_F(CCNotificationCenterTest, TheScriptObserverHearsEveryNameAfterTheNativeObservers) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  Listener a("a", &log);
  center->addObserver(&a, kOnEvent, "n", nullptr);
  // Script calls go into the same log as native ones, which is what makes their relative order
  // visible. The callback can still run while TearDown purges the centre, so it must use only
  // things that outlive the test body, as the fixture's `log` does.
  engine->onCall = [&](const ScriptCall& call) { log.push_back("script:" + call.name); };
  center->registerScriptObserver(7);
  center->postNotification("n");
  center->postNotification("unobserved");
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "script:n", "script:unobserved"}));
  ASSERT_EQ(engine->callsOf("fireNotificationEvent").size(), 2u);
  EXPECT_EQ(engine->callsOf("fireNotificationEvent")[0].object, center);
}

TEST_F(CCNotificationCenterTest, ScriptHandlersAreReleasedWhenReplacedUnregisteredOrPurged) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  center->registerScriptObserver(3);
  // Registering over an existing handler releases the old one, here 3.
  center->registerScriptObserver(4);
  EXPECT_EQ(center->getScriptHandler(), 4);
  center->unregisterScriptObserver();
  EXPECT_EQ(center->getScriptHandler(), 0);
  // With the handler back at 0 this post must not reach the script engine, which the last check
  // confirms.
  center->postNotification("n");
  center->registerScriptObserver(5);
  CCNotificationCenter::purgeNotificationCenter();
  std::vector<int> released;
  for (const ScriptCall& call : engine->callsOf("releaseScriptHandler")) released.push_back(call.handler);
  // 3 is released by its replacement, 4 by the unregistering and 5 by the purge, each exactly
  // once.
  EXPECT_EQ(released, (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(engine->callsOf("fireNotificationEvent").empty());
}

}  // namespace
}  // namespace gx::test
