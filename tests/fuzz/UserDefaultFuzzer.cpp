// Fuzz target: the settings file read at start-up, then read back through
// every getter and written out again.
#include <cstdio>

#include "FuzzSupport.h"
#include "engine/core/CCUserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::fuzz::writeInput("UserDefault.xml", data, size);
  gx::CCUserDefault* settings = gx::CCUserDefault::sharedUserDefault();
  for (const char* key : {"a", "key", "userDefaultRoot", ""}) {
    settings->getBoolForKey(key);
    settings->getIntegerForKey(key);
    settings->getDoubleForKey(key);
    settings->getStringForKey(key);
  }
  settings->setStringForKey("written", "value");
  gx::CCUserDefault::purgeSharedUserDefault();
  // A refused input is kept aside under a new name each time: one is enough.
  std::remove((gx::fuzz::folder() + "/UserDefault.xml.bad").c_str());
  return 0;
}
