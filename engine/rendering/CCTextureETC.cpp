/*
 * Refuses every ETC file with a log line, without opening it.
 */
#include "engine/rendering/CCTextureETC.h"

#include "engine/platform/CCCommon.h"

namespace gx {

bool CCTextureETC::initWithFile(const char* file) {
  CCLog("CCTextureETC: ETC textures are not supported (\"%s\")", file ? file : "");
  return false;
}

}  // namespace gx
