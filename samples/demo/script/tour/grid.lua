-- Grid effects: a field of tiles in 3D waves (a continuous mesh) beside one
-- whose tiles rise and fall apart (a mesh of separate tiles).
--
-- An effect grid draws its node's picture back turned by 45 degrees and
-- scaled by 1.8149 (the fixed placement of this engine's grids): a point q
-- of the node shows at rotate45(1.8149 q - (0, 796.5)) on a 1024 x 768
-- screen, and only the lower part of the screen shows the picture. The
-- fields sit where that puts them, at (300, 220) and (724, 220).
local LEFT = CCPoint(202.6, 407.7)
local RIGHT = CCPoint(367.8, 242.5)

-- Four by four half-size tiles and stars round `centre`.
local function field(centre)
  local node = CCNode:create()
  for i = 0, 3 do
    for j = 0, 3 do
      local tile = CCSprite:create(((i + j) % 2 == 0) and "tile.png" or "star.png")
      tile:setScale(0.5)
      tile:setPosition(CCPoint(centre.x + (i - 1.5) * 32, centre.y + (j - 1.5) * 32))
      node:addChild(tile)
    end
  end
  return node
end

return {
  name = "grid",
  item = "Grid effects",
  title = "Grid effects",
  colour = {20, 40, 40},
  transition = "CCTransitionSplitCols",
  build = function(layer)
    -- The effects move their picture in depth: the 3D projection shows
    -- that, and with the depth test off nothing drawn before them (the
    -- backdrop) hides the parts that sink behind the screen. Both go back
    -- as the screen goes.
    local director = CCDirector:sharedDirector()
    layer:registerScriptHandler(function(event)
      if event.name == "enter" then
        director:setProjection(kCCDirectorProjection3D)
        director:setDepthTest(false)
      elseif event.name == "exit" then
        director:setDepthTest(true)
        director:setProjection(kCCDirectorProjection2D)
      end
    end)

    local waves = field(LEFT)
    waves:runAction(CCRepeatForever:create(CCWaves3D:create(2, CCSize(16, 12), 2, 10)))
    layer:addChild(waves)

    local tiles = field(RIGHT)
    tiles:runAction(CCRepeatForever:create(CCWavesTiles3D:create(2, CCSize(16, 12), 2, 10)))
    layer:addChild(tiles)
    demo.log("grid: waves and tile waves running")
  end,
}
