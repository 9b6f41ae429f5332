#pragma once

// The rich-text types under the names the generated script module uses.
#include "engine/extensions/controls/CCControl.h"
#include "engine/extensions/richtext/CCRichText.h"

namespace gx {
using extension::CCControl;
using extension::CCRichText;
}  // namespace gx
