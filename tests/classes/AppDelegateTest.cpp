/*
 * Launches the game headless through AppController and AppDelegate and checks what the launch and
 * the life-cycle events do to paths, director, scripts, sound, touches and memory. The fixture
 * points the bundle and documents folders at temporary ones and installs recording audio layers,
 * which has to happen before didFinishLaunching runs. Tests then inject named events and call
 * runMainLoop, since an event takes effect when the loop reads it. Where the AppDelegate sits in
 * an inner block, the checks after the block look at what its destructor did. The audio steps and
 * the script handlers share one log through file-level pointers, which the fixture clears between
 * tests.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/AppDelegate.h"
#include "Classes/sound/CSound.h"
#include "KavelOpenSDK/Classes/KVSDKScreen.h"
#include "Classes/sound/FMODEventCache.h"
#include "engine/audio/PlatformAudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/support/CCZContainer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/FreedMemory.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/UrlRouter.h"
#include "engine/script/CCLuaEngine.h"
#include "support/CompressedFixtures.h"
#include "support/KeptFreedMemory.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingEventKit.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A handler that claims every touch and writes down where its phases land.
class TapRecorder : public CCObject, public CCTouchDelegate {
 public:
  // True claims the touch, which is what makes the dispatcher send its later phases here as well.
  bool touchBegan(CCTouch* touch, CCEvent*) override { return note("began", touch); }
  void touchEnded(CCTouch* touch, CCEvent*) override { note("ended", touch); }

  std::string log;

 private:
  bool note(const char* phase, CCTouch* touch) {
    const CCPoint p = touch->getLocation();
    // The casts drop the fraction of each coordinate; entries are parted by one space, with none
    // before the first.
    log += std::string(log.empty() ? "" : " ") + phase + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    return true;
  }
};

// The audio steps and the scripts' handlers write to one log, each entry with
// whether the event sound was paused at that moment.
std::vector<std::string>* s_steps = nullptr;
// noteStep reads it whenever a log is attached, so it must point at the kit for as long as s_steps
// is set. SetUp sets it before the test body can attach a log.
test::RecordingEventKit* s_kit = nullptr;

void noteStep(const std::string& step) {
  // Without an attached log the step is dropped, so launches and tests that do not look at the
  // order can use the same audio engine.
  if (s_steps) s_steps->push_back(step + (s_kit->categoryPaused ? " (events paused)" : ""));
}

// note(step) from the scripts.
int scriptNote(lua_State* L) {
  // luaL_checkstring raises a Lua error in the calling script when the argument is missing or is
  // neither a string nor a number.
  noteStep(std::string("script ") + luaL_checkstring(L, 1));
  return 0;
}

// Each override writes its step first and then calls the base, so the log shows the order of the
// calls while the base still records the music state that other tests read.
class StepAudioEngine : public test::RecordingAudioEngine {
 public:
  void pauseBackgroundMusic() override {
    noteStep("pause music");
    RecordingAudioEngine::pauseBackgroundMusic();
  }
  void resumeBackgroundMusic() override {
    noteStep("resume music");
    RecordingAudioEngine::resumeBackgroundMusic();
  }
  void end() override {
    // A registered script engine at this moment means the audio ended before the scripts closed,
    // so the entry's own text carries the order to be checked.
    noteStep(CCScriptEngineManager::sharedManager()->getScriptEngine() ? "end audio, scripts open"
                                                                        : "end audio, scripts closed");
    RecordingAudioEngine::end();
  }
};

// A game folder whose first entry script does not even compile and whose two
// others leave marker files and record what the launch left behind.
class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parenthesis is left open, so the file fails with a syntax error. A launch that gave up
    // at the first failing script would leave neither marker file.
    m_game.write("script/preload.lua", "this is not lua (\n");
    // The marker path is pasted into a single-quoted Lua string, so the folder's path must hold no
    // quote or backslash. package.path is copied to a global to keep its value as the launch had
    // set it when this script ran. The handlers look for note at each call, so they work both with
    // and without it.
    m_game.write("script/main.lua",
                 "local f = assert(io.open('" + m_game / "main.marker" + "', 'w')); f:write('main'); f:close()\n"
                 "launchScriptPath = package.path\n"
                 "lifeCycle = {}\n"
                 "function applicationDidEnterBackground()\n"
                 "  table.insert(lifeCycle, 'background'); if note then note('background') end\n"
                 "end\n"
                 "function applicationWillEnterForeground()\n"
                 "  table.insert(lifeCycle, 'foreground'); if note then note('foreground') end\n"
                 "end\n");
    m_game.write("script/release.lua",
                 "local f = assert(io.open('" + m_game / "release.marker" + "', 'w')); f:write('release'); f:close()\n");
    // Both folders must be set before the launch, which builds the search paths and the script
    // path from them.
    DeviceFolders::setBundleDirectory(m_game.path());
    DeviceFolders::setDocumentsDirectory(m_documents.path());
    // No test reaches a sound device: both audio layers record.
    PlatformAudioEngine::install(std::make_unique<StepAudioEngine>());
    // The kit is a member of the fixture, so the pointer stays valid until TearDown takes it out
    // again with use(nullptr).
    eventaudio::EventAudioKit::use(&m_kit);
    s_kit = &m_kit;
  }

  // The log is detached first: s_steps may still point at a vector local to the test body, which
  // is gone by now, and the sound clean-up below could otherwise write to it.
  void TearDown() override {
    s_steps = nullptr;
    s_kit = nullptr;
    // The sound objects go while the recording kit and engine are still installed, so any last
    // call they make ends in a recorder.
    CSound::sharedSound()->release();
    CSound::purgeSharedSound();
    FMODEventCache::purgeSharedCache();
    eventaudio::EventAudioKit::use(nullptr);
    PlatformAudioEngine::install(nullptr);
    DeviceFolders::setBundleDirectory("");
    DeviceFolders::setDocumentsDirectory("");
  }

  // The script global as text ("" when not a string).
  static std::string globalText(const char* name) {
    lua_State* L = CCLuaEngine::sharedLuaEngine()->getLuaState();
    lua_getglobal(L, name);
    // The pointer belongs to the Lua state and may die once the value is popped, so the text is
    // copied into result before lua_pop.
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : "";
    lua_pop(L, 1);
    return result;
  }

  // The entries of the script's lifeCycle table, joined with ",".
  static std::string lifeCycle() {
    // Lua joins the table and hands the text over through a global. A handler that ran twice would
    // show as "background,background", so comparisons also catch repeated calls.
    CCLuaEngine::sharedLuaEngine()->runScriptString("lifeCycleText = table.concat(lifeCycle, ',')");
    return globalText("lifeCycleText");
  }

  // A headless run of `frames` frames on a 64 x 48 surface, its screenshot
  // in the documents folder.
  LaunchOptions smallRun(int frames) {
    LaunchOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 48;
    options.frames = frames;
    options.screenshot = m_documents / "shot.png";
    return options;
  }

  TemporaryFolder m_game;
  TemporaryFolder m_documents;
  test::RecordingEventKit m_kit;
};

// The application lives in the inner block so that the last check can run after its destructor,
// while the controller still exists.
TEST_F(AppDelegateTest, LaunchRunsEveryEntryScriptAndSetsThePathsInOrder) {
  LaunchOptions options;
  options.headless = true;
  options.width = 64;
  options.height = 48;
  AppController controller(options);
  {
    AppDelegate application;
    ASSERT_TRUE(controller.didFinishLaunching());

    EXPECT_EQ(TemporaryFolder::read(m_game / "main.marker"), "main");
    EXPECT_EQ(TemporaryFolder::read(m_game / "release.marker"), "release");

    const std::string writable = CCFileUtils::sharedFileUtils()->getWriteableDataPath();
    EXPECT_EQ(writable, m_documents.path() + "/");
    // Comparing whole vectors checks the order too: the three folders under the writable path come
    // ahead of "res" and the empty entry.
    const std::vector<std::string> expected = {writable + "QARV_K7/Resources/res", writable + "QARV_K7/Resources",
                                               writable + "QARV_K7/Resources/script", "res", ""};
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->getSearchPaths(), expected);

    const std::string scriptPath = globalText("launchScriptPath");
    // Only the end of package.path is compared, because what precedes it depends on the Lua
    // installation. The size check guards the subtraction below, which would wrap around if the
    // path were shorter than the tail.
    const std::string tail = ";" + writable + "QARV_K7/Resources/script/?.lua;" + m_game.path() + "/script/?.lua";
    ASSERT_GE(scriptPath.size(), tail.size());
    EXPECT_EQ(scriptPath.substr(scriptPath.size() - tail.size()), tail);

    CCDirector* director = CCDirector::sharedDirector();
    EXPECT_EQ(director->getOpenGLView(), CCEGLView::sharedEGLView());
    // The window is 64 x 48, yet the director reports the design size, so scene layout does not
    // follow the window.
    EXPECT_EQ(director->getWinSize().width, 1024);
    EXPECT_EQ(director->getWinSize().height, 768);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getProjection(), kCCDirectorProjection2D);
    EXPECT_FALSE(CCFileUtils::sharedFileUtils()->isPopupNotify());
    EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), CCLuaEngine::sharedLuaEngine());
  }
  // The application object closed the script engine when it went.
  EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

// The key travels from a text file named by an environment variable, through the launch, into the
// container decoder. The test sees it there by decoding a payload whose result depends on the key.
TEST_F(AppDelegateTest, LaunchReadsTheContainerKeyFromTheConfiguredFile) {
  // A throwaway key: the tests' own, never the game's.
  std::string keyText;
  // The file holds the four key words followed by the words of the key block, each in hex with a
  // space behind it.
  std::vector<unsigned int> words(test::kTestKey, test::kTestKey + 4);
  const std::vector<unsigned int> block = test::testKeyBlock();
  words.insert(words.end(), block.begin(), block.end());
  // Eight hex digits, the space and the terminator take 10 of the 16 characters.
  char hex[16];
  for (unsigned int word : words) {
    std::snprintf(hex, sizeof(hex), "%x ", word);
    keyText += hex;
  }
  // The object has to stay in scope through the launch, since that is when the variable is read.
  ScopedEnvironment keyFile("GX_CCZ_KEY_FILE", m_documents.write("ccz.key", keyText).c_str());
  // A different key goes in first, so the check at the end can pass only if the launch replaced it
  // with the one from the file.
  ccSetPvrEncryptionKey(1, 2, 3, 4);

  LaunchOptions options;
  options.headless = true;
  AppController controller(options);
  AppDelegate application;
  ASSERT_TRUE(controller.didFinishLaunching());
  // The decoder combines the payload with its key stream by XOR, so words of zero come out as the
  // bare stream and payload[0] is its first word.
  std::vector<unsigned int> payload(600, 0);
  ccDecodeCCZpPayload(payload.data(), static_cast<int>(payload.size()));
  EXPECT_EQ(payload[0], 0xe41c3eebu);  // the test key's stream
}

TEST_F(AppDelegateTest, InjectedLifeCycleEventsPauseAndStopTheGameAndReachTheScripts) {
  const LaunchOptions options = smallRun(2);
  AppController controller(options);
  AppDelegate application;
  ASSERT_TRUE(controller.didFinishLaunching());
  CCDirector* director = CCDirector::sharedDirector();

  // Each event takes the platform's way: an SDL window event, read at the
  // next refresh of the run loop.
  ASSERT_TRUE(controller.injectEvent("resign"));
  controller.runMainLoop();
  EXPECT_TRUE(director->isPaused());
  // A paused director falls to 0.25 seconds a frame, four frames a second; the return of the focus
  // has to restore 60.
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);

  ASSERT_TRUE(controller.injectEvent("active"));
  controller.runMainLoop();
  EXPECT_FALSE(director->isPaused());
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);

  ASSERT_TRUE(controller.injectEvent("background"));
  // Read after the injection but before the loop runs, so even one frame drawn in the background
  // would break the equality below.
  const unsigned int framesBefore = director->getTotalFrames();
  controller.runMainLoop();
  EXPECT_EQ(director->getTotalFrames(), framesBefore) << "the frame loop stops in the background";
  EXPECT_EQ(lifeCycle(), "background");

  ASSERT_TRUE(controller.injectEvent("foreground"));
  controller.runMainLoop();
  EXPECT_GT(director->getTotalFrames(), framesBefore);
  EXPECT_EQ(lifeCycle(), "background,foreground");

  // An unknown name is refused through the return value, which is why the other injections are
  // wrapped in ASSERT_TRUE: a misspelt event would otherwise go unnoticed.
  EXPECT_FALSE(controller.injectEvent("sideways"));
}

// A focus return lifts only the pause its loss made: a case is whether the
// game paused before the events, the events in order, a script run after the
// launch (the game's life-cycle handlers), and whether the director is paused
// at the end.
struct FocusCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  bool pausedBefore;
  std::vector<const char*> events;
  // Empty leaves the handlers from the fixture's main.lua in place.
  const char* script;
  bool pausedAfter;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from AppDelegateTest.
class FocusPauseTest : public AppDelegateTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusPauseTest, TheDirectorEndsPausedOnlyWhereTheGamePausedIt) {
  const FocusCase& c = GetParam();
  const LaunchOptions options = smallRun(1);
  AppController controller(options);
  AppDelegate application;
  ASSERT_TRUE(controller.didFinishLaunching());
  // Runs after main.lua, so a function defined here replaces the handler of the same name.
  CCLuaEngine::sharedLuaEngine()->runScriptString(c.script);
  CCDirector* director = CCDirector::sharedDirector();
  // This pause is the game's own, made before any focus loss, so a later "active" must leave it
  // alone.
  if (c.pausedBefore) director->pause();
  // The loop runs after each event, so no two of them are read in the same refresh.
  for (const char* event : c.events) {
    ASSERT_TRUE(controller.injectEvent(event));
    controller.runMainLoop();
  }
  EXPECT_EQ(director->isPaused(), c.pausedAfter);
  // The frame interval must agree with the paused flag: a director that resumed but stayed at 0.25
  // would run the game at four frames a second.
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), c.pausedAfter ? 0.25 : 1.0 / 60);
}

// Called while the focus loss already holds the director paused. The game's pause must still
// count: after "resign", "background", "foreground" and "active" the director has to be paused.
const char* const kPauseInBackground =
    "function applicationDidEnterBackground() CCDirector:sharedDirector():pause() end";
// The reverse case: the game gives up its own pause before "active" arrives, so nothing may put
// that pause back when the focus returns.
const char* const kResumeInForeground =
    "function applicationWillEnterForeground() CCDirector:sharedDirector():resume() end";

// The doubled "resign" and "active" check that a second loss or return does not confuse the game's
// pause with the one made by the focus. The closing lambda names each test after its case, so a
// failure shows the case and not an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusPauseTest,
    ::testing::Values(
        FocusCase{"RunningLosesAndRegainsTheFocus", false, {"resign", "active"}, "", false},
        FocusCase{"PauseMenuLosesAndRegainsTheFocus", true, {"resign", "active"}, "", true},
        FocusCase{"PauseMenuLosesTheFocusTwice", true, {"resign", "resign", "active", "active"}, "", true},
        FocusCase{"AFocusReturnWithoutALoss", true, {"active"}, "", true},
        FocusCase{"RunningGoesToTheBackgroundAndBack", false, {"resign", "background", "foreground", "active"}, "",
                  false},
        FocusCase{"PauseMenuGoesToTheBackgroundAndBack", true, {"resign", "background", "foreground", "active"}, "",
                  true},
        FocusCase{"PauseMenuMinimisedWithoutAFocusLoss", true, {"background", "foreground"}, "", true},
        FocusCase{"TheBackgroundHandlerShowsThePauseMenu", false, {"resign", "background", "foreground", "active"},
                  kPauseInBackground, true},
        FocusCase{"TheForegroundHandlerLiftsThePauseMenu", true, {"resign", "background", "foreground", "active"},
                  kResumeInForeground, false}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, TheRunningSceneHearsItsExitBeforeTheScriptsClose) {
  // The game retains its layer in "enter" and releases it in "exit".
  const LaunchOptions options = smallRun(2);
  AppController controller(options);
  AppDelegate application;
  ASSERT_TRUE(controller.didFinishLaunching());
  const std::string marker = m_game / "exit.marker";
  // The handler takes the event as a table with a name or as the bare name. It writes the marker
  // after layer:release(), so the file also shows that the release raised no error. Its code can
  // run only while the Lua state is open, so the marker proves that "exit" came before the close.
  CCLuaEngine::sharedLuaEngine()->runScriptString(
      ("local scene = CCScene:create()\n"
       "local layer = CCLayer:create()\n"
       "layer:registerScriptHandler(function(event)\n"
       "  local name = type(event) == 'table' and event.name or event\n"
       "  if name == 'enter' then layer:retain()\n"
       "  elseif name == 'exit' then\n"
       "    layer:release()\n"
       "    local f = assert(io.open('" + marker + "', 'w')); f:write('exit'); f:close()\n"
       "  end\n"
       "end)\n"
       "scene:addChild(layer)\n"
       "CCDirector:sharedDirector():runWithScene(scene)\n")
          .c_str());
  // The scene becomes the running one within a frame, and only then does the layer get "enter" and
  // its extra retain.
  controller.runMainLoop();
  // Closes the scripts ahead of the destructor, which later finds them already closed.
  application.closeScripts();
  EXPECT_EQ(TemporaryFolder::read(marker), "exit");
}

TEST_F(AppDelegateTest, EnteringTheBackgroundGivesBackTheMemoryTheHeapKept) {
  const LaunchOptions options = smallRun(2);
  AppController controller(options);
  AppDelegate application;
  ASSERT_TRUE(controller.didFinishLaunching());
  const KeptFreedMemory freed;
  controller.runMainLoop();
  // The baseline: ordinary frames leave all the freed pages resident, so a drop measured later
  // comes from entering the background.
  EXPECT_EQ(freed.residentPages(), freed.pages()) << "frames keep the freed memory";
  ASSERT_TRUE(controller.injectEvent("background"));
  controller.runMainLoop();
  // Must be read before giveBack below, which would hide whatever the background event failed to
  // return.
  const size_t afterBackground = freed.residentPages();
  // What stays resident of those pages after a purge made here is the frames'
  // own live blocks, which the heap may place in any freed run (on Mesa's
  // software driver some 150 pages).
  FreedMemory::giveBack();
  const size_t live = freed.residentPages();
  // The giving back runs on this thread, so the blocks this thread freed
  // last go back too; the heap may keep two blocks of the size it handed
  // back in this thread's cache (at most 16 pages each).
  EXPECT_LE(afterBackground, live + 2u * 16u) << "of " << freed.pages();
}

TEST_F(AppDelegateTest, TheLifeCycleSilencesAndRestoresTheSoundAroundTheScriptsAndEndsItBeforeTheScripts) {
  m_game.write("res/m.fev", "theme = theme.wav loop\n");
  m_game.write("res/theme.wav", "sound");
  // Declared outside the inner block because the application's destructor still adds a step to it.
  std::vector<std::string> steps;
  const LaunchOptions options = smallRun(1);
  AppController controller(options);
  {
    AppDelegate application;
    ASSERT_TRUE(controller.didFinishLaunching());
    // Registered after the launch, in time for the handlers, which look the name up when they are
    // called.
    lua_register(CCLuaEngine::sharedLuaEngine()->getLuaState(), "note", scriptNote);
    ASSERT_EQ(CSound::sharedSound()->playMusic(1, "theme", "m", 100, 1, 1), 0);
    SimpleAudioEngine::sharedEngine()->playBackgroundMusic("theme.wav", true);
    // Attached once both sounds play, so the log starts with the first life-cycle event.
    s_steps = &steps;

    ASSERT_TRUE(controller.injectEvent("background"));
    controller.runMainLoop();
    // The event sound is silent before anything else happens.
    EXPECT_EQ(steps, (std::vector<std::string>{"pause music (events paused)", "script background (events paused)"}));
    const unsigned int framesInBackground = CCDirector::sharedDirector()->getTotalFrames();

    steps.clear();
    ASSERT_TRUE(controller.injectEvent("foreground"));
    controller.runMainLoop();
    EXPECT_GT(CCDirector::sharedDirector()->getTotalFrames(), framesInBackground) << "the animation started";
    // The event sound resumes with the next sound update after the script.
    EXPECT_EQ(steps, (std::vector<std::string>{"resume music (events paused)", "script foreground (events paused)"}));
    CSound::sharedSound()->update(0, 0, 0);
    EXPECT_FALSE(m_kit.categoryPaused);

    // Emptied so that the check after the block sees just what the application's destructor adds.
    steps.clear();
  }
  // Exactly one entry: the audio ends once, while the script engine is still registered.
  EXPECT_EQ(steps, std::vector<std::string>{"end audio, scripts open"});
}

TEST_F(AppDelegateTest, TheForegroundResumesOnlyMusicThatTheBackgroundPaused) {
  using Music = test::RecordingAudioEngine::Music;
  // Each case gives the music state expected in the background and after the return. The third and
  // fourth pair matter most: stopped music must not start again, and music started by the
  // background handler itself must still be silenced.
  const struct {
    const char* what;
    const char* before;      // script run before the trip
    const char* background;  // script run by the game's background handler
    Music during;
    Music after;
  } cases[] = {
      {"playing music pauses and plays again", "audio:playBackgroundMusic('theme.wav', true)", "", Music::Paused,
       Music::Playing},
      {"music the game paused stays paused",
       "audio:playBackgroundMusic('theme.wav', true); audio:pauseBackgroundMusic()", "", Music::Paused,
       Music::Paused},
      {"music the game stopped stays stopped", "audio:playBackgroundMusic('theme.wav'); audio:stopBackgroundMusic()",
       "", Music::Stopped, Music::Stopped},
      {"music the background handler starts is paused, and plays again",
       "audio:playBackgroundMusic('theme.wav', true); audio:pauseBackgroundMusic()", "audio:resumeBackgroundMusic()",
       Music::Paused, Music::Playing},
  };
  const LaunchOptions options = smallRun(1);
  AppController controller(options);
  AppDelegate application;
  ASSERT_TRUE(controller.didFinishLaunching());
  CCLuaEngine* lua = CCLuaEngine::sharedLuaEngine();
  // The cast holds because SetUp installed a StepAudioEngine, which derives from
  // RecordingAudioEngine.
  auto* audio = static_cast<test::RecordingAudioEngine*>(PlatformAudioEngine::shared());
  lua->runScriptString("audio = SimpleAudioEngine:sharedEngine()");
  const int errorsAtLaunch = lua->loggedErrorCount();  // the fixture's broken entry script
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lua->runScriptString(c.before);
    // Defined anew for each case, so the handler of the case before does not carry over; an empty
    // text gives a handler that does nothing.
    lua->runScriptString((std::string("function applicationDidEnterBackground() ") + c.background + " end").c_str());
    // The second trip starts from the state the first one left, without running c.before again. A
    // note of "paused by the background" that outlived the first return would show here as music
    // resumed wrongly.
    for (int trip = 0; trip < 2; ++trip) {
      ASSERT_TRUE(controller.injectEvent("background"));
      controller.runMainLoop();
      EXPECT_EQ(audio->music, c.during);
      ASSERT_TRUE(controller.injectEvent("foreground"));
      controller.runMainLoop();
      EXPECT_EQ(audio->music, c.after) << "trip " << trip;
    }
  }
  // A script that failed would leave the music as it was and could let a case pass by accident, so
  // no error may be added.
  EXPECT_EQ(lua->loggedErrorCount(), errorsAtLaunch);
}

TEST_F(AppDelegateTest, TheLaunchTiesTheMessengerSdkToTheFramesTheUrlOpenerAndTheGLView) {
  // No display: the URL opener only logs a web address and answers true.
  ScopedEnvironment x11("DISPLAY", nullptr);
  ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
  // Nothing opens web addresses before the launch. The same call answers true while the
  // application lives and false again after it has gone.
  EXPECT_FALSE(UrlRouter::sharedRouter()->openURL("https://example.org/page"));
  {
    const LaunchOptions options = smallRun(1);
    AppController controller(options);
    AppDelegate application;
    ASSERT_TRUE(controller.didFinishLaunching());

    // The SDK sees the window's 64 x 48 surface and not the 1024 x 768 design size of the
    // director.
    const KVSDKScreen screen = KVSDKScreen::current();
    EXPECT_EQ(screen.width, 64);
    EXPECT_EQ(screen.height, 48);
    EXPECT_EQ(screen.scale, 1);

    EXPECT_TRUE(UrlRouter::sharedRouter()->openURL("https://example.org/page"));

    bool ran = false;
    // The task writes to a local through a reference, so it has to run before this block ends; the
    // loop call below sees to that.
    MainThreadQueue::sharedQueue()->post([&ran] { ran = true; });
    controller.runMainLoop();
    EXPECT_TRUE(ran) << "a frame runs the SDK's main-thread tasks";
  }
  EXPECT_FALSE(UrlRouter::sharedRouter()->openURL("https://example.org/page"));
  // With the application gone, the width is that of a default KVSDKScreen again.
  EXPECT_EQ(KVSDKScreen::current().width, KVSDKScreen().width);
}

TEST_F(AppDelegateTest, AnInjectedClickReachesTheTouchHandlersInGLCoordinates) {
  LaunchOptions options;
  options.headless = true;
  // The press and the release come at two successive refreshes, so a single frame would not be
  // enough.
  options.frames = 3;
  options.screenshot = m_documents / "shot.png";
  AppController controller(options);
  AppDelegate application;
  ASSERT_TRUE(controller.didFinishLaunching());
  // The test owns the reference from new and gives it up with release() at the end.
  auto* recorder = new TapRecorder();
  CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
  // True makes the delegate swallow the touches it claims, so they do not go on to delegates
  // behind it.
  dispatcher->addTargetedDelegate(recorder, 0, true);

  // A left click at window pixel (100, 200): down at one refresh, up at the
  // next. The 1024 x 768 window shows the 1024 x 768 design area one to one.
  ASSERT_TRUE(controller.injectEvent("tap:100,200"));
  controller.runMainLoop();
  // Window y counts from the top and GL y from the bottom: 768 - 200 = 568.
  EXPECT_EQ(recorder->log, "began@100,568 ended@100,568");

  // Removed before the test's own release, so the dispatcher does not keep the recorder beyond the
  // test.
  dispatcher->removeDelegate(recorder);
  recorder->release();
}

}  // namespace
}  // namespace gx::test
