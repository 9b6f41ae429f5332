#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace gx::test {

struct ChildOutcome {
  std::string output;  // what the child wrote to its standard output
  int status = -1;     // the body's result; -1 when the child did not exit by itself in time (killed by a signal, or after `limit`)
};

/// Runs `body` in a forked child under an address-space limit, as a device
/// or a container sets one, so that a thread started with the default stack
/// fails to start for real. There new threads ask for a stack four times the
/// usual size (larger than any that ended threads left to reuse), and the
/// address space may grow by three quarters of that: allocations, and a
/// library's threads that ask for small stacks, still fit. The limit is set
/// relative to what the child already holds, so it works under the
/// sanitizers, whose reserved ranges are counted in. The child ends without
/// running exit handlers; its standard output is collected. An exception
/// that leaves `body` ends the child with status 124, its text in the output.
ChildOutcome runWithoutRoomForThreads(const std::function<int()>& body,
                                      std::chrono::milliseconds limit = std::chrono::seconds(30));

/// In such a child: lifts the limit again, so that threads start.
void makeRoomForThreads();

}  // namespace gx::test
