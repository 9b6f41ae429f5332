#pragma once

// The scroll view under the name the generated script module uses.
#include "engine/extensions/scrollview/CCScrollView.h"

namespace gx {

using extension::CCScrollView;

}  // namespace gx
