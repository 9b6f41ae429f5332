#pragma once

// The edit box types under the names the generated script module uses.
#include "engine/core/CCIMEDelegate.h"
#include "engine/extensions/controls/CCControlButton.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/extensions/editbox/CCEditBox.h"

namespace gx {
using extension::CCControlButton;
using extension::CCEditBox;
using extension::CCScale9Sprite;
}  // namespace gx
