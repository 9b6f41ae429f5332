// Fuzz target: the settings file read at start-up, then read back through
// every getter and written out again.
#include "FuzzSupport.h"
#include "engine/core/CCUserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::fuzz::writeInput("UserDefault.xml", data, size);
  if (gx::CCUserDefault* settings = gx::CCUserDefault::sharedUserDefault()) {
    for (const char* key : {"a", "key", "userDefaultRoot", ""}) {
      settings->getBoolForKey(key);
      settings->getIntegerForKey(key);
      settings->getDoubleForKey(key);
      settings->getStringForKey(key);
    }
    settings->setStringForKey("written", "value");
  }
  gx::CCUserDefault::purgeSharedUserDefault();
  return 0;
}
