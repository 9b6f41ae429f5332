-- Tile maps loaded from script: a TMX map written here (two layers, a
-- flipped tile, an object group) over a two-tile set, and a tile-map atlas
-- over a TGA written here. The view is 256 x 256 points.

local function base64(bytes)
  local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
  local out = {}
  for i = 1, #bytes, 3 do
    local a, b, c = bytes:byte(i, i + 2)
    local n = a * 65536 + (b or 0) * 256 + (c or 0)
    for k = 3, 0, -1 do
      local index = math.floor(n / 64 ^ k) % 64
      out[#out + 1] = alphabet:sub(index + 1, index + 1)
    end
    if not c then out[#out] = "=" end
    if not b then out[#out - 1] = "=" end
  end
  return table.concat(out)
end

local function cells(gids)
  local bytes = {}
  for _, gid in ipairs(gids) do
    for k = 0, 3 do bytes[#bytes + 1] = string.char(math.floor(gid / 256 ^ k) % 256) end
  end
  return base64(table.concat(bytes))
end

local FLIP_X = 2147483648

-- 32 x 16 tile set: GID 1 red, GID 2 green.
local function tileset()
  local row = string.rep("\255\0\0\255", 16) .. string.rep("\0\255\0\255", 16)
  return rgba_png("tiles.png", 32, 16, string.rep(row, 16))
end

local function layer(name, gids)
  return '<layer name="' .. name .. '" width="2" height="2"><data encoding="base64">' .. cells(gids) ..
      "</data></layer>"
end

local function write_map()
  tileset()
  return write_file("map.tmx", '<?xml version="1.0"?>' ..
      '<map version="1.0" orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16">' ..
      '<properties><property name="title" value="test"/></properties>' ..
      '<tileset firstgid="1" name="set" tilewidth="16" tileheight="16"><image source="tiles.png" width="32" height="16"/></tileset>' ..
      layer("ground", {1, 2, 1, 2 + FLIP_X}) .. layer("top", {0, 0, 0, 0}) ..
      '<objectgroup name="things"><object name="chest" x="16" y="8" width="4" height="4"/></objectgroup>' ..
      "</map>")
end

local function colour_at(x, y)
  local r, g, b = read_pixel(x, y)
  return string.format("%d,%d,%d", r, g, b)
end

-- Cell (x, y), row 0 at the top, is drawn at GL points (16x .. 16x+16, 16(1-y) .. 16(2-y)).
local function cell_colour(x, y) return colour_at(16 * x + 8, 16 * (1 - y) + 8) end

local function refused(fn, name)
  local message = error_text(fn)
  if not message or not message:find("'" .. name .. "'", 1, true) then
    error(name .. ": expected a script error, got " .. tostring(message), 2)
  end
end

test("a map written here loads, answers GIDs, objects and properties, and redraws changed cells", function()
  local map = CCTMXTiledMap:create(write_map())
  expect_eq(tolua.type(map), "CCTMXTiledMap", "loaded")
  local ground = map:layerNamed("ground")
  expect_eq(ground:getLayerName(), "ground", "layer found by name")
  expect_eq(tolua.type(map:layerNamed("top")), "CCTMXLayer", "second layer")
  expect_eq(map:layerNamed("nowhere"), nil, "no such layer")
  local gids = {}
  for y = 0, 1 do for x = 0, 1 do gids[#gids + 1] = ground:tileGIDAt(CCPoint(x, y)) end end
  expect_eq(table.concat(gids, ","), "1,2,1,2", "GIDs with the flip flag cleared")
  expect_eq(map:objectGroupNamed("things"):objectNamed("chest"):valueForKey("x"):getCString(), "16", "object found")
  expect_eq(map:propertyNamed("title"):getCString(), "test", "map property")
  expect_eq(map:getMapSize().width, 2, "map size copy")

  local scene = new_scene()
  scene:addChild(map)
  CCDirector:sharedDirector():runWithScene(scene)
  clear_screen()
  draw_frame()
  expect_eq(cell_colour(0, 0) .. " " .. cell_colour(1, 0), "255,0,0 0,255,0", "cells as loaded")
  ground:setTileGID(2, CCPoint(0, 0))
  ground:setTileGID(1, CCPoint(1, 0), 0)
  clear_screen()
  draw_frame()
  expect_eq(cell_colour(0, 0) .. " " .. cell_colour(1, 0), "0,255,0 255,0,0", "both setTileGID forms redraw")
  expect_eq(ground:tileGIDAt(CCPoint(1, 0)), 1, "and answer the new GID")
end)

-- A one-cell map over a 32 x 16 set: GID 1 grey, GID 2 red top left, green
-- top right, blue bottom left, white bottom right.
local function write_flips_map()
  local top = string.rep("\128\128\128\255", 16) .. string.rep("\255\0\0\255", 8) .. string.rep("\0\255\0\255", 8)
  local bottom = string.rep("\128\128\128\255", 16) .. string.rep("\0\0\255\255", 8) ..
      string.rep("\255\255\255\255", 8)
  rgba_png("quadrants.png", 32, 16, string.rep(top, 8) .. string.rep(bottom, 8))
  return write_file("flips.tmx", '<?xml version="1.0"?>' ..
      '<map version="1.0" orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">' ..
      '<tileset firstgid="1" name="set" tilewidth="16" tileheight="16"><image source="quadrants.png" ' ..
      'width="32" height="16"/></tileset><layer name="flips" width="1" height="1"><data encoding="base64">' ..
      cells({1}) .. "</data></layer></map>")
end

-- The layer `name` of the map read from `file`, shown in a scene of its own.
local function shown_layer(file, name)
  local map = CCTMXTiledMap:create(file)
  local scene = new_scene()
  scene:addChild(map)
  CCDirector:sharedDirector():runWithScene(scene)
  return map:layerNamed(name)
end

-- The colours the cell shows at its top left, top right, bottom left and
-- bottom right (the cell covers GL points 0 to 16).
local function quadrants()
  clear_screen()
  draw_frame()
  return table.concat({colour_at(4, 12), colour_at(12, 12), colour_at(4, 4), colour_at(12, 4)}, " ")
end

test("setTileGID flips a tile by the flag constants and the bit library's numbers", function()
  local layer = shown_layer(write_flips_map(), "flips")
  local cell = CCPoint(0, 0)
  local R, G, B, W = "255,0,0", "0,255,0", "0,0,255", "255,255,255"
  local H, V, D = kCCTMXTileHorizontalFlag, kCCTMXTileVerticalFlag, kCCTMXTileDiagonalFlag
  local cases = {
    {function() layer:setTileGID(2, cell) end, {R, G, B, W}, "no flags"},
    {function() layer:setTileGID(2, cell, H) end, {G, R, W, B}, "the horizontal flag"},
    {function() layer:setTileGID(2, cell, H + V) end, {W, B, G, R}, "both flags added"},
    {function() layer:setTileGID(2, cell, 0) end, {R, G, B, W}, "flags 0"},
    {function() layer:setTileGID(bit.bor(2, H), cell) end, {G, R, W, B}, "the flag in a negative GID from bit.bor"},
    {function() layer:setTileGID(2, cell, bit.bor(V, D)) end, {G, W, R, B}, "flags from bit.bor"},
    {function() layer:setTileGID(2, cell, -2 ^ 31) end, {G, R, W, B}, "-2^31 as the horizontal flag"},
    {function() layer:setTileGID(2 + H + V + D, cell, 0) end, {W, G, B, R}, "every flag in the GID"},
    -- Fractions are truncated toward zero, then read as bits.
    {function() layer:setTileGID(2.5, cell) end, {R, G, B, W}, "GID 2.5"},
    {function() layer:setTileGID(2.999, cell, H + 0.5) end, {G, R, W, B}, "GID 2.999 and the horizontal flag + 0.5"},
    {function() layer:setTileGID(2, cell, -0.5) end, {R, G, B, W}, "flags -0.5 as 0"},
    {function() layer:setTileGID(bit.bor(2, H) - 0.5, cell) end, {G, R, W, B}, "a negative GID with a fraction"},
    {function() layer:setTileGID(2, cell, 2 ^ 32 - 0.5) end, {W, G, B, R}, "2^32 - 0.5 as every bit"},
    {function() layer:setTileGID(2, cell, -2 ^ 31 - 0.5) end, {G, R, W, B}, "-2^31 - 0.5 as the horizontal flag"},
    {function() layer:setTileGID(2.5 + H + V, cell) end, {W, B, G, R}, "flags inside a fractional GID"},
  }
  for _, c in ipairs(cases) do
    c[1]()
    expect_eq(quadrants(), table.concat(c[2], " "), c[3])
    expect_eq(layer:tileGIDAt(cell), 2, c[3] .. ": the GID reads back without flags")
  end
  local rect = layer:getTileSet():rectForGID(bit.bor(2, H))
  expect_eq(rect.origin.x .. "," .. rect.origin.y, "16,0", "rectForGID takes a GID with its flags")
  rect = layer:getTileSet():rectForGID(2.75)
  expect_eq(rect.origin.x .. "," .. rect.origin.y, "16,0", "rectForGID truncates a fractional GID")

  local function bits_error(argument, shown)
    return "error in function 'setTileGID'.\n     argument #" .. argument .. " is " .. shown ..
        "; a whole number from -2147483648 to 4294967295 expected.\n"
  end
  local refusals = {
    {function() layer:setTileGID(2, cell, 2 ^ 32) end, bits_error(4, "4294967296")},
    {function() layer:setTileGID(2, cell, -2 ^ 31 - 1) end, bits_error(4, "-2147483649")},
    {function() layer:setTileGID(2, cell, 2 ^ 32 + 0.5) end, bits_error(4, "4294967296.5")},
    {function() layer:setTileGID(-2 ^ 31 - 1.5, cell) end, bits_error(2, "-2147483649.5")},
    {function() layer:setTileGID(2, cell, 0 / 0) end, bits_error(4, "nan")},
    {function() layer:setTileGID(math.huge, cell) end, bits_error(2, "inf")},
    {function() layer:setTileGID(-math.huge, cell, 0) end, bits_error(2, "-inf")},
  }
  for _, c in ipairs(refusals) do expect_error(c[1], c[2]) end
  expect_eq(quadrants(), table.concat({W, B, G, R}, " "), "a refused call leaves the tile as it was")
end)

test("a painter's fractional GIDs paint their whole part", function()
  local ground = shown_layer(write_map(), "ground")
  -- x 0 to 31 paint GID 1 (red), x 32 to 63 GID 2 (green), over the 4 cells in turn.
  for x = 0, 63 do
    local cell = CCPoint(x % 2, math.floor(x / 2) % 2)
    ground:setTileGID(1 + (x % 64) / 32, cell)
    expect_eq(ground:tileGIDAt(cell), x < 32 and 1 or 2, "x " .. x)
    if x == 31 or x == 63 then
      clear_screen()
      draw_frame()
      local colours = {}
      for y = 0, 1 do for cx = 0, 1 do colours[#colours + 1] = cell_colour(cx, y) end end
      expect_eq(table.concat(colours, " "), string.rep(x < 32 and "255,0,0" or "0,255,0", 4, " "), "after x " .. x)
    end
  end
end)

test("cells outside the layer, released maps, tile storage and attribute lists", function()
  local map = CCTMXTiledMap:create(write_map())
  local ground = map:layerNamed("ground")
  for _, cell in ipairs({CCPoint(-1, 0), CCPoint(2, 0), CCPoint(0, 2), CCPoint(3, -1), CCPoint(0, 0.0 / 0.0)}) do
    refused(function() ground:tileGIDAt(cell) end, "tileGIDAt")
    refused(function() ground:setTileGID(1, cell) end, "setTileGID")
    refused(function() ground:setTileGID(1, cell, 0) end, "setTileGID")
    refused(function() ground:removeTileAt(cell) end, "removeTileAt")
    refused(function() ground:tileAt(cell) end, "tileAt")
  end
  refused(function() ground:setTiles(5) end, "setTiles")
  ground:releaseMap()
  refused(function() ground:tileGIDAt(CCPoint(0, 0)) end, "tileGIDAt")
  refused(function() ground:setTileGID(1, CCPoint(0, 0)) end, "setTileGID")
  expect_error(function() map:layerNamed(nil) end,
    "error in function 'layerNamed'.\n     argument #2 is 'nil'; 'value' expected.\n")

  local info = CCTMXMapInfo:formatWithXML('<map version="1.0" orientation="orthogonal" width="1" height="1" ' ..
      'tilewidth="8" tileheight="8"></map>', test_folder or "")
  info:setStoringCharacters(true)
  info:setCurrentString("")
  info:textHandler(nil, "abc", 100)
  info:textHandler(nil, "def", -4)
  expect_eq(info:getCurrentString(), "abc", "the length is clamped to the text")
  expect_eq(info:startElement(nil, "property", "name"), "name", "the attribute text comes back")
  expect_eq(info:startElement(nil, "property", nil), nil, "nil gives no attribute list")
end)

test("a tile-map atlas answers tiles from a TGA written here", function()
  local tiles = solid_png("atlas_tiles.png", 255, 255, 255, 255)
  -- 2 x 2 cells, bottom row first, BGR: (0,0) red 1, (1,0) red 2, (0,1) red 3, (1,1) empty.
  local tga = string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0) ..
      string.char(0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0)
  local atlas = CCTileMapAtlas:create(tiles, write_file("map.tga", tga), 16, 16)
  expect_eq(tolua.type(atlas), "CCTileMapAtlas", "made")
  expect_eq(atlas:tileAt(CCPoint(1, 0)).r, 2, "tile of cell (1, 0)")
  atlas:setTile(ccc3(7, 0, 0), CCPoint(0, 1))
  expect_eq(atlas:tileAt(CCPoint(0, 1)).r, 7, "changed tile")
  refused(function() atlas:tileAt(CCPoint(2, 0)) end, "tileAt")
  refused(function() atlas:setTile(ccc3(1, 0, 0), CCPoint(0, -1)) end, "setTile")
  atlas:releaseMap()
  refused(function() atlas:tileAt(CCPoint(0, 0)) end, "tileAt")
end)
