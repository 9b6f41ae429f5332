#pragma once

#include <cstddef>

namespace gx {

class CCObject;
class CCNode;
class CCMenuItem;
class CCNotificationCenter;
class CCCallFunc;
class CCLayer;
class CCSet;
class CCTouch;
struct CCAcceleration;

/// Node event codes handed to `CCScriptEngineProtocol::fireNodeEvent`.
enum {
  kCCNodeOnEnter = 0,
  kCCNodeOnExit = 1,
  kCCNodeOnEnterTransitionDidFinish = 2,
  kCCNodeOnExitTransitionDidStart = 3,
  kCCNodeOnCleanup = 4,
  kCCScrollDidScroll = 5,
  kCCScrollDidScale = 6,
};

/// The script world as native code sees it. Native code never holds script
/// functions: it names them by handler id (a positive integer; 0 means none)
/// and asks the one installed engine (`CCScriptEngineManager`) to run
/// scripts, forget objects and handler ids, and deliver engine events.
/// Callers pass their own event types through unchanged.
class CCScriptEngineProtocol {
 public:
  virtual ~CCScriptEngineProtocol() {}

  /// The engine's language code (1 for Lua).
  virtual int getScriptLanguage() = 0;
  /// Called while `object` is being destroyed: the script side forgets it.
  /// The result is ignored by callers.
  virtual int releaseScriptObject(CCObject* object) = 0;
  /// Forgets the script function named by `handler`.
  virtual void releaseScriptHandler(int handler) = 0;
  /// Stores the script function named by `handler` again under a new handler
  /// id and returns that id (0 when `handler` names no function), so that a
  /// copy of the holder can release its own id.
  virtual int duplicateScriptHandler(int handler) = 0;

  /// Runs script source; 0 on success, anything else is a failure.
  virtual int runScriptString(const char* source) = 0;
  /// Runs `length` bytes as one chunk named `chunkName`; 0 on success.
  virtual int runScriptBuffer(const char* bytes, size_t length, const char* chunkName) = 0;
  /// Runs the script file at `path` (a full path); 0 on success.
  virtual int runScriptFile(const char* path) = 0;
  /// Calls the global script function `name`; its integer result, 0 when none.
  virtual int callScriptGlobal(const char* name) = 0;

  /// A node event (`kCCNodeOnEnter`...) for the node's script handler.
  virtual int fireNodeEvent(CCNode* node, int eventType) = 0;
  virtual int fireMenuItemEvent(CCMenuItem* item) = 0;
  virtual int fireNotificationEvent(CCNotificationCenter* center, const char* name) = 0;
  /// A call-func action fired on `target` (may be null).
  virtual int fireCallFuncEvent(CCCallFunc* action, CCNode* target) = 0;
  /// Calls the schedule handler with the elapsed seconds.
  virtual int fireScheduleEvent(int handler, float elapsed, CCNode* node) = 0;
  virtual int fireLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) = 0;
  /// For a began event a non-zero result claims the touch.
  virtual int fireLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) = 0;
  virtual int fireLayerKeypadEvent(CCLayer* layer, int eventType) = 0;
  virtual int fireAccelerometerEvent(CCLayer* layer, CCAcceleration* acceleration) = 0;

  /// Reports a failed assertion to scripts: false when no script call is
  /// running; otherwise true, and the script call that reached this native
  /// code ends with a script error carrying `message` once control returns
  /// to it (native frames are never unwound).
  virtual bool raiseScriptAssert(bool condition, const char* message) = 0;
  /// Appends a folder to the script module search path.
  virtual void addScriptSearchPath(const char* path) = 0;

  /// A scene was released: what it held on the script side is garbage
  /// that the following `collectGarbage` calls collect.
  virtual void sceneReleased() = 0;
  /// Collects released scenes' garbage (nothing when none is left to
  /// collect): for about `seconds` of the wall clock or, when `atOnce`, all
  /// of it in this call, so that runs on a stepped frame clock repeat. True
  /// when the garbage of one or more released scenes has just been wholly
  /// collected.
  virtual bool collectGarbage(float seconds, bool atOnce) = 0;
};

}  // namespace gx
