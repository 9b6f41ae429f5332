-- What registering the engine script module leaves in a new state.

test("every class is a global class table under its base", function()
  local bases = {
    {"CCSprite", "CCNode"}, {"CCNode", "CCObject"}, {"CCLayerColor", "CCLayer"}, {"CCCallFuncN", "CCCallFunc"},
    {"CCFadeOutDownTiles", "CCFadeOutUpTiles"}, {"CCParticleSun", "CCParticleSystemQuad"},
    {"CCTextFieldTTF", "CCLabelTTF"}, {"CCEvent", "CCObject"}, {"CCSet", "CCObject"},
  }
  for _, pair in ipairs(bases) do
    expect_eq(type(_G[pair[1]]), "table", pair[1])
    expect_eq(getmetatable(_G[pair[1]]), _G[pair[2]], pair[1] .. " below " .. pair[2])
  end
  for _, name in ipairs({"kmMat4", "ccColor3B", "CCObject", "CCPoint", "CCApplication", "SimpleAudioEngine"}) do
    expect_eq(type(_G[name]), "table", name)
    expect_eq(rawget(_G[name], ".base"), nil, name .. " has no base")
  end
  expect_eq(tolua.type(CCNode), "class CCNode", "a class table names its class")
end)

test("types without class table are declared but not global", function()
  for _, name in ipairs({"CCZone", "CCImage", "CCGLProgram", "tCCParticle"}) do
    expect_eq(_G[name], nil, name)
    expect_eq(type(debug.getregistry()[name]), "table", name .. " is a declared type")
    expect_eq(type(debug.getregistry()["const " .. name]), "table", "const " .. name)
  end
end)

test("the numeric constants", function()
  local constants = {
    kCCNodeOnEnter = 0, kCCNodeOnExit = 1, kCCNodeOnCleanup = 4, kCCScrollDidScale = 6,
    kResolutionExactFit = 0, kResolutionUnKnown = 3, kTypeBackClicked = 1, kTypeMenuClicked = 2,
    CCTOUCHBEGAN = 0, CCTOUCHCANCELLED = 3, kCCTextAlignmentRight = 2, kCCLabelAutomaticWidth = -1,
    kCCTMXTileHorizontalFlag = 2147483648, kCCFlipedAll = 3758096384, kCCFlippedMask = 536870911,
    kLanguageHungarian = 9, kTargetIpad = 5, kCCDirectorProjectionDefault = 1, kPositionTypeGrouped = 2,
  }
  for name, value in pairs(constants) do
    expect_eq(_G[name], value, name)
  end
end)

test("classes have no operators", function()
  expect_eq(CCPoint(1, 2) == CCPoint(1, 2), false, "== is identity")
  expect_eq(error_text(function() return CCPoint(1, 2) + CCPoint(1, 2) end) ~= nil, true, "no arithmetic")
end)
