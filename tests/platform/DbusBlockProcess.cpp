// A process of its own for the sanitizer defaults' test: it drops a block
// that libdbus allocated, as the window's D-Bus connection (SDL's) is held
// for the life of the process and never freed, then exits 0; the leak
// checker's report would make its status 1.
#include <dbus/dbus.h>

#include <cstdio>

namespace {

__attribute__((noinline)) void dropALibdbusBlock() {
  DBusMessage* message = dbus_message_new_method_call("org.example.Game", "/org/example/Game", "org.example.Game",
                                                      "Kept");
  std::printf("a libdbus block dropped: %s\n", message != nullptr ? "yes" : "no");
}

}  // namespace

int main() {
  dropALibdbusBlock();
  return 0;
}
