/*
 * Checks when the director switches scenes and which events each scene gets on the way. One log
 * collects entries from the scenes' own overrides and destructor, from the script engine's hook
 * and from a scheduler probe, so their relative order can be compared. A call on the director only
 * asks for a switch, and the next tick carries it out. Each expectation therefore covers the log
 * of one frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorTest.h"
#include "engine/core/CCScheduler.h"
#include "engine/nodes/CCScene.h"
#include "support/RecordingScriptEngine.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

// A scene with a name that logs the transition events that do not reach
// scripts, and its destruction; the others come through the script engine.
class NamedScene : public CCScene {
 public:
  // Returns an autoreleased scene: unless the director keeps it, it is destroyed when the pool
  // drains. The log must outlive the scene, since the destructor still writes to it.
  static NamedScene* create(const std::string& name, Log* log) {
    auto* scene = new NamedScene(name, log);
    scene->init();
    scene->autorelease();
    return scene;
  }
  ~NamedScene() override { m_log->push_back(m_name + ":destroyed"); }
  void onEnterTransitionDidFinish() override {
    // Logged before the base class runs, so whatever the base call causes to be logged stands
    // after this entry.
    m_log->push_back(m_name + ":enterDidFinish");
    CCScene::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    m_log->push_back(m_name + ":exitDidStart");
    CCScene::onExitTransitionDidStart();
  }
  const std::string& name() const { return m_name; }

 private:
  NamedScene(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
  std::string m_name;
  Log* m_log;
};

// Logs "update" at each scheduler step.
class UpdateProbe : public CCObject {
 public:
  explicit UpdateProbe(Log* log) : m_log(log) {}
  void update(float) override { m_log->push_back("update"); }

 private:
  Log* m_log;
};

class CCDirectorSceneTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    engine = RecordingScriptEngine::install();
    engine->onCall = [this](const ScriptCall& call) {
      if (call.operation != "fireNodeEvent") return;
      // Indexed by the event number: 0 is enter, 1 is exit and 4 is cleanup. Events 2 and 3 are
      // blank because NamedScene logs those transitions itself; if one came through here, it would
      // add a bare "A:" and fail the comparison.
      static const char* const kNames[] = {"enter", "exit", "", "", "cleanup"};
      // The cast is unchecked, so every node that fires an event in these tests has to be a
      // NamedScene.
      auto* scene = static_cast<const NamedScene*>(call.object);
      log.push_back(scene->name() + ":" + kNames[call.event]);
    };
  }
  void TearDown() override {
    // The hook captures this fixture, so it is cleared before the base class tears the director
    // down.
    if (engine) engine->onCall = nullptr;
    DirectorTest::TearDown();
  }

  NamedScene* scene(const std::string& name) { return NamedScene::create(name, &log); }

  // Runs one frame and returns what it logged.
  Log frame() {
    // Also drops what was logged between frames, so the result holds this tick's entries only.
    log.clear();
    tick();
    return log;
  }

  RecordingScriptEngine* engine = nullptr;
  Log log;
};

TEST_F(CCDirectorSceneTest, RunReplacePushAndPopSwitchScenesInOrder) {
  director->runWithScene(scene("A"));
  EXPECT_EQ(director->getRunningScene(), nullptr) << "the switch waits for the next frame";
  EXPECT_EQ(frame(), (Log{"A:enter", "A:enterDidFinish"}));

  director->replaceScene(scene("B"));
  // The old scene is cleaned up and destroyed before the new one enters.
  EXPECT_EQ(frame(), (Log{"A:exitDidStart", "A:exit", "A:cleanup", "A:destroyed", "B:enter",
                          "B:enterDidFinish"}));

  director->pushScene(scene("C"));
  // B gets no cleanup here, because it stays on the stack and enters again after the pop.
  EXPECT_EQ(frame(), (Log{"B:exitDidStart", "B:exit", "C:enter", "C:enterDidFinish"}));

  director->popScene();
  EXPECT_EQ(frame(), (Log{"C:exitDidStart", "C:exit", "C:cleanup", "C:destroyed", "B:enter",
                          "B:enterDidFinish"}));
  EXPECT_EQ(static_cast<const NamedScene*>(director->getRunningScene())->name(), "B");

  // Popping the last scene ends the director at the next tick, and says so.
  testing::internal::CaptureStdout();
  director->popScene();
  // The message is printed by the call itself, while the scene leaves only with the next frame.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCDirector::popScene: the last scene is popped; the game ends\n");
  EXPECT_EQ(frame(), (Log{"B:exitDidStart", "B:exit", "B:cleanup", "B:destroyed"}));
  EXPECT_EQ(view->ends, 1);
  director = nullptr;  // destroyed by the purge
}

TEST_F(CCDirectorSceneTest, SwitchComesAfterTheSchedulerStepOfTheFrame) {
  auto* probe = new UpdateProbe(&log);
  director->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
  director->runWithScene(scene("A"));
  EXPECT_EQ(frame(), (Log{"update", "A:enter", "A:enterDidFinish"}));
  // Unscheduled before the test gives the probe up, so no later step writes to the log through it.
  director->getScheduler()->unscheduleUpdateForTarget(probe);
  probe->release();
}

TEST_F(CCDirectorSceneTest, ReplaceOrPopWithoutASceneIsLoggedAndIgnored) {
  struct Case {
    const char* name;
    void (*call)(CCDirector*, CCScene*);
    const char* line;
  };
  const Case cases[] = {
      {"replace", [](CCDirector* d, CCScene* s) { d->replaceScene(s); },
       "GX: CCDirector::replaceScene: no scene on the stack to replace\n"},
      {"pop", [](CCDirector* d, CCScene*) { d->popScene(); },
       "GX: CCDirector::popScene: no scene on the stack to pop\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made for both cases, though pop ignores it, so that the same log can be expected: the unused
    // scene dies with the pool.
    CCScene* b = scene("B");
    testing::internal::CaptureStdout();
    c.call(director, b);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_EQ(frame(), (Log{"B:destroyed"})) << "nothing switched, nothing kept";
    EXPECT_EQ(director->getRunningScene(), nullptr);
  }
  // The director still runs: a scene handed over now takes over.
  director->runWithScene(scene("A"));
  EXPECT_EQ(frame(), (Log{"A:enter", "A:enterDidFinish"}));
  EXPECT_EQ(view->ends, 0);
}

TEST_F(CCDirectorSceneTest, EndPurgesTheRunningSceneAndTheSceneStack) {
  director->runWithScene(scene("A"));
  director->pushScene(scene("B"));
  frame();
  director->end();
  // A was on the stack but not running, so it is destroyed without exit or cleanup entries.
  EXPECT_EQ(frame(), (Log{"B:exitDidStart", "B:exit", "B:cleanup", "B:destroyed", "A:destroyed"}));
  EXPECT_EQ(view->ends, 1);
  director = nullptr;
}

}  // namespace
}  // namespace gx::test
