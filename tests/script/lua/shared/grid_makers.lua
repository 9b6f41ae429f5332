-- Makers of every grid, tile and progress action that has a create, each
-- on a 4 x 3 grid; the lens, ripple and twirl centre their effect on
-- `center` (the lens and ripple reach `radius`). The first shaky-tiles action
-- comes from the test runner's `shaky_tiles()` (its create is bound as a
-- method of one).
return function(center, radius)
  local size = CCSize(4, 3)
  return {
    CCGridAction = function() return CCGridAction:create(1, size) end,
    CCAccelDeccelAmplitude = function() return CCAccelDeccelAmplitude:create(CCWaves3D:create(1, size, 2, 5), 1) end,
    CCAccelAmplitude = function() return CCAccelAmplitude:create(CCWaves3D:create(1, size, 2, 5), 1) end,
    CCDeccelAmplitude = function() return CCDeccelAmplitude:create(CCWaves3D:create(1, size, 2, 5), 1) end,
    CCStopGrid = function() return CCStopGrid:create() end,
    CCReuseGrid = function() return CCReuseGrid:create(1) end,
    CCWaves3D = function() return CCWaves3D:create(1, size, 2, 5) end,
    CCFlipX3D = function() return CCFlipX3D:create(1) end,
    CCFlipY3D = function() return CCFlipY3D:create(1) end,
    CCLens3D = function() return CCLens3D:create(1, size, center, radius) end,
    CCRipple3D = function() return CCRipple3D:create(1, size, center, radius, 2, 5) end,
    CCShaky3D = function() return CCShaky3D:create(1, size, 2, true) end,
    CCLiquid = function() return CCLiquid:create(1, size, 2, 5) end,
    CCWaves = function() return CCWaves:create(1, size, 2, 5, true, true) end,
    CCTwirl = function() return CCTwirl:create(1, size, center, 2, 5) end,
    CCPageTurn3D = function() return CCPageTurn3D:create(1, size) end,
    CCProgressTo = function() return CCProgressTo:create(1, 50) end,
    CCProgressFromTo = function() return CCProgressFromTo:create(1, 10, 50) end,
    CCShakyTiles3D = function() return shaky_tiles():create(1, size, 2, true) end,
    CCShatteredTiles3D = function() return CCShatteredTiles3D:create(1, size, 2, true) end,
    CCShuffleTiles = function() return CCShuffleTiles:create(1, size, 3) end,
    CCFadeOutTRTiles = function() return CCFadeOutTRTiles:create(1, size) end,
    CCFadeOutBLTiles = function() return CCFadeOutBLTiles:create(1, size) end,
    CCFadeOutUpTiles = function() return CCFadeOutUpTiles:create(1, size) end,
    CCFadeOutDownTiles = function() return CCFadeOutDownTiles:create(1, size) end,
    CCTurnOffTiles = function() return CCTurnOffTiles:create(1, size) end,
    CCWavesTiles3D = function() return CCWavesTiles3D:create(1, size, 2, 5) end,
    CCJumpTiles3D = function() return CCJumpTiles3D:create(1, size, 2, 5) end,
    CCSplitRows = function() return CCSplitRows:create(1, 3) end,
    CCSplitCols = function() return CCSplitCols:create(1, 3) end,
  }
end
