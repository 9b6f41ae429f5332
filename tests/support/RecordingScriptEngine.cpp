/*
 * Runs no script but notes what the program asks of a script engine, for tests. Script calls go
 * through record, which stores each one and then lets the test's onCall act, so a test can check
 * the order afterwards or step in midway. sceneReleased and collectGarbage bypass that log and
 * work on public counters instead.
 */
#include "support/RecordingScriptEngine.h"

#include "engine/actions/CCCallFunc.h"
#include "engine/core/CCScriptEngineManager.h"

namespace gx::test {

RecordingScriptEngine* RecordingScriptEngine::install() {
  auto* engine = new RecordingScriptEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  return engine;
}

RecordingScriptEngine::~RecordingScriptEngine() {
  if (destroyedFlag) {
    *destroyedFlag = true;
  }
}

std::vector<ScriptCall> RecordingScriptEngine::callsOf(const std::string& operation) const {
  std::vector<ScriptCall> result;
  for (const ScriptCall& call : calls) {
    if (call.operation == operation) {
      result.push_back(call);
    }
  }
  return result;
}

// The call is stored before onCall runs, so the callback already finds it in the list. onCall gets
// the parameter, not the stored element: a callback that causes another call can make the vector
// grow and move its elements.
int RecordingScriptEngine::record(ScriptCall call) {
  calls.push_back(call);
  if (onCall) {
    onCall(call);
  }
  return 0;
}

int RecordingScriptEngine::releaseScriptObject(CCObject* object) {
  return record({"releaseScriptObject", object});
}
void RecordingScriptEngine::releaseScriptHandler(int handler) {
  record({"releaseScriptHandler", nullptr, -1, handler});
}
int RecordingScriptEngine::runScriptString(const char* source) {
  // Stored before record, so onCall already finds the statement; null is kept as an empty string.
  statements.push_back(source != nullptr ? source : "");
  return record({"runScriptString"});
}
int RecordingScriptEngine::duplicateScriptHandler(int handler) {
  record({"duplicateScriptHandler", nullptr, -1, handler});
  // From the default start, handlers 7, 0 and 9 get 1000, 0 and 1001: handler 0 uses up no id.
  return handler ? duplicateIds++ : 0;
}
int RecordingScriptEngine::runScriptBuffer(const char*, size_t, const char*) {
  return record({"runScriptBuffer"});
}
int RecordingScriptEngine::runScriptFile(const char*) { return record({"runScriptFile"}); }
int RecordingScriptEngine::callScriptGlobal(const char* name) {
  ScriptCall call{"callScriptGlobal"};
  call.name = name != nullptr ? name : "";
  return record(call);
}
int RecordingScriptEngine::fireNodeEvent(CCNode* node, int eventType) {
  return record({"fireNodeEvent", node, eventType});
}
int RecordingScriptEngine::fireMenuItemEvent(CCMenuItem* item) {
  return record({"fireMenuItemEvent", item});
}
int RecordingScriptEngine::fireNotificationEvent(CCNotificationCenter* center, const char* name) {
  return record({"fireNotificationEvent", center, -1, 0, 0, name ? name : ""});
}
int RecordingScriptEngine::fireCallFuncEvent(CCCallFunc* action, CCNode* target) {
  return record({"fireCallFuncEvent", action, -1, action->getScriptHandler(), 0, "", target});
}
int RecordingScriptEngine::fireScheduleEvent(int handler, float elapsed, CCNode* node) {
  return record({"fireScheduleEvent", node, -1, handler, elapsed});
}
int RecordingScriptEngine::fireLayerTouchesEvent(CCLayer* layer, int eventType, CCSet*) {
  return record({"fireLayerTouchesEvent", layer, eventType});
}
int RecordingScriptEngine::fireLayerTouchEvent(CCLayer* layer, int eventType, CCTouch*) {
  return record({"fireLayerTouchEvent", layer, eventType});
}
int RecordingScriptEngine::fireLayerKeypadEvent(CCLayer* layer, int eventType) {
  return record({"fireLayerKeypadEvent", layer, eventType});
}
int RecordingScriptEngine::fireAccelerometerEvent(CCLayer* layer, CCAcceleration*) {
  return record({"fireAccelerometerEvent", layer});
}
bool RecordingScriptEngine::raiseScriptAssert(bool, const char*) {
  record({"raiseScriptAssert"});
  return false;
}
void RecordingScriptEngine::addScriptSearchPath(const char*) { record({"addScriptSearchPath"}); }

void RecordingScriptEngine::sceneReleased() {
  ++releasedScenes;
  // The count starts again, so earlier collections don't bring the next true answer nearer.
  collections = 0;
}
bool RecordingScriptEngine::collectGarbage(float seconds, bool atOnce) {
  collectionSeconds = seconds;
  collectionAtOnce = atOnce;
  // Before the first release && stops early and nothing is counted. With collectionsNeeded 3, the
  // calls after a release answer false, false, true, then false again, since the count must match
  // exactly.
  return releasedScenes > 0 && ++collections == collectionsNeeded;
}

}  // namespace gx::test
