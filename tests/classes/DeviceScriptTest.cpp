// The five device-service script units from Lua: lua/devices.lua runs in a
// real engine state with the native modules opened, on the stand-ins, over a
// running scene drawn offscreen. The runner gives the script frame(),
// advance(ms), setFix(lat, lon), feedError(), channel(what, arg),
// writeFile(name, bytes) and writable().
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "Classes/AppController.h"
#include "Classes/LuaModuleRegistry.h"
#include "DeviceServicesTest.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/RootViewController.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/FakeStoreChannelSdk.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/SettingsLocationProvider.h"
#include "engine/script/CCLuaEngine.h"
#include "support/GLTestContext.h"
#include "support/LuaTestFiles.h"
#include "support/ManualClock.h"
#include "support/PngFixtures.h"
#include "support/TestGLView.h"

namespace gx {
namespace {

// Points at the running fixture's `now`, since a plain Lua C function cannot reach the fixture.
// SetUp sets it and TearDown nulls it, so advance() works only between the two.
int64_t* s_now = nullptr;

// frame(): one frame of the scheduler and the main-thread queue.
int runFrameFromLua(lua_State*) {
  // The scheduler runs first, so a task that a scheduled callback queues is already waiting when
  // the queue runs in the same frame. The wall clock does not move here; the script calls
  // advance() for that.
  CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
  MainThreadQueue::sharedQueue()->runPending();
  return 0;
}

// advance(ms): the cast drops the fraction, so advance(1.9) moves the clock by 1 ms. An argument
// that is no number raises a Lua error.
int advanceClock(lua_State* L) {
  *s_now += static_cast<int64_t>(luaL_checknumber(L, 1));
  return 0;
}

int setFix(lua_State* L) {
  DeviceServiceSettings::shared().latitude = luaL_checknumber(L, 1);
  DeviceServiceSettings::shared().longitude = luaL_checknumber(L, 2);
  return 0;
}

int feedError(lua_State*) {
  SettingsLocationProvider::Answer answer;
  answer.code = LocationProvider::kErrorDenied;
  answer.reason = "denied";
  SettingsLocationProvider::feed(answer);
  return 0;
}

// channel(what, arg): the channel's own screens ("login", token), ("logoff"),
// ("page", code), ("webpage", code); ("calls") gives the calls made, joined.
int driveChannel(lua_State* L) {
  // A word that matches none of the cases does nothing and gives Lua no result. "login", "page"
  // and "webpage" need a second argument, or the check raises a Lua error.
  const std::string what = luaL_checkstring(L, 1);
  FakeStoreChannelSdk* sdk = FakeStoreChannelSdk::instance();
  if (what == "login") sdk->completeLogin(luaL_checkstring(L, 2));
  if (what == "logoff") sdk->logOff();
  if (what == "page") sdk->closePage(static_cast<int>(luaL_checknumber(L, 2)));
  if (what == "webpage") sdk->closeWebPage(static_cast<int>(luaL_checknumber(L, 2)));
  if (what == "calls") {
    std::string joined;
    // Each call ends with a semicolon, the last one too: calls a and b give "a;b;", and no calls
    // give an empty string.
    for (const std::string& call : sdk->calls()) joined += call + ";";
    lua_pushstring(L, joined.c_str());
    return 1;
  }
  return 0;
}

// Adds to the device-service fixture what a script needs: a running scene, a root view controller
// and the Lua state with the runner's functions.
class DeviceScriptTest : public test::DeviceServicesTest {
 protected:
  void SetUp() override {
    // Must come first: the base resets the settings and the notification receiver, which would
    // undo the photo file and the receiver set below.
    DeviceServicesTest::SetUp();
    s_now = &now;
    // A failure here leaves SetUp at once; gtest then skips the test body but still runs TearDown.
    ASSERT_NE(test::sharedGLContext(), nullptr);
    kmGLFreeAll();
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(1);
    director->setOpenGLView(&view);
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 128, 0, 255)));
    director->runWithScene(scene);
    // The clock stands still unless moved, so it is stepped by one frame before the loop that
    // draws the scene.
    clock.advanceSeconds(1.0 / 60);
    director->mainLoop();
    RootViewController::setKeyWindowRootViewController(&root);
    FileNotificationScheduler::instance()->setReceiver(AppController::didReceiveLocalNotification);
    FileNotificationScheduler::attach(director->getScheduler());
    // A plain grey 200 x 150 picture, three bytes a pixel (90,000 bytes), which becomes the photo
    // library's file.
    const std::vector<unsigned char> pixels(200 * 150 * 3, 77);
    const std::vector<unsigned char> png = test::encodePng(PNG_FORMAT_RGB, pixels, 200, 150);
    DeviceServiceSettings::shared().photoLibraryFile = folder.write("library.png", std::string(png.begin(), png.end()));

    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    L = engine->getLuaState();
    openNativeLuaModules(L);
    lua_register(L, "frame", runFrameFromLua);
    lua_register(L, "advance", advanceClock);
    lua_register(L, "setFix", setFix);
    lua_register(L, "feedError", feedError);
    lua_register(L, "channel", driveChannel);
    // The same path the base SetUp gave DeviceFolders, so the script can find there what the
    // services write.
    lua_pushstring(L, (folder / "Documents").c_str());
    lua_setglobal(L, "DOCUMENTS");
  }
  void TearDown() override {
    FileNotificationScheduler::detach(CCDirector::sharedDirector()->getScheduler());
    // `root` is a member and dies with the fixture, so the key window must let go of it before
    // then.
    RootViewController::setKeyWindowRootViewController(nullptr);
    root.SetPicker(nullptr);
    root.SetPopover(nullptr);
    CCScriptEngineManager::purgeSharedManager();
    CCFileUtils::purgeSharedFileUtils();
    DeviceServicesTest::TearDown();
    kmGLFreeAll();
    s_now = nullptr;
  }

  // Belongs to the shared Lua engine; the fixture only borrows it and never closes it.
  lua_State* L = nullptr;
  RootViewController root;
  test::ManualClock clock;
  test::TestGLView view{64, 48};
};

TEST_F(DeviceScriptTest, ScriptsUseEveryDeviceService) {
  // The script reports success by its result: anything but "done" fails the test, and gtest prints
  // what came instead.
  EXPECT_EQ(test::runLuaFile(L, std::string(GX_CLASSES_LUA_DIR) + "/devices.lua"), "done");
}

}  // namespace
}  // namespace gx
