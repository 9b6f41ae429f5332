#pragma once

#include <functional>

namespace gx {

/// The engine's log: prints "GX: ", the formatted message (cut at 16383
/// characters) and a newline to standard output.
void CCLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Shows an alert with a title, a message and one "OK" button, and returns at
/// once: logs "GX: [title] message" (a null text shows as empty; a text
/// longer than a log line goes on in the lines after it) and hands
/// both texts to the alert presenter, when one is set (a window is open).
/// `closed`, when set, runs on the main thread once the player has closed
/// the presenter's alert; without a presenter the log line is all there is
/// and it never runs.
void CCMessageBox(const char* message, const char* title, std::function<void()> closed = nullptr);

/// Who shows CCMessageBox's alerts (title, message, what to run on the main
/// thread once closed); null: the log line only.
using CCMessageBoxPresenter = void (*)(const char* title, const char* message, std::function<void()> closed);
void CCSetMessageBoxPresenter(CCMessageBoxPresenter presenter);

/// Logs a script's message as plain text ("%" has no meaning in it) through
/// CCLogFormat; a null message logs an empty line.
void CCLuaLog(const char* message);

}  // namespace gx

/// Every "GX: " line of the engine goes through this.
#define CCLog(...) ::gx::CCLogFormat(__VA_ARGS__)
