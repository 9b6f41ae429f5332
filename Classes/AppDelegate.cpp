/*
 * Carries the application's life cycle into the engine, the sound and the Lua scripts. Launch
 * configures the director and the script engine, then runs the entry scripts through the script
 * engine, which therefore needs its native modules and search paths beforehand. The background and
 * foreground handlers work as a pair, sharing one flag that tells music paused here from music the
 * game had already paused. At the end of a run, closing the scripts lets the running scene exit
 * before the Lua state goes.
 */
#include "Classes/AppDelegate.h"

#include <utility>

#include "Classes/GameFolder.h"
#include "Classes/LuaModuleRegistry.h"
#include "Classes/devices/SdkControllerDelegate.h"
#include "Classes/devices/WebViewLayer.h"
#include "Classes/sound/AppAudio.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/ContainerKeyFile.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {

namespace {

constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 768;

}  // namespace

AppDelegate::~AppDelegate() {
  endAudio();
  CCScriptEngineManager::purgeSharedManager();
}

bool AppDelegate::applicationDidFinishLaunching() {
  CCDirector* director = CCDirector::sharedDirector();
  director->setOpenGLView(CCEGLView::sharedEGLView());
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);
  director->setDepthTest(false);
  director->setProjection(kCCDirectorProjection2D);

  CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
  fileUtils->setPopupNotify(false);

  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);

  CCTexture2D::setPVRImagesHavePremultipliedAlpha(true);
  // The key of enciphered texture containers is configuration, never code.
  loadContainerKeyFromEnvironment();

  // The native modules must be registered before the entry scripts below run, since those scripts
  // may use them as they load.
  if (engine->getLuaState()) openNativeLuaModules(engine->getLuaState());

  // No border scales by the larger of the two ratios, so the view is filled and the other axis is
  // cropped. A 1280 x 720 view gives 1.25 and 0.9375: the scale is 1.25, and 576 of the 768 design
  // units show vertically.
  CCEGLView::sharedEGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, kResolutionNoBorder);

  const std::string writable = fileUtils->getWriteableDataPath();
  // The folder name is appended without a separator, so the writable path has to end in a slash.
  engine->addScriptSearchPath((writable + kDownloadedScripts).c_str());
  // Resolved before the search paths change, so it names the bundle's folder.
  engine->addScriptSearchPath(fileUtils->fullPathForFilename("script").c_str());
  fileUtils->setSearchPaths(gameSearchPaths(writable));

  installInnerWebPage();
  runScriptByName(kPreloadScript);
  runScriptByName(kMainScript);
  runScriptByName(kReleaseScript);
  if (!director->getTopScene()) {
    CCLog("no scene is running after the entry scripts, so the screen stays black: build a scene in %s and "
          "call CCDirector:sharedDirector():runWithScene(scene)",
          kMainScript);
  }
  SdkControllerDelegate::sharedSdkControllerDelegate()->initSdk();
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  pauseSoundForBackground();
  CCDirector::sharedDirector()->stopAnimation();
  SimpleAudioEngine* audio = SimpleAudioEngine::sharedEngine();
  // Read before the pause, so the flag records whether music was playing when the background came.
  m_musicPausedByBackground = audio->isBackgroundMusicPlaying();
  audio->pauseBackgroundMusic();
  CCLuaEngine::sharedLuaEngine()->callScriptGlobal("applicationDidEnterBackground");
  // The script's handler may have started music again.
  if (audio->isBackgroundMusicPlaying()) {
    // Set even when nothing played before the handler, so music the handler started resumes in the
    // foreground too.
    m_musicPausedByBackground = true;
    audio->pauseBackgroundMusic();
  }
}

void AppDelegate::applicationWillEnterForeground() {
  CCDirector::sharedDirector()->startAnimation();
  // Music the game paused itself stays paused.
  if (std::exchange(m_musicPausedByBackground, false)) {
    SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
  }
  resumeSoundForForeground();
  CCLuaEngine::sharedLuaEngine()->callScriptGlobal("applicationWillEnterForeground");
}

int AppDelegate::scriptErrorCount() const {
  auto* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
  // Zero also stands for no Lua engine being installed.
  return engine ? engine->loggedErrorCount() : 0;
}

void AppDelegate::closeScripts() {
  auto* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
  if (!engine) return;
  // The running scene hears its exit while its handlers can still run (a
  // game pairs a retain in "enter" with a release in "exit"); the
  // director's end later finds it exited.
  if (CCDirector::hasSharedDirector()) {
    if (CCScene* scene = CCDirector::sharedDirector()->getRunningScene()) {
      scene->onExitTransitionDidStart();
      scene->onExit();
    }
  }
  engine->closeState();
}

void AppDelegate::runScriptByName(const std::string& name) {
  CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
  const std::string path = fileUtils->fullPathForFilename(name);
  // Only an absolute path to an existing file counts as found; a lookup that returns a relative
  // name does not.
  const bool found = !path.empty() && path[0] == '/' && DeviceFolders::fileExists(path);
  // A missing main script still goes to the engine, so its failure is recorded, while a missing
  // optional script leaves no trace.
  if (!found && name != kMainScript) return;
  CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  // The flag is set and not cleared here, so a later script that succeeds does not hide an earlier
  // failure.
  if (engine && engine->runScriptFile(path.c_str()) != 0) m_entryScriptFailed = true;
}

}  // namespace gx
