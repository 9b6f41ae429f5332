#include "support/CleanStart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/ccCalendarClock.h"
#include "engine/platform/ccFrameClock.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/DeviceInfo.h"
#include "engine/platform/linux/WallClock.h"
#include "engine/rendering/CCDrawingPrimitives.h"
#include "engine/rendering/CCTexture2D.h"
#include "support/GLTestContext.h"

extern char** environ;

namespace gx::test {

namespace {

struct StartingProcess {
  bool remembered = false;
  std::map<std::string, std::string> environment;
  std::string folder;
  CCTexture2DPixelFormat pixelFormat = kCCTexture2DPixelFormat_Default;
  unsigned int menuFontSize = 0;
  std::string menuFontName;
};

StartingProcess& starting() {
  static StartingProcess process;
  return process;
}

std::vector<std::function<void()>>& steps() {
  static std::vector<std::function<void()>> added;
  return added;
}

std::map<std::string, std::string> currentEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return variables;
}

void restoreEnvironment(const std::map<std::string, std::string>& wanted) {
  // Names are copied first: unsetenv rewrites environ.
  for (const auto& [name, value] : currentEnvironment()) {
    if (wanted.count(name) == 0) unsetenv(name.c_str());
  }
  for (const auto& [name, value] : wanted) {
    const char* now = std::getenv(name.c_str());
    if (now == nullptr || value != now) setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace

void rememberStartingProcess() {
  StartingProcess& process = starting();
  process.environment = currentEnvironment();
  char folder[4096];
  process.folder = getcwd(folder, sizeof(folder)) != nullptr ? folder : "";
  process.pixelFormat = CCTexture2D::defaultAlphaPixelFormat();
  process.menuFontSize = CCMenuItemFont::fontSize();
  process.menuFontName = CCMenuItemFont::fontName();
  process.remembered = true;
}

bool addCleanStartStep(std::function<void()> step) {
  steps().push_back(std::move(step));
  return true;
}

void cleanStart() {
  for (const std::function<void()>& step : steps()) step();
  CCScriptEngineManager::purgeSharedManager();

  // As the application ends it: the next loop purges the director. Its view
  // (if any) is ended, not deleted: tests give the director views they own,
  // as members or on the stack.
  CCDirector* director = CCDirector::sharedDirector();
  director->end();
  director->mainLoop();
  // The shared GL view takes its frame size from the platform view when it
  // is made: one a test made without a platform view (a script may ask for
  // it) would keep a frame of 0 x 0 for the next test.
  CCEGLView::purgeSharedEGLView();
  extension::CCArmatureDataManager::purgeArmatureSystem();

  DeviceInfo::resetSettings();
  DeviceFolders::setBundleDirectory("");
  DeviceFolders::setDocumentsDirectory("");
  DeviceFolders::setCachesDirectory("");
  WallClock::setSource(nullptr);
  ccSetTimeSource(nullptr);
  ccSetCalendarSource(nullptr);
  CCTexture2D::setPVRImagesHavePremultipliedAlpha(false);
  ccDrawColor4F(1, 1, 1, 1);

  const StartingProcess& process = starting();
  if (process.remembered) {
    CCTexture2D::setDefaultAlphaPixelFormat(process.pixelFormat);
    CCMenuItemFont::setFontSize(process.menuFontSize);
    CCMenuItemFont::setFontName(process.menuFontName.c_str());
    restoreEnvironment(process.environment);
    if (!process.folder.empty() && chdir(process.folder.c_str()) != 0) {
      ADD_FAILURE() << "cannot return to the starting folder " << process.folder;
    }
  }
  resetGLState();
}

}  // namespace gx::test
