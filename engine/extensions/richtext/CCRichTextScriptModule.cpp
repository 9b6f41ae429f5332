/*
 * Exposes the rich-text registration to the module registry with one result.
 */
#include "engine/extensions/richtext/CCRichTextScriptModule.h"

namespace gx {

int openRichTextScriptModule(lua_State* L) {
  registerRichTextScriptModule(L);
  return 1;
}

}  // namespace gx
