/*
 * Forwards to the class registration and answers 1 whatever that call returned.
 */
#include "Classes/sound/CSoundScriptModule.h"

namespace gx {

int openSoundScriptModule(lua_State* L) {
  registerSoundScriptModule(L);
  return 1;
}

}  // namespace gx
