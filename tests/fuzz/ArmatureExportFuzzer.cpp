// Fuzz target: an armature export (XML, or JSON when built with
// GX_FUZZ_JSON) decoded into the shared data manager, which is then purged.
#include <cstddef>
#include <cstdint>

#include "engine/core/CCPoolManager.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCArmatureDataReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
#ifdef GX_FUZZ_JSON
  gx::extension::CCArmatureDataReader::readJsonText(bytes, size, "input.json");
#else
  gx::extension::CCArmatureDataReader::readXmlText(bytes, size, "input.xml");
#endif
  gx::extension::CCArmatureDataManager::purgeArmatureSystem();
  gx::CCPoolManager::sharedPoolManager()->pop();
  return 0;
}
