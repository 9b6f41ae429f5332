-- Grid, tile and progress actions run on a sprite (a progress timer for the
-- progress actions) in a 256 x 256 view.

local size = CCSize(4, 3)

local function running_sprite()
  local scene = new_scene()
  local sprite = CCSprite:create(solid_png("green.png", 0, 255, 0, 255))
  sprite:setScale(8)
  sprite:setPosition(128, 128)
  scene:addChild(sprite)
  show_scene(scene)
  return sprite
end

local makers = dofile(shared_lua_dir .. "/grid_makers.lua")(CCPoint(128, 128), 50)

test("every effect is made in Lua and runs three frames", function()
  for name, make in pairs(makers) do
    local action = make()
    expect_eq(tolua.type(action), name, name)
    local sprite = running_sprite()
    local node = sprite
    if string.find(name, "^CCProgress") then
      node = new_progress_timer(CCSprite:create(solid_png("bar.png", 255, 0, 0, 255)))
      sprite:addChild(node)
    end
    node:runAction(action)
    for _ = 1, 3 do
      advance(0.125)
      draw_frame()
    end
  end
end)

test("a waves effect changes what the sprite draws", function()
  local sprite = running_sprite()
  clear_screen()
  draw_frame()
  local plain = {}
  for x = 72, 184, 8 do plain[#plain + 1] = table.concat({read_pixel(x, 72)}, ",") end
  sprite:runAction(CCWaves:create(2, CCSize(8, 8), 3, 40, true, true))
  advance(0.125)
  advance(0.25)
  clear_screen()
  draw_frame()
  local changed = 0
  for i, x in ipairs((function() local t = {} for x = 72, 184, 8 do t[#t + 1] = x end return t end)()) do
    if table.concat({read_pixel(x, 72)}, ",") ~= plain[i] then changed = changed + 1 end
  end
  expect_eq(changed > 0, true, "pixels moved by the waves")
end)

test("a progress action sets the timer's percentage", function()
  local sprite = running_sprite()
  local timer = new_progress_timer(CCSprite:create(solid_png("bar.png", 255, 0, 0, 255)))
  sprite:addChild(timer)
  timer:runAction(CCProgressFromTo:create(0.5, 20, 60))
  advance(0.125)
  expect_near(progress_percentage(timer), 20, "start", 1e-4)
  for _ = 1, 4 do advance(0.125) end
  expect_near(progress_percentage(timer), 60, "end", 1e-4)
end)

test("vertex and tile accessors on a started effect", function()
  local sprite = running_sprite()
  local waves = CCWaves3D:create(1, size, 2, 5)
  sprite:runAction(waves)
  advance(0.125)
  local v = waves:vertex(CCPoint(4, 3))
  local original = waves:originalVertex(CCPoint(4, 3))
  expect_eq(tolua.type(v), "ccVertex3F", "a vertex copy")
  waves:setVertex(CCPoint(0, 0), original)
  local kept = v.x
  advance(0.125)
  expect_eq(v.x, kept, "the copy keeps its values")
  local tiles = CCTurnOffTiles:create(1, size, 2)
  local other = running_sprite()
  other:runAction(tiles)
  advance(0.125)
  tiles:turnOffTile(CCPoint(3, 2))
  expect_eq(tiles:tile(CCPoint(3, 2)).tr.x, 0, "turned off")
  tiles:turnOnTile(CCPoint(3, 2))
  expect_eq(tiles:tile(CCPoint(3, 2)).tr.x, tiles:originalTile(CCPoint(3, 2)).tr.x, "turned on")
  expect_eq(tiles:shuffle(7, 1), 7, "a one-value shuffle")
  expect_eq(tiles:shuffle(7, 0), 7, "an empty shuffle")
  local fade = CCFadeOutTRTiles:create(1, size)
  local faded = running_sprite()
  faded:runAction(fade)
  advance(0.125)
  local before = fade:originalTile(CCPoint(0, 0))
  fade:transformTile(CCPoint(0, 0), 0.5)
  expect_eq(fade:tile(CCPoint(0, 0)).bl.x > before.bl.x, true, "shrunk towards the centre")
  local shuffle = CCShuffleTiles:create(1, size, 5)
  local shuffled = running_sprite()
  shuffled:runAction(shuffle)
  advance(0.125)
  expect_eq(tolua.type(shuffle:getDelta(CCSize(1, 1))), "CCSize", "a delta")
end)

test("amplitudes, rates, lens and centres", function()
  local waves = CCWaves3D:create(1, size, 2, 5)
  waves:setAmplitudeRate(0.5)
  expect_eq(waves:getAmplitudeRate(), 0.5, "the effect's own rate")
  CCActionInterval.setAmplitudeRate(waves, 0.25)
  expect_eq(waves:getAmplitudeRate(), 0.5, "the interval action's binding does nothing")
  expect_eq(CCActionInterval.getAmplitudeRate(waves), 0, "and answers 0")
  waves:setAmplitude(7)
  expect_eq(waves:getAmplitude(), 7, "amplitude")
  local lens = CCLens3D:create(1, size, CCPoint(1, 2), 10)
  lens:setLensEffect(0.5)
  expect_eq(lens:getLensEffect(), 0.5, "lens effect")
  local centre = lens:getPosition()
  centre.x = 9
  expect_eq(lens:getPosition().x, 1, "a centre copy")
  lens:setPosition(CCPoint(3, 4))
  expect_eq(lens:getPosition().y, 4, "new centre")
  local modifier = CCAccelAmplitude:create(CCWaves3D:create(1, size, 2, 5), 1)
  modifier:setRate(2)
  expect_eq(modifier:getRate(), 2, "rate")
  expect_eq(CCGridAction:create(1, size):getGrid(), nil, "the plain grid action has no grid")
  expect_eq(tolua.type(CCWaves3D:create(1, size, 2, 5):getGrid()), "CCGridBase", "a new grid")
  local turned = CCTurnOffTiles:create(1, size, 4)
  expect_eq(tolua.type(turned), "CCTurnOffTiles", "with a seed")
end)

test("misuse raises script errors", function()
  local refused = "precondition failed in function '%s'"
  local idle = CCWaves3D:create(1, size, 2, 5)
  local tiles = CCTurnOffTiles:create(1, size)
  local started = CCWaves3D:create(1, size, 2, 5)
  running_sprite():runAction(started)
  advance(0.125)
  local cases = {
    {function() idle:vertex(CCPoint(0, 0)) end, "vertex"},
    {function() idle:setVertex(CCPoint(0, 0), ccVertex3F()) end, "setVertex"},
    {function() started:vertex(CCPoint(5, 0)) end, "vertex"},
    {function() started:originalVertex(CCPoint(0, 4)) end, "originalVertex"},
    {function() started:vertex(CCPoint(-1, 0)) end, "vertex"},
    {function() tiles:tile(CCPoint(0, 0)) end, "tile"},
    {function() tiles:turnOnTile(CCPoint(0, 0)) end, "turnOnTile"},
    {function() tiles:shuffle(7, 2) end, "shuffle"},
    {function() CCShuffleTiles:create(1, size, 1):getDelta(CCSize(0, 0)) end, "getDelta"},
    {function() CCFadeOutUpTiles:create(1, size):transformTile(CCPoint(0, 0), 1) end, "transformTile"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], string.format(refused, case[2]), "case " .. i) end
  local errors = {
    {function() CCShakyTiles3D:create(1, size, 2, true) end,
     "error in function 'create'.\n     argument #1 is 'class CCShakyTiles3D'; 'CCShakyTiles3D' expected.\n"},
    {function() CCShuffleTiles:create(1, size, 1):placeTile(CCPoint(0, 0), nil) end,
     "error in function 'placeTile'.\n     argument #3 is 'nil'; 'value' expected.\n"},
    {function() CCAccelAmplitude:create(nil, 1) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
  }
  for i, case in ipairs(errors) do expect_error(case[1], case[2], "error " .. i) end
end)
