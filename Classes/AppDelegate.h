#pragma once

#include <string>

#include "engine/platform/CCApplication.h"

namespace gx {

/// The game's application delegate: configures the engine in its fixed
/// order, installs the Lua engine with the native modules, sets the search
/// paths with the writable copies first, runs the three entry scripts, and
/// carries the life cycle into the frame loop and the scripts.
class AppDelegate : public CCApplication {
 public:
  AppDelegate() = default;
  /// Ends the audio, then closes the script engine (its Lua state); the
  /// application object goes.
  ~AppDelegate() override;

  /// In this order: the director takes the shared GL view (no statistics,
  /// 1/60 s, no depth test, 2D projection, which starts the display link);
  /// the file utilities show no message box for failed reads; the Lua
  /// engine is made and installed; PVR images have premultiplied alpha; the
  /// enciphered-container key is read from $GX_CCZ_KEY_FILE; the native
  /// modules open; the design resolution is 1024 x 768, no border; the
  /// script module path gains the writable "script" folder and then the
  /// bundle's; the search paths become the three writable copies under
  /// "QARV_K7/Resources" and then "res"; in-game web pages open in a web
  /// layer; "script/preload.lua", "script/main.lua" and "script/release.lua"
  /// run in order, a failing one not stopping the next (when no scene is
  /// running or waiting to run after them, a log line says what to call);
  /// last, the store channel bridge is initialised. Returns true.
  bool applicationDidFinishLaunching() override;
  /// Silences the event sound, stops the animation, pauses the background
  /// music, calls the script global "applicationDidEnterBackground", then
  /// pauses the background music again (the script may have started it).
  /// It remembers whether it paused music that played.
  void applicationDidEnterBackground() override;
  /// Starts the animation, resumes the background music when the
  /// background paused it (music the game paused stays paused) and the
  /// event sound, then calls the script global
  /// "applicationWillEnterForeground".
  void applicationWillEnterForeground() override;

  /// Runs the script file found for the name through the script engine
  /// (which logs a failure); a failure is otherwise ignored. An optional
  /// entry script that does not exist is skipped silently.
  void runScriptByName(const std::string& name);

  /// Whether an entry script failed to load or run at launch, so that a
  /// headless run can end with a failure status.
  bool entryScriptFailed() const { return m_entryScriptFailed; }
  /// How many script errors the script engine has logged so far (entry
  /// scripts and handlers; not those the game's own error handler took).
  int scriptErrorCount() const;
  /// Closes the script engine's Lua state at the end of the run, so the
  /// finalizers left run while their errors can still be counted; the
  /// running scene gets its "exit" first.
  void closeScripts();

 private:
  bool m_entryScriptFailed = false;
  bool m_musicPausedByBackground = false;
};

}  // namespace gx
