#pragma once

#include "engine/core/ccTypes.h"

namespace gx {
class CCTexture2D;
}

namespace gx::test {

/// An autoreleased square texture of one colour, `side` points a side at
/// the content scale in force (side x scale texels).
CCTexture2D* solidTexture(float side, const ccColor4B& colour);

}  // namespace gx::test
