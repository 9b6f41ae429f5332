-- The classes of the engine module: each one's base, collector and the names
-- its class table holds, in registration order ("x2" marks a name registered
-- twice in a row). The lists are written out here by hand, not taken from the
-- binding tables; the order comes from the generated manifest. One line per
-- class.

local classes = {
  {"CCTimer", "CCObject", "getInterval setInterval update timerWithScriptHandler"},
  {"CCScheduler", "CCObject", "getTimeScale setTimeScale scheduleScriptFunc unscheduleScriptEntry"},
  {"CCAction", "CCObject", "isDone getTarget getOriginalTarget getTag setTag copyWithZone"},
  {"CCFiniteTimeAction", "CCAction", "getDuration setDuration reverse"},
  {"CCActionInterval", "CCFiniteTimeAction",
   "getElapsed setElapse isDone setAmplitudeRate getAmplitudeRate copyWithZone reverse create"},
  {"CCSpeed", "CCAction", "getSpeed setSpeed reverse isDone copyWithZone create"},
  {"CCFollow", "CCAction", "isBoundarySet setBoudarySet isDone copyWithZone create x2"},
  {"CCSequence", "CCActionInterval", "copyWithZone reverse createWithTwoActions create"},
  {"CCRepeat", "CCActionInterval", "copyWithZone isDone reverse create"},
  {"CCRepeatForever", "CCActionInterval", "copyWithZone isDone reverse create"},
  {"CCSpawn", "CCActionInterval", "copyWithZone reverse createWithTwoActions create"},
  {"CCRotateTo", "CCActionInterval", "copyWithZone create"},
  {"CCRotateBy", "CCActionInterval", "copyWithZone reverse create"},
  {"CCMoveTo", "CCActionInterval", "copyWithZone create"},
  {"CCMoveBy", "CCActionInterval", "copyWithZone reverse create"},
  {"CCSkewTo", "CCActionInterval", "copyWithZone create"},
  {"CCSkewBy", "CCActionInterval", "copyWithZone reverse create"},
  {"CCJumpBy", "CCActionInterval", "copyWithZone reverse create"},
  {"CCJumpTo", "CCActionInterval", "copyWithZone create"},
  {"ccBezierConfig", "", "new new_local .call endPosition controlPoint_1 controlPoint_2", collected = true},
  {"CCBezierBy", "CCActionInterval", "copyWithZone reverse create"},
  {"CCBezierTo", "CCActionInterval", "copyWithZone create"},
  {"CCScaleTo", "CCActionInterval", "copyWithZone create x2"},
  {"CCScaleBy", "CCActionInterval", "copyWithZone reverse create x2"},
  {"CCBlink", "CCActionInterval", "copyWithZone reverse create"},
  {"CCFadeIn", "CCActionInterval", "copyWithZone reverse create"},
  {"CCFadeOut", "CCActionInterval", "copyWithZone reverse create"},
  {"CCFadeTo", "CCActionInterval", "copyWithZone create"},
  {"CCTintTo", "CCActionInterval", "copyWithZone create"},
  {"CCTintBy", "CCActionInterval", "copyWithZone reverse create"},
  {"CCDelayTime", "CCActionInterval", "copyWithZone reverse create"},
  {"CCReverseTime", "CCActionInterval", "copyWithZone reverse create"},
  {"CCAnimate", "CCActionInterval", "copyWithZone reverse getAnimation setAnimation create"},
  {"CCTargetedAction", "CCActionInterval", "copyWithZone getForcedTarget setForcedTarget create"},
  {"CCActionInstant", "CCFiniteTimeAction", "copyWithZone reverse isDone"},
  {"CCShow", "CCActionInstant", "copyWithZone reverse create"},
  {"CCHide", "CCActionInstant", "copyWithZone reverse create"},
  {"CCToggleVisibility", "CCActionInstant", "copyWithZone create"},
  {"CCFlipX", "CCActionInstant", "copyWithZone reverse create"},
  {"CCFlipY", "CCActionInstant", "copyWithZone reverse create"},
  {"CCPlace", "CCActionInstant", "copyWithZone create"},
  {"CCCallFunc", "CCActionInstant", "create"},
  {"CCCallFuncN", "CCCallFunc", "create"},
  {"CCActionCamera", "CCActionInterval", "startWithTarget reverse"},
  {"CCOrbitCamera", "CCActionCamera", "copyWithZone sphericalRadius create"},
  {"CCPointArray", "CCObject",
   "initWithCapacity addControlPoint insertControlPoint replaceControlPoint getControlPointAtIndex " ..
   "removeControlPointAtIndex count reverse reverseInline copyWithZone getControlPoints setControlPoints create"},
  {"CCCardinalSplineTo", "CCActionInterval", "copyWithZone reverse getPoints setPoints create"},
  {"CCCardinalSplineBy", "CCCardinalSplineTo", "reverse create"},
  {"CCCatmullRomTo", "CCCardinalSplineTo", "create"},
  {"CCCatmullRomBy", "CCCardinalSplineBy", "create"},
  {"CCActionEase", "CCActionInterval", "copyWithZone reverse create"},
  {"CCEaseRateAction", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseIn", "CCEaseRateAction", "copyWithZone reverse create"},
  {"CCEaseOut", "CCEaseRateAction", "copyWithZone reverse create"},
  {"CCEaseInOut", "CCEaseRateAction", "copyWithZone reverse create"},
  {"CCEaseExponentialIn", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseExponentialOut", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseExponentialInOut", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseSineIn", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseSineOut", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseSineInOut", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseElastic", "CCActionEase", "copyWithZone reverse getPeriod setPeriod create"},
  {"CCEaseElasticIn", "CCEaseElastic", "copyWithZone reverse create"},
  {"CCEaseElasticOut", "CCEaseElastic", "copyWithZone reverse create"},
  {"CCEaseElasticInOut", "CCEaseElastic", "copyWithZone reverse create"},
  {"CCEaseBounce", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseBounceIn", "CCEaseBounce", "copyWithZone reverse create"},
  {"CCEaseBounceOut", "CCEaseBounce", "copyWithZone reverse create"},
  {"CCEaseBounceInOut", "CCEaseBounce", "copyWithZone reverse create"},
  {"CCEaseBackIn", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseBackOut", "CCActionEase", "copyWithZone reverse create"},
  {"CCEaseBackInOut", "CCActionEase", "copyWithZone reverse create"},
  {"CCGridAction", "CCActionInterval", "copyWithZone reverse getGrid create"},
  {"CCAccelDeccelAmplitude", "CCActionInterval", "reverse getRate setRate create"},
  {"CCGrid3DAction", "CCGridAction", "getGrid vertex originalVertex setVertex"},
  {"CCTiledGrid3DAction", "CCGridAction", "tile originalTile setTile getGrid"},
  {"CCAccelAmplitude", "CCActionInterval", "reverse getRate setRate create"},
  {"CCDeccelAmplitude", "CCActionInterval", "reverse getRate setRate create"},
  {"CCStopGrid", "CCActionInstant", "create"},
  {"CCReuseGrid", "CCActionInstant", "create"},
  {"CCWaves3D", "CCGrid3DAction", "copyWithZone getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create"},
  {"CCFlipX3D", "CCGrid3DAction", "copyWithZone create"},
  {"CCFlipY3D", "CCFlipX3D", "copyWithZone create"},
  {"CCLens3D", "CCGrid3DAction", "copyWithZone getLensEffect setLensEffect getPosition setPosition create"},
  {"CCRipple3D", "CCGrid3DAction",
   "copyWithZone getPosition setPosition getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create"},
  {"CCShaky3D", "CCGrid3DAction", "copyWithZone create"},
  {"CCLiquid", "CCGrid3DAction", "copyWithZone getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create"},
  {"CCWaves", "CCGrid3DAction", "copyWithZone getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create"},
  {"CCTwirl", "CCGrid3DAction",
   "copyWithZone getPosition setPosition getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create"},
  {"CCPageTurn3D", "CCGrid3DAction", "create"},
  {"CCProgressTo", "CCActionInterval", "copyWithZone create"},
  {"CCProgressFromTo", "CCActionInterval", "copyWithZone create"},
  {"CCShakyTiles3D", "CCTiledGrid3DAction", "copyWithZone create"},
  {"CCShatteredTiles3D", "CCTiledGrid3DAction", "copyWithZone create"},
  {"CCShuffleTiles", "CCTiledGrid3DAction", "copyWithZone shuffle getDelta placeTile create"},
  {"CCFadeOutTRTiles", "CCTiledGrid3DAction", "turnOnTile turnOffTile transformTile create"},
  {"CCFadeOutBLTiles", "CCFadeOutTRTiles", "create"},
  {"CCFadeOutUpTiles", "CCFadeOutTRTiles", "transformTile create"},
  {"CCFadeOutDownTiles", "CCFadeOutUpTiles", "create"},
  {"CCTurnOffTiles", "CCTiledGrid3DAction", "copyWithZone shuffle turnOnTile turnOffTile create x2"},
  {"CCWavesTiles3D", "CCTiledGrid3DAction",
   "copyWithZone getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create"},
  {"CCJumpTiles3D", "CCTiledGrid3DAction",
   "copyWithZone getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create"},
  {"CCSplitRows", "CCTiledGrid3DAction", "copyWithZone create"},
  {"CCSplitCols", "CCTiledGrid3DAction", "copyWithZone create"},
  {"CCActionManager", "CCObject",
   "addAction removeAllActions removeAllActionsFromTarget removeAction removeActionByTag getActionByTag " ..
   "numberOfRunningActionsInTarget pauseTarget resumeTarget pauseAllRunningActions resumeTargets"},
  {"CCMotionStreak", "CCNode", "create x2 tintWithColor reset setPosition getTexture setTexture " ..
   "setBlendFunc getBlendFunc setColor getColor getOpacity setOpacity setOpacityModifyRGB isOpacityModifyRGB " ..
   "isFastMode setFastMode isStartingPositionInitialized setStartingPositionInitialized"},
  {"CCAnimationFrame", "CCObject", "new new_local .call delete copyWithZone initWithSpriteFrame " ..
   "getSpriteFrame setSpriteFrame getDelayUnits setDelayUnits getUserInfo setUserInfo", collected = true},
  {"CCAnimation", "CCObject", "create x2 createWithSpriteFrames x2 addSpriteFrame " ..
   "addSpriteFrameWithFileName addSpriteFrameWithTexture getTotalDelayUnits getDelayPerUnit setDelayPerUnit " ..
   "getDuration copy getFrames setFrames getRestoreOriginalFrame setRestoreOriginalFrame getLoops " ..
   "setLoops"},
  {"CCAnimationCache", "CCObject", "addAnimation removeAnimationByName animationByName sharedAnimationCache " ..
   "purgeSharedAnimationCache addAnimationsWithDictionary addAnimationsWithFile"},
  {"CCAtlasNode", "CCNode", "getTextureAtlas setTextureAtlas getTexture setTexture getColor setColor " ..
   "getQuadsToDraw setQuadsToDraw getOpacity setOpacity updateAtlasValues isOpacityModifyRGB " ..
   "setOpacityModifyRGB create"},
  {"CCCamera", "CCObject", "new new_local .call init description setDirty isDirty restore locate setEyeXYZ " ..
   "setCenterXYZ setUpXYZ getEyeXYZ getCenterXYZ getUpXYZ getZEye", collected = true},
  {"CCLabelAtlas", "CCAtlasNode", "updateAtlasValues setString getString getTexture setTexture create x2"},
  {"CCLabelBMFont", "CCNode", "setString x2 setCString getString updateString setAnchorPoint setAlignment " ..
   "setWidth setLineBreakWithoutSpace setScale setScaleX setScaleY setFntFile getFntFile setColor getColor " ..
   "getOpacity setOpacity isOpacityModifyRGB setOpacityModifyRGB purgeCachedData create x3"},
  {"CCLabelTTF", "CCSprite", "setString getString getHorizontalAlignment setHorizontalAlignment " ..
   "getVerticalAlignment setVerticalAlignment getDimensions setDimensions getFontSize setFontSize " ..
   "getFontName setFontName create x4 enableStroke"},
  {"CCMenu", "CCLayer", "alignItemsVertically alignItemsVerticallyWithPadding alignItemsHorizontally " ..
   "alignItemsHorizontallyWithPadding setHandlerPriority addChild setOpacity getOpacity setColor getColor " ..
   "setOpacityModifyRGB isOpacityModifyRGB isEnabled setEnabled create createWithItem createWithArray"},
  {"CCMenuItem", "CCNode", "rect activate selected unselected setEnabled isEnabled isSelected " ..
   "registerScriptTapHandler unregisterScriptTapHandler"},
  {"CCMenuItemLabel", "CCMenuItem", "setString setOpacity getOpacity setColor getColor setDisabledColor " ..
   "getDisabledColor setLabel getLabel activate selected unselected setEnabled setOpacityModifyRGB " ..
   "isOpacityModifyRGB create"},
  {"CCMenuItemAtlasFont", "CCMenuItemLabel", "create"},
  {"CCMenuItemFont", "CCMenuItemLabel", "setFontSize fontSize setFontName fontName setFontSizeObj " ..
   "fontSizeObj setFontNameObj fontNameObj create"},
  {"CCMenuItemSprite", "CCMenuItem", "setColor getColor setOpacity getOpacity setNormalImage getNormalImage " ..
   "setSelectedImage getSelectedImage setDisabledImage getDisabledImage selected unselected setEnabled " ..
   "setOpacityModifyRGB isOpacityModifyRGB create x2"},
  {"CCMenuItemImage", "CCMenuItemSprite", "setColor getColor setOpacity getOpacity setNormalSpriteFrame " ..
   "setSelectedSpriteFrame setDisabledSpriteFrame create x3"},
  {"CCMenuItemToggle", "CCMenuItem", "setColor getColor setOpacity getOpacity setSelectedIndex " ..
   "getSelectedIndex setSubItems getSubItems addSubItem selectedItem activate selected unselected setEnabled " ..
   "setOpacityModifyRGB isOpacityModifyRGB create"},
  {"CCParallaxNode", "CCNode", "addChild x2 removeChild removeAllChildrenWithCleanup visit create"},
  {"CCParticleSystem", "CCNode", "getGravity setGravity getSpeed setSpeed getSpeedVar setSpeedVar " ..
   "getTangentialAccel setTangentialAccel getTangentialAccelVar setTangentialAccelVar getRadialAccel " ..
   "setRadialAccel getRadialAccelVar setRadialAccelVar getStartRadius setStartRadius getStartRadiusVar " ..
   "setStartRadiusVar getEndRadius setEndRadius getEndRadiusVar setEndRadiusVar getRotatePerSecond " ..
   "setRotatePerSecond getRotatePerSecondVar setRotatePerSecondVar addParticle initParticle stopSystem " ..
   "resetSystem isFull updateQuadWithParticle postStep getParticleCount getDuration setDuration " ..
   "getSourcePosition setSourcePosition getPosVar setPosVar getLife setLife getLifeVar setLifeVar getAngle " ..
   "setAngle getAngleVar setAngleVar getStartSize setStartSize getStartSizeVar setStartSizeVar getEndSize " ..
   "setEndSize getEndSizeVar setEndSizeVar setStartColor getStartColor setStartColorVar getStartColorVar " ..
   "setEndColor getEndColor setEndColorVar getEndColorVar setStartSpin getStartSpin setStartSpinVar " ..
   "getStartSpinVar setEndSpin getEndSpin setEndSpinVar getEndSpinVar setEmissionRate getEmissionRate " ..
   "getTotalParticles isAutoRemoveOnFinish setAutoRemoveOnFinish getEmitterMode setEmitterMode getTexture " ..
   "setTexture getBlendFunc setBlendFunc setScale setRotation setScaleX setScaleY isActive isBlendAdditive " ..
   "setBlendAdditive getBatchNode setBatchNode getPositionType setPositionType initWithFile " ..
   "initWithTotalParticles create"},
  {"CCParticleSystemQuad", "CCParticleSystem", "new new_local .call postStep setDisplayFrame setTexture " ..
   "setTextureWithRect setBatchNode setTotalParticles updateQuadWithParticle postStep setTotalParticles " ..
   "create x2", collected = true},
  -- The ready-made effects stand below their base, registered after it.
  {"CCParticleFire", "CCParticleSystemQuad", "create"},
  {"CCParticleFireworks", "CCParticleSystemQuad", "create"},
  {"CCParticleSun", "CCParticleSystemQuad", "create"},
  {"CCParticleGalaxy", "CCParticleSystemQuad", "create"},
  {"CCParticleFlower", "CCParticleSystemQuad", "create"},
  {"CCParticleMeteor", "CCParticleSystemQuad", "create"},
  {"CCParticleSpiral", "CCParticleSystemQuad", "create"},
  {"CCParticleExplosion", "CCParticleSystemQuad", "create"},
  {"CCParticleSmoke", "CCParticleSystemQuad", "create"},
  {"CCParticleSnow", "CCParticleSystemQuad", "create"},
  {"CCParticleRain", "CCParticleSystemQuad", "create"},
  {"CCParticleBatchNode", "CCNode", "addChild x3 insertChild removeChild reorderChild removeChildAtIndex " ..
   "removeAllChildrenWithCleanup disableParticle getTexture setTexture setBlendFunc getBlendFunc create " ..
   "createWithTexture __CCTextureProtocol__"},
  {"CCProgressTimer", "CCNode", "getType getPercentage getSprite setPercentage setSprite setType " ..
   "setReverseProgress setAnchorPoint setColor getColor getOpacity setOpacity setOpacityModifyRGB " ..
   "isOpacityModifyRGB create getMidpoint setMidpoint getBarChangeRate setBarChangeRate isReverseDirection " ..
   "setReverseDirection"},
  {"CCTextFieldTTF", "CCLabelTTF", "attachWithIME detachWithIME getCharCount setColorSpaceHolder " ..
   "getColorSpaceHolder setString getString setPlaceHolder getPlaceHolder textFieldWithPlaceHolder x2"},
  {"CCTileMapAtlas", "CCAtlasNode", "setTile releaseMap tileAt create"},
  {"CCTMXLayer", "CCSpriteBatchNode", "setLayerSize getLayerSize setMapTileSize getMapTileSize setTiles " ..
   "getTiles setTileSet getTileSet setLayerOrientation getLayerOrientation setProperties getProperties " ..
   "releaseMap tileAt tileGIDAt setTileGID x2 removeTileAt positionAt propertyNamed setupTiles setLayerName " ..
   "getLayerName create"},
  {"CCTMXObjectGroup", "CCObject", "setPositionOffset getPositionOffset setProperties getProperties " ..
   "setObjects getObjects setGroupName getGroupName propertyNamed objectNamed"},
  {"CCTMXTiledMap", "CCNode", "setMapSize getMapSize setTileSize getTileSize setMapOrientation " ..
   "getMapOrientation setObjectGroups getObjectGroups setProperties getProperties layerNamed " ..
   "objectGroupNamed propertyNamed propertiesForGID create createWithXML"},
  {"CCTMXLayerInfo", "CCObject", "getProperties setProperties"},
  {"CCTMXTilesetInfo", "CCObject", "rectForGID"},
  {"CCTMXMapInfo", "CCObject", "setOrientation getOrientation setMapSize getMapSize setTileSize getTileSize " ..
   "setLayers getLayers setTilesets getTilesets setObjectGroups getObjectGroups setParentElement " ..
   "getParentElement setParentGID getParentGID setLayerAttribs getLayerAttribs setStoringCharacters " ..
   "getStoringCharacters setProperties getProperties setTileProperties getTileProperties setCurrentString " ..
   "getCurrentString setTMXFileName getTMXFileName startElement endElement textHandler parseXMLFile " ..
   "parseXMLString formatWithTMXFile formatWithXML"},
  {"CCTouch", "CCObject", "getLocation getPreviousLocation getDelta getLocationInView " ..
   "getPreviousLocationInView setTouchInfo getID"},
  {"CCEvent", "CCObject", ""},
  {"SimpleAudioEngine", "", "sharedEngine preloadBackgroundMusic playBackgroundMusic stopBackgroundMusic " ..
   "pauseBackgroundMusic resumeBackgroundMusic rewindBackgroundMusic willPlayBackgroundMusic " ..
   "isBackgroundMusicPlaying getBackgroundMusicVolume setBackgroundMusicVolume getEffectsVolume " ..
   "setEffectsVolume playEffect stopEffect preloadEffect unloadEffect"},
}

local function expand(names)
  local out = {}
  for name in string.gmatch(names, "%S+") do
    local times = string.match(name, "^x(%d+)$")
    if times then
      for _ = 2, tonumber(times) do out[#out + 1] = out[#out] end
    else
      out[#out + 1] = name
    end
  end
  return out
end

local manifest = dofile(binding_manifest)
local registered, order = {}, {}
for _, row in ipairs(manifest) do
  if row.kind == "class" then
    registered[row.class] = {base = row.base, names = {}}
    order[#order + 1] = row.class
  elseif row.class ~= "" then
    local names = registered[row.class].names
    names[#names + 1] = row.name
  end
end

-- True for CCObject and the classes whose bases reach it.
local function under_object(name)
  while name ~= "" do
    if name == "CCObject" then return true end
    name = registered[name] and registered[name].base or ""
  end
  return false
end

test("each class holds its names in registration order under its base", function()
  -- Every engine class of the CCObject tree without a collector of its own
  -- gets the engine's release collector; CCEvent is declared under CCObject
  -- but is none in C++, and gets no collector.
  local release = rawget(CCObject, ".collector")
  expect_eq(type(release), "function", "CCObject collector")
  for _, entry in ipairs(classes) do
    local name, base, expected = entry[1], entry[2], expand(entry[3])
    local class = _G[name]
    expect_eq(type(class), "table", name)
    expect_eq(registered[name].base, base, name .. " base")
    expect_eq(getmetatable(class), base ~= "" and _G[base] or getmetatable(class), name .. " below " .. base)
    expect_eq(table.concat(registered[name].names, " "), table.concat(expected, " "), name .. " names")
    for _, member in ipairs(expected) do
      local found = rawget(class, member) or (rawget(class, ".get") or {})[member]
      expect_eq(found ~= nil, true, name .. "." .. member .. " in the class table")
    end
    local collector = rawget(class, ".collector")
    if entry.collected then
      expect_eq(type(collector) == "function" and collector ~= release, true, name .. " collector of its own")
    elseif under_object(name) and name ~= "CCEvent" then
      expect_eq(collector, release, name .. " release collector")
    else
      expect_eq(collector, nil, name .. " collector")
    end
  end
end)

test("the classes are registered in this order", function()
  local position = {}
  for i, name in ipairs(order) do position[name] = i end
  for i = 2, #classes do
    expect_eq(position[classes[i][1]] > position[classes[i - 1][1]], true,
      classes[i][1] .. " after " .. classes[i - 1][1])
  end
end)
