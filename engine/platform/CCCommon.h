#pragma once

namespace gx {

/// The engine's log: prints "GX: ", the formatted message (cut at 16383
/// characters) and a newline to standard output.
void CCLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace gx

/// Every "GX: " line of the engine goes through this.
#define CCLog(...) ::gx::CCLogFormat(__VA_ARGS__)
