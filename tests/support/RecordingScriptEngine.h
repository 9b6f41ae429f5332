#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CCScriptEngineProtocol.h"

namespace gx::test {

/// One call the engine received, with its arguments. Unused fields stay at
/// their defaults.
struct ScriptCall {
  std::string operation;      // "fireNodeEvent", "releaseScriptHandler", ...
  const void* object = nullptr;  // node, item, action, layer or released object
  int event = -1;             // node event code or event type
  int handler = 0;            // handler id
  float elapsed = 0;          // fireScheduleEvent's seconds
  std::string name = "";      // fireNotificationEvent's notification name, callScriptGlobal's global
  const void* node = nullptr;  // fireCallFuncEvent's target node
};

/// A script engine for tests: records every call, in order, and lets a test
/// act from inside a call (through `onCall`) as a script handler would.
class RecordingScriptEngine : public CCScriptEngineProtocol {
 public:
  /// Installs a new recording engine in the script-engine manager (which
  /// then owns it) and returns it.
  static RecordingScriptEngine* install();

  ~RecordingScriptEngine() override;

  std::vector<ScriptCall> calls;
  /// The statements given to runScriptString, in order.
  std::vector<std::string> statements;
  /// Called after each call is recorded.
  std::function<void(const ScriptCall&)> onCall;
  /// Set to true by the destructor when not null.
  bool* destroyedFlag = nullptr;
  int language = 1;
  /// Ids handed out by duplicateScriptHandler, one after another.
  int duplicateIds = 1000;

  /// Scene releases told (`sceneReleased`), and `collectGarbage` calls since
  /// the last of them; neither is recorded in `calls`.
  int releasedScenes = 0;
  int collections = 0;
  /// `collectGarbage` answers true at this call after a release.
  int collectionsNeeded = 1;
  /// The budget of the last `collectGarbage` call.
  float collectionSeconds = 0;
  bool collectionAtOnce = false;

  /// The recorded calls of one operation.
  std::vector<ScriptCall> callsOf(const std::string& operation) const;

  int getScriptLanguage() override { return language; }
  int releaseScriptObject(CCObject* object) override;
  void releaseScriptHandler(int handler) override;
  /// Records the call (with the duplicated handler) and answers the next
  /// id of `duplicateIds`, or 0 for handler 0.
  int duplicateScriptHandler(int handler) override;
  int runScriptString(const char* source) override;
  int runScriptBuffer(const char* bytes, size_t length, const char* chunkName) override;
  int runScriptFile(const char* path) override;
  int callScriptGlobal(const char* name) override;
  int fireNodeEvent(CCNode* node, int eventType) override;
  int fireMenuItemEvent(CCMenuItem* item) override;
  int fireNotificationEvent(CCNotificationCenter* center, const char* name) override;
  int fireCallFuncEvent(CCCallFunc* action, CCNode* target) override;
  int fireScheduleEvent(int handler, float elapsed, CCNode* node) override;
  int fireLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) override;
  int fireLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) override;
  int fireLayerKeypadEvent(CCLayer* layer, int eventType) override;
  int fireAccelerometerEvent(CCLayer* layer, CCAcceleration* acceleration) override;
  bool raiseScriptAssert(bool condition, const char* message) override;
  void addScriptSearchPath(const char* path) override;
  void sceneReleased() override;
  bool collectGarbage(float seconds, bool atOnce) override;

 private:
  int record(ScriptCall call);
};

}  // namespace gx::test
