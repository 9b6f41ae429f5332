#pragma once

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/platform/linux/ThreadSignalStack.h"

namespace gx {

/// Starts `body` on `thread` (which must not hold a running thread), with
/// the alternate signal stack every thread of the engine has. A thread may
/// fail to start: no room for its stack under an address-space limit, or
/// the process at its thread limit. Then the result is false, `reason` says
/// why, and the caller logs and goes on without the thread.
template <typename Body>
bool startEngineThread(std::thread& thread, Body&& body, std::string& reason) {
  try {
    thread = std::thread([body = std::forward<Body>(body)]() mutable {
      const ThreadSignalStack signalStack;
      body();
    });
    return true;
  } catch (const std::system_error& error) {
    reason = error.code().message();
    return false;
  }
}

}  // namespace gx
