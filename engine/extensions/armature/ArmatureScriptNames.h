#pragma once

// The armature types under the names the generated script modules use.
#include "engine/core/CCDictionary.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/rendering/CCSprite.h"

namespace gx {

using extension::CCAnimationData;
using extension::CCArmature;
using extension::CCArmatureAnimation;
using extension::CCArmatureData;
using extension::CCArmatureDataManager;
using extension::CCBone;
using extension::CCTextureData;

}  // namespace gx
