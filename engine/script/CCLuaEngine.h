#pragma once

#include <deque>

#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/script/CCScriptValue.h"

struct lua_State;

namespace gx {

/// The Lua script engine: owns the single Lua state (standard libraries, the
/// engine script module, the reference tables), runs script text and files,
/// and is the only way native code calls into scripts. Every event reaches a
/// script function by handler id, with the script global "__G__TRACKBACK__"
/// as error handler when the game defines one; every other script error is
/// logged with its place and traceback.
///
/// Every operation leaves the Lua stack exactly as it found it, so events
/// may fire while a bound call or a coroutine is running. Main thread only.
class CCLuaEngine : public CCScriptEngineProtocol {
 public:
  /// The single engine, created with a new Lua state on first use.
  static CCLuaEngine* sharedLuaEngine();

  /// Closes the Lua state; forgets the single engine when this is it.
  ~CCLuaEngine() override;

  /// Creates the state: standard libraries (their ways to install a
  /// finalizer protected, see ScriptFinalizers.h), the engine script module,
  /// then the reference tables. Returns true. Lua's memory comes from the
  /// process heap; a Lua runtime that takes no allocator gives a state with
  /// its own (one log line). When no state can be made at all, one log line
  /// and the process ends with status 4; an error that reaches no protected
  /// call ends it the same way, after the line "GX: unprotected script
  /// error: ".
  bool initLuaState();
  lua_State* getLuaState() const { return m_state; }
  /// Closes the Lua state ahead of the engine's end: the finalizers left run
  /// (an error of theirs is logged and counted as any other), and the engine
  /// runs no script after. Nothing for a state already closed.
  void closeState();

  /// 1, the Lua language code.
  int getScriptLanguage() override;
  /// The script side forgets the object; its script value is emptied.
  int releaseScriptObject(CCObject* object) override;
  void releaseScriptHandler(int handler) override;
  int duplicateScriptHandler(int handler) override;

  /// 0 on success. A load or run error gives 1 and is logged as one
  /// "GX: script error: " block: the message with its file and line and,
  /// for a run error, the stack traceback ("__G__TRACKBACK__" is not
  /// called). The string and buffer forms run a full garbage collection
  /// afterwards (protected, as collectGarbage's steps are; none while the
  /// game has stopped its collector).
  int runScriptString(const char* source) override;
  int runScriptBuffer(const char* bytes, size_t length, const char* chunkName) override;
  /// Source text or LuaJIT bytecode; the chunk is named after the path.
  int runScriptFile(const char* path) override;
  /// The global's result as an integer (truncated), 0 when it is not a
  /// function, fails (logged as a run error is) or returns no number.
  int callScriptGlobal(const char* name) override;

  // Each event operation answers the handler's result as callScriptHandler
  // does, and 0 without calling anything when there is no handler.

  /// Calls the node's script handler with a table whose field `name` is
  /// "enter" (event 0), "exit" (1), "scrolldidscroll" (5), "scrolldidscale"
  /// (6), "scrolldidscrollend" (7) or "scrolldidtouchend" (8); other events
  /// are not sent.
  int fireNodeEvent(CCNode* node, int eventType) override;
  /// Calls the handler with the elapsed seconds.
  int fireScheduleEvent(int handler, float elapsed, CCNode* node) override;
  /// Calls the centre's script observer with the notification name.
  int fireNotificationEvent(CCNotificationCenter* center, const char* name) override;
  // The item's tap handler gets the item's tag; its integer answer, or 0
  // without a handler.
  int fireMenuItemEvent(CCMenuItem* item) override;
  /// Calls the action's script handler with the target node (pushed by
  /// reference id as "CCNode"), or nil for no node.
  int fireCallFuncEvent(CCCallFunc* action, CCNode* target) override;
  /// The layer's script touch handler, as callTouchesHandler.
  int fireLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) override;
  /// The layer's script touch handler, as callTouchHandler.
  int fireLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) override;
  /// The layer's script keypad handler with the event type.
  int fireLayerKeypadEvent(CCLayer* layer, int eventType) override;
  /// The layer's script accelerometer handler, as callAccelerometerHandler.
  int fireAccelerometerEvent(CCLayer* layer, CCAcceleration* acceleration) override;

  /// False when no script call of this engine is running. Otherwise the
  /// assertion "ASSERT FAILED ON LUA EXECUTE: <message>" ("unknown" for a
  /// null message) is recorded and true returned: the binding through which
  /// the script reached native code raises it as a script error, on the
  /// state that runs that script, as soon as the native returns.
  bool raiseScriptAssert(bool condition, const char* message) override;
  /// How many "GX: script error: " blocks this engine has logged: failed
  /// scripts and handlers alike. Errors the game's "__G__TRACKBACK__" takes
  /// are its own and not counted.
  int loggedErrorCount() const { return m_loggedErrors; }

  /// Appends "<path>/?.lua" to `package.path`.
  void addScriptSearchPath(const char* path) override;

  /// What a released scene held is collected once three collection cycles
  /// have ended after the release: the cycle under way may have marked it
  /// before it became garbage; the next finds its objects unreachable and
  /// runs their finalizers (every engine type has one), which keeps them
  /// and their field tables through that cycle; the third frees them.
  void sceneReleased() override;
  /// Incremental collection steps (LuaJIT's `lua_gc` step of its default
  /// size) until the cycles the oldest pending release asked for have ended,
  /// or until `seconds` have passed (one step at least while a release is
  /// pending). A step traverses a whole table at once, so one step may
  /// outlast `seconds`: a game keeping a table of 4,000,000 entries has
  /// steps of some 10 to 20 ms. When `atOnce`, two full collections instead,
  /// whatever they take: the first ends the cycle under way and runs one
  /// that finds every pending release's objects unreachable and runs their
  /// finalizers, the second frees what those let go. How far steps get
  /// depends on the order in which the collector meets objects, which
  /// differs between runs; full collections end at the same call in every
  /// run.
  ///
  /// Each step or collection runs protected, under the engine's traceback handler: an
  /// error a finalizer raises is logged and counted as a script error, and
  /// collection goes on. A game that stopped its collector
  /// (`collectgarbage("stop")`) keeps it stopped: no step runs, every pending
  /// release counts as collected at once (true), and the garbage stays
  /// until the game collects it or restarts its collector.
  bool collectGarbage(float seconds, bool atOnce) override;
  /// Two full collections (the first runs the finalizers, the second frees
  /// what they let go), protected as collectGarbage's steps are; none while
  /// the game has stopped its collector. For measuring what scripts hold.
  void collectAllGarbage();

  /// Calls a layer's touch handler for one touch with the event type (touch
  /// phase) and the touch's location in GL coordinates: (type, x, y). For a
  /// began, a non-zero answer claims the touch.
  int callTouchHandler(int handler, int eventType, CCTouch* touch);
  /// Calls a layer's multi-touch handler with the event type and a table of
  /// the touches' GL locations {x1, y1, x2, y2, ...}, in the set's order.
  int callTouchesHandler(int handler, int eventType, CCSet* touches);
  /// Calls a layer's accelerometer handler with the sample's x, y, z and
  /// timestamp.
  int callAccelerometerHandler(int handler, const CCAcceleration* acceleration);

  /// Calls the function of `handler` with the `argumentCount` values the
  /// caller pushed (popped in every case). The result as an integer: a
  /// number truncated, a boolean as 0 or 1, anything else 0; 0 also when the
  /// handler is gone or the call fails. An error goes to the script global
  /// "__G__TRACKBACK__" when it is a function, and is logged as a run error
  /// of runScriptString is when it is not.
  int callScriptHandler(int handler, int argumentCount);
  /// Pushes the function of `handler` and returns true; pushes nothing and
  /// returns false when no function is stored under it.
  bool pushScriptHandler(int handler);
  /// Pushes one value: numbers, booleans, strings, tables, or an object by
  /// reference id under its type name.
  void pushScriptValue(const CCScriptValue& value);
  /// A new table with every entry (raw set), in key order.
  void pushScriptValueDict(const CCScriptValueDict& dict);
  /// A new table with the values at 1, 2, 3, ...
  void pushScriptValueArray(const CCScriptValueArray& array);

 private:
  CCLuaEngine() = default;

  /// Loads a chunk with `load` and runs it; see runScriptString.
  template <class Load>
  int runChunk(Load load, bool collect);
  void leaveScriptCall();
  /// Logs the error text on top of the stack and counts it.
  void logError();
  /// The runner of the finalizers scripts install, runner(finalizer, value):
  /// calls finalizer(value) under the engine's traceback handler; an error
  /// is logged and counted, and never raised. Upvalue: the engine.
  static int runFinalizer(lua_State* L);
  /// Pushes the message handler a script handler's call runs under: the
  /// game's "__G__TRACKBACK__" when it is a function (returns true), else
  /// luaErrorWithTraceback (returns false). Neither push allocates in the
  /// state.
  bool pushErrorHandler();
  /// Pushes luaErrorWithTraceback.
  void pushEngineErrorHandler();
  /// collectGarbage's two ways: steps for `seconds`, or full collections.
  void collectFor(float seconds);
  void collectAtOnce();
  /// False when the game has stopped the collector.
  bool collectorRunning() const;
  /// One lua_gc request (LUA_GCSTEP or LUA_GCCOLLECT) under the engine's
  /// error handler; an error is logged and counted. True when a step ended a
  /// collection cycle.
  bool runCollectorProtected(int what);

  lua_State* m_state = nullptr;
  // Registry references made once per state: the function
  // luaErrorWithTraceback (a pushed C function is a new closure each time)
  // and the string "__G__TRACKBACK__" (anchored, so a lookup never makes it
  // anew after a collection).
  int m_engineErrorHandlerRef = 0;
  int m_tracebackNameRef = 0;
  // The function that runs one collector request, protected.
  int m_collectorRef = 0;
  int m_callDepth = 0;
  // Collection cycles ended in collectGarbage, and for each pending scene
  // release, oldest first, the count at which its garbage is collected.
  long m_cyclesEnded = 0;
  std::deque<long> m_collectedAt;
  int m_loggedErrors = 0;
};

}  // namespace gx
