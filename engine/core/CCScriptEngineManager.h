#pragma once

namespace gx {

class CCScriptEngineProtocol;

/// Holds the one installed script engine. Native callers read the engine
/// afresh each time they need it and do nothing when none is installed.
class CCScriptEngineManager {
 public:
  /// The single manager, created empty on first use.
  static CCScriptEngineManager* sharedManager();
  /// Deletes the installed engine (when any) and the manager; the next
  /// `sharedManager` makes a new, empty one.
  static void purgeSharedManager();

  /// The installed engine, or null.
  CCScriptEngineProtocol* getScriptEngine() { return m_scriptEngine; }
  /// Installs `engine`, deleting the engine installed before. Installing
  /// the engine that is already installed changes nothing.
  void setScriptEngine(CCScriptEngineProtocol* engine);
  ~CCScriptEngineManager();

 private:
  CCScriptEngineManager() = default;
  void deleteScriptEngine();

  CCScriptEngineProtocol* m_scriptEngine = nullptr;
};

}  // namespace gx
