#pragma once

// The armature types under the names the generated script module uses.
#include "engine/core/CCDictionary.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCDatas.h"

namespace gx {

using extension::CCAnimationData;
using extension::CCArmatureData;
using extension::CCArmatureDataManager;
using extension::CCTextureData;

}  // namespace gx
