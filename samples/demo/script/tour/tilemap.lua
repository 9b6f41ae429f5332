-- A tile map written at build time: an island of sand and grass with a
-- stone cross, in water.
return {
  name = "tilemap",
  item = "Tile map",
  title = "Tile map",
  colour = {0, 30, 60},
  transition = "CCTransitionProgressRadialCCW",
  build = function(layer)
    local map = CCTMXTiledMap:create("island.tmx")
    map:setPosition(CCPoint(128, 96))
    layer:addChild(map)
    local ground = map:layerNamed("ground")
    local size = map:getMapSize()
    demo.log(string.format("tile map: %dx%d tiles, corner gid %d, centre gid %d", size.width, size.height,
      ground:tileGIDAt(CCPoint(0, 0)), ground:tileGIDAt(CCPoint(5, 5))))
  end,
}
