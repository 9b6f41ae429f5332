/*
 * Supplies the default copy result, a null that callers must handle.
 */
#include "engine/core/CCCopying.h"

namespace gx {

CCObject* CCCopying::copyWithZone(CCZone*) { return nullptr; }

}  // namespace gx
