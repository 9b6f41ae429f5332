-- Streaks, animations, labels, cameras, particles, progress timers, text
-- fields and touches from script, with a view of 256 x 256 points.

local function colour_at(x, y)
  local r, g, b = read_pixel(x, y)
  return string.format("%d,%d,%d", r, g, b)
end

-- True when any pixel of the box (GL points, inclusive) is not black.
local function lit(x0, y0, x1, y1)
  for y = y0, y1 do
    for x = x0, x1 do
      local r, g, b = read_pixel(x, y)
      if r + g + b > 0 then return true end
    end
  end
  return false
end

local function show(node)
  local scene = new_scene()
  scene:addChild(node)
  local director = CCDirector:sharedDirector()
  if director:getRunningScene() then director:replaceScene(scene) else director:runWithScene(scene) end
  draw_frame()
  return scene
end

local function sheet()
  local row = string.rep("\255\0\0\255", 16) .. string.rep("\0\255\0\255", 16)
  return rgba_png("sheet.png", 32, 16, string.rep(row, 16))
end

local function frames()
  local path = sheet()
  local list = CCArray:create()
  list:addObject(CCSpriteFrame:create(path, CCRect(0, 0, 16, 16)))
  list:addObject(CCSpriteFrame:create(path, CCRect(16, 0, 16, 16)))
  return list
end

test("an animation from a sheet runs on a sprite and round-trips through the cache", function()
  local animation = CCAnimation:createWithSpriteFrames(frames(), 0.25)
  expect_eq(animation:getDuration(), 0.5, "two frames of a quarter second")
  local cache = CCAnimationCache:sharedAnimationCache()
  cache:addAnimation(animation, "blink")
  expect_eq(cache:animationByName("blink"), animation, "the same script value back")
  expect_eq(cache:animationByName("none"), nil, "no such animation")
  local sprite = CCSprite:createWithSpriteFrame(tolua.cast(animation:getFrames():objectAtIndex(0), "CCAnimationFrame"):getSpriteFrame())
  sprite:setPosition(CCPoint(100, 100))
  show(sprite)
  sprite:runAction(CCAnimate:create(cache:animationByName("blink")))
  advance(0)
  clear_screen()
  draw_frame()
  expect_eq(colour_at(100, 100), "255,0,0", "first frame")
  for _ = 1, 18 do advance(1 / 60) end
  clear_screen()
  draw_frame()
  expect_eq(colour_at(100, 100), "0,255,0", "second frame after 18 frames of 1/60 s")
  cache:removeAnimationByName("blink")
  expect_eq(cache:animationByName("blink"), nil, "removed")
end)

test("animation frames from new are one script value; new_local frames live while held", function()
  local spriteFrame = frames():objectAtIndex(0)
  local owned = CCAnimationFrame:new()
  expect_eq(owned:getSpriteFrame(), nil, "a new frame holds no sprite frame")
  expect_eq(owned:getDelayUnits(), 0, "and no delay")
  local list = CCArray:create()
  list:addObject(owned)
  local animation = CCAnimation:create()
  animation:setFrames(list)
  expect_eq(animation:getFrames():objectAtIndex(0) == owned, true, "one value per frame")
  owned:delete()

  local collected = CCAnimationFrame:new_local()
  collected:initWithSpriteFrame(spriteFrame, 3, nil)
  animation:getFrames():addObject(collected)
  animation:retain()
  collected = nil
  collectgarbage()
  collectgarbage()
  local held = tolua.cast(animation:getFrames():objectAtIndex(1), "CCAnimationFrame")
  expect_eq(held:getDelayUnits(), 3, "survives collection inside the animation")
  animation:release()
  ScriptProbe:drainPool()
  expect_eq(tolua.isnull(held), true, "dies with its last holder")
  expect_error(function() CCAnimation:setLoops(-1) end,
    "error in function 'setLoops'.\n     argument #1 is 'class CCAnimation'; 'CCAnimation' expected.\n")
  local loops = CCAnimation:create()
  loops:setLoops(-1)
  expect_eq(loops:getLoops(), 0, "negative loops store 0")
  loops:setLoops(2.9)
  expect_eq(loops:getLoops(), 2, "truncated")
end)

test("arrays of the wrong kind are refused", function()
  local wrong = CCArray:create()
  wrong:addObject(CCNode:create())
  for name, fn in pairs({
    createWithSpriteFrames = function() CCAnimation:createWithSpriteFrames(wrong, 1) end,
    create = function() CCAnimation:create(wrong, 1, 1) end,
    setFrames = function() CCAnimation:create():setFrames(wrong) end,
    createWithArray = function() CCMenu:createWithArray(wrong) end,
    setSubItems = function() CCMenuItemToggle:create(CCMenuItemFont:create("t")):setSubItems(wrong) end,
  }) do
    local message = error_text(fn)
    expect_eq(message ~= nil and message:find("'" .. name .. "'", 1, true) ~= nil, true, name .. " refused: " .. tostring(message))
  end
end)

test("each label kind draws text pixels", function()
  local glyphs = rgba_png("font.png", 32, 16, string.rep(string.rep("\255\255\255\255", 32), 16))
  local fnt = write_file("font.fnt",
    "info face=\"T\" size=16 bold=0 italic=0 padding=0,0,0,0 spacing=1,1\n" ..
    "common lineHeight=16 base=13 scaleW=32 scaleH=16 pages=1 packed=0\n" ..
    "page id=0 file=\"font.png\"\nchars count=2\n" ..
    "char id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n" ..
    "char id=66 x=8 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n")
  local labels = {
    ttf = CCLabelTTF:create("Hi", "Arial", 32),
    bmfont = CCLabelBMFont:create("AB", fnt),
    atlas = CCLabelAtlas:create("01", glyphs, 8, 16, 48),
  }
  for kind, label in pairs(labels) do
    label:setPosition(CCPoint(128, 128))
    label:setAnchorPoint(CCPoint(0.5, 0.5))
    show(label)
    clear_screen()
    draw_frame()
    local size = label:getContentSize()
    expect_eq(size.width > 0, true, kind .. " has a size")
    expect_eq(lit(128 - size.width / 2, 128 - size.height / 2, 128 + size.width / 2 - 1, 128 + size.height / 2 - 1),
      true, kind .. " drew")
  end
  expect_eq(labels.bmfont:getString() .. labels.atlas:getString() .. labels.ttf:getString(), "AB01Hi", "texts")
  expect_eq(kCCLabelAutomaticWidth, -1, "automatic width constant")
end)

test("label create chains, stroke and nil texts", function()
  local ttf = CCLabelTTF:create("x", "Arial", 12)
  expect_eq(ttf:getFontSize(), 12, "three-argument form")
  local cases = {
    {function() CCLabelTTF:create("x", "Arial", 12, 3) end,
     "error in function 'create'.\n     argument #5 is 'number'; 'const CCSize' expected.\n"},
    {function() CCLabelBMFont:create("x", "f.fnt", CCPoint(0, 0)) end,
     "error in function 'create'.\n     argument #4 is 'CCPoint'; 'number' expected.\n"},
    {function() ttf:setString(nil) end,
     "error in function 'setString'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCMotionStreak:create(1, 2, 3, ccc3(1, 2, 3), true) end,
     "error in function 'create'.\n     argument #6 is 'boolean'; 'string' expected.\n"},
    {function() CCMotionStreak:create(1, 2, 3, ccc3(1, 2, 3), solid_png("streak.png", 9, 9, 9, 255)):setColor(nil) end,
     "error in function 'setColor'.\n     argument #2 is 'nil'; 'value' expected.\n"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
  ttf:enableStroke(ccc3(255, 0, 0), 2)
  ttf:enableStroke(ccc3(255, 0, 0), 0)
  ttf:enableStroke(ccc3(255, 0, 0), 2, false)
  local colour = CCLabelBMFont:create():getColor()
  expect_eq(tolua.type(colour), "ccColor3B", "a label's colour comes back as a copy")
end)

test("cameras: new_local, eye and up", function()
  local camera = CCCamera:new_local()
  local x, y, z = camera:getEyeXYZ(0, 0, 0)
  expect_eq(string.format("%g %g %.17g", x, y, z), "0 0 1.1920928955078125e-07", "eye")
  expect_eq(table.concat({camera:getUpXYZ(5, 5, 5)}, " "), "0 1 0", "up")
  expect_eq(CCCamera:getZEye(), 1.1920928955078125e-07, "z eye")
  expect_error(function() camera:getEyeXYZ(0, 0) end,
    "error in function 'getEyeXYZ'.\n     argument #4 is '[no object]'; 'number' expected.\n")
  camera:setDirty(true)
  expect_eq(camera:isDirty(), true, "dirty flag")
end)

test("a ready-made effect added to a layer emits; a new_local system lives while shown", function()
  local layer = CCLayer:create()
  local sun = CCParticleSun:create()
  layer:addChild(sun)
  show(layer)
  advance(0)
  advance(0.5)
  expect_eq(sun:getParticleCount() > 0, true, "the sun emitted")
  expect_eq(tolua.type(sun), "CCParticleSun", "pushed as its own class")
  sun:setTag(5)
  expect_eq(layer:getChildByTag(5) == sun, true, "one script value under a base name")
  layer:removeChild(sun, true)
  drain_pool()
  expect_eq(tolua.isnull(sun), true, "emptied when the effect dies")

  local system = CCParticleSystemQuad:new_local()
  expect_eq(system:initWithTotalParticles(10), true, "initialised")
  layer:addChild(system, 0, 42)
  system = nil
  collectgarbage()
  collectgarbage()
  local shown = tolua.cast(layer:getChildByTag(42), "CCParticleSystemQuad")
  expect_eq(shown:getTotalParticles(), 10, "survives collection on the running scene")
  layer:removeChild(shown, true)
  expect_eq(tolua.isnull(shown), false, "taken off, it lives to the end of the frame")
  drain_pool()
  expect_eq(tolua.isnull(shown), true, "dies with its last holder")

  local quad = CCParticleSystemQuad:create()
  expect_eq(quad:getTotalParticles(), 150, "create with no file")
  quad:setStartColor(ccc4f(1, 0.5, 0.25, 1))
  expect_eq(quad:getStartColor().g, 0.5, "start colour")
  expect_error(function() quad:setStartColor(nil) end,
    "error in function 'setStartColor'.\n     argument #2 is 'nil'; 'value' expected.\n")
  expect_error(function() quad:postStep(1) end,
    "error in function 'postStep'.\n     argument #2 is 'number'; '[no object]' expected.\n")
  expect_error(function() quad:initParticle(nil) end,
    "error in function 'initParticle'.\n     argument #2 is 'nil'; 'value' expected.\n")
  expect_eq(kParticleDurationInfinity .. kCCPositionTypeGrouped .. tostring(kPositionTypeRelative), "-12nil", "constants")
end)

test("particle batch nodes: capacity, addChild chain and index checks", function()
  local png = solid_png("particle.png", 255, 255, 255, 255)
  local batch = CCParticleBatchNode:create(png)
  local ten = CCParticleBatchNode:create(png, 10)
  expect_eq(tolua.type(ten.__CCTextureProtocol__), "CCTextureProtocol", "the texture-protocol view")
  local system = CCParticleSystemQuad:create()
  system:setTexture(batch:getTexture())
  batch:addChild(system)
  local second = CCParticleSystemQuad:create()
  second:setTexture(batch:getTexture())
  batch:addChild(second, 2)
  expect_eq(batch:getChildrenCount(), 2, "one- and two-argument forms")
  expect_error(function() batch:addChild(CCNode:create(), "x") end,
    "error in function 'addChild'.\n     argument #3 is 'string'; '[no object]' expected.\n")
  local function refused(fn, name)
    local message = error_text(fn)
    expect_eq(message ~= nil and message:find("'" .. name .. "'", 1, true) ~= nil, true, name .. ": " .. tostring(message))
  end
  refused(function() batch:disableParticle(1000000) end, "disableParticle")
  refused(function() batch:removeChildAtIndex(2, true) end, "removeChildAtIndex")
  refused(function() batch:insertChild(CCParticleSystemQuad:create(), 1000000) end, "insertChild")
  batch:removeChildAtIndex(1, true)
  expect_eq(batch:getChildrenCount(), 1, "an index inside the children")
end)

test("progress timers: percentage clamp, reversed bars, colours", function()
  local sprite = CCSprite:create(solid_png("bar.png", 0, 0, 255, 255))
  local timer = CCProgressTimer:create(sprite)
  local cases = {{150, 100}, {-5, 0}, {42.5, 42.5}}
  for _, case in ipairs(cases) do
    timer:setPercentage(case[1])
    expect_eq(timer:getPercentage(), case[2], "percentage " .. case[1])
  end
  timer:setType(kCCProgressTimerTypeBar)
  timer:setMidpoint(CCPoint(0, 0))
  timer:setBarChangeRate(CCPoint(1, 0))
  timer:setPosition(CCPoint(128, 128))
  show(timer)
  draw_frame()
  timer:setReverseDirection(true)
  expect_eq(timer:isReverseDirection(), true, "reversed")
  timer:setPercentage(50)
  clear_screen()
  draw_frame()
  expect_eq(colour_at(132, 128) .. " " .. colour_at(124, 128), "0,0,255 0,0,0", "the right half after the reversal")
  expect_eq(tolua.type(timer:getColor()), "ccColor3B", "colour copy")
  expect_eq(kCCProgressTimerTypeBar, 1, "bar constant")
end)

test("a text field takes injected text; touches set and read", function()
  local field = CCTextFieldTTF:textFieldWithPlaceHolder("name", "Arial", 20)
  field:setPosition(CCPoint(128, 128))
  show(field)
  expect_eq(field:attachWithIME(), true, "attached")
  insert_text("abc")
  expect_eq(field:getString(), "abc", "text taken")
  expect_eq(field:getCharCount(), 3, "characters counted")
  field:detachWithIME()
  expect_error(function() CCTextFieldTTF:textFieldWithPlaceHolder("p", CCSize(10, 10)) end,
    "error in function 'textFieldWithPlaceHolder'.\n     argument #4 is '[no object]'; 'number' expected.\n")

  local t = new_touch(3, 1, 2)
  t:setTouchInfo(7, 10, 20)
  local p = t:getPreviousLocationInView()
  expect_eq(t:getID() .. " " .. p.x .. "," .. p.y, "7 1,2", "id and previous point")
  t:setTouchInfo(7, 30, 40)
  p, q = t:getPreviousLocationInView(), t:getLocationInView()
  expect_eq(p.x .. "," .. p.y .. " " .. q.x .. "," .. q.y, "10,20 30,40", "the current point moved on")
  expect_eq(tolua.type(t:getLocation()), "CCPoint", "a location copy")
  expect_error(function() CCTouch.getLocation(CCNode:create()) end,
    "error in function 'getLocation'.\n     argument #1 is 'CCNode'; 'const CCTouch' expected.\n")
  expect_eq(CCTOUCHCANCELLED, 3, "touch phase constant")
end)
