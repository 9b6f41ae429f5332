#pragma once

// The control types under the names the generated script modules use.
#include "engine/core/CCString.h"
#include "engine/extensions/controls/CCControlButton.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCSpriteFrame.h"

namespace gx {

using extension::CCControl;
using extension::CCControlButton;
using extension::CCScale9Sprite;

}  // namespace gx
