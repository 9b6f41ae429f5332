/*
 * Adapts two tile-map calls to script arguments, one by always raising an error.
 */
#include "engine/script/bindings/TMXBindingEscapes.h"

#include "engine/nodes/CCTMXXMLParser.h"
#include "engine/script/LuaBindingSupport.h"

namespace gx {

int refuseScriptTiles(lua_State* L, const char* function) { return raisePreconditionError(L, function); }

const char* startElementWithText(CCTMXMapInfo* info, void* context, const char* name, const char* text) {
  // The list lives on this stack frame, so it is valid only during the call.
  const char* attributes[] = {text, "", nullptr};
  info->startElement(context, name, text ? attributes : nullptr);
  return text;
}

}  // namespace gx
