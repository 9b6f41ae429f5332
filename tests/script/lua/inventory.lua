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

test("each class holds its names in registration order under its base", function()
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
    expect_eq(type(rawget(class, ".collector")) == "function", entry.collected == true, name .. " collector")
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
