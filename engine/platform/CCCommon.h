#pragma once

namespace gx {

/// The engine's log: prints "GX: ", the formatted message (cut at 16383
/// characters) and a newline to standard output.
void CCLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Shows an alert with a title, a message and one "OK" button, and returns at
/// once: logs "GX: [title] message" (a null text shows as empty) and hands
/// both texts to the alert presenter, when one is set (a window is open).
void CCMessageBox(const char* message, const char* title);

/// Who shows CCMessageBox's alerts (title, message); null: the log line only.
using CCMessageBoxPresenter = void (*)(const char* title, const char* message);
void CCSetMessageBoxPresenter(CCMessageBoxPresenter presenter);

/// Logs a script's message as plain text ("%" has no meaning in it) through
/// CCLogFormat; a null message logs an empty line.
void CCLuaLog(const char* message);

}  // namespace gx

/// Every "GX: " line of the engine goes through this.
#define CCLog(...) ::gx::CCLogFormat(__VA_ARGS__)
