-- Grid effects: a field of tiles in 3D waves beside one twirled about its
-- centre.
local function field(x, y)
  local node = CCNode:create()
  for i = 0, 3 do
    for j = 0, 3 do
      local tile = CCSprite:create(((i + j) % 2 == 0) and "tile.png" or "star.png")
      tile:setPosition(CCPoint(x + i * 64, y + j * 64))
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
    local waves = field(120, 250)
    waves:runAction(CCRepeatForever:create(CCWaves3D:create(2, CCSize(16, 12), 2, 20)))
    layer:addChild(waves)

    local twirl = field(600, 250)
    twirl:runAction(CCRepeatForever:create(CCTwirl:create(2, CCSize(16, 12), CCPoint(696, 346), 1, 1)))
    layer:addChild(twirl)
    demo.log("grid: waves and twirl running")
  end,
}
