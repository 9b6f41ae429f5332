// The session bus a test gives its display: it answers its clients, and
// asked for a service (the accessibility bus, a desktop portal) it starts
// none.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/ChildProcess.h"
#include "support/SessionBus.h"

namespace gx::test {
namespace {

// dbus-send on `bus` to `destination`'s method; its output with its errors.
ShellRun send(const SessionBus& bus, const std::string& destination, const std::string& object,
              const std::string& method) {
  return runShell("dbus-send --bus='" + bus.address() + "' --print-reply --dest=" + destination + " " + object + " " +
                      method + " 2>&1",
                  std::chrono::seconds(30));
}

TEST(SessionBusTest, AnswersItsClientsAndStartsNoService) {
  const SessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  const ShellRun id = send(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId");
  EXPECT_EQ(id.status, 0) << id.output;
  const ShellRun service = send(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress");
  EXPECT_NE(service.status, 0) << service.output;
  EXPECT_NE(service.output.find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos) << service.output;
}

}  // namespace
}  // namespace gx::test
