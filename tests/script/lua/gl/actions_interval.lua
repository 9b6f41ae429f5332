-- Interval actions built in Lua and run on a sprite by fixed frames.

local STEP = 0.125  -- a frame time that sums exactly

local function running_sprite(x, y)
  local scene = new_scene()
  local sprite = CCSprite:create(solid_png("white.png", 255, 255, 255, 255))
  sprite:setPosition(x or 0, y or 0)
  scene:addChild(sprite)
  show_scene(scene)
  return sprite
end

local function expect_at(node, x, y, what)
  local px, py = node:getPosition()
  expect_near(px, x, what .. " x", 1e-3)
  expect_near(py, y, what .. " y", 1e-3)
end

-- The path of the sequence below, by the sequence's elapsed time; nil where
-- the spline runs between its control points.
local function bezier(c1, c2, e, t)
  return 3 * t * (1 - t) ^ 2 * c1 + 3 * t ^ 2 * (1 - t) * c2 + t ^ 3 * e
end
local SPLINE = {{100, 120}, {130, 150}, {160, 120}, {190, 150}}
local function expected(e)
  if e <= 0.5 then return 10 + 200 * e, 20 end
  if e <= 1 then
    local u = (e - 0.5) / 0.5
    return 110 + (60 - 110) * u, 20 + (120 - 20) * u
  end
  if e <= 1.5 then
    local u = (e - 1) / 0.5
    return 60 + bezier(0, 40, 40, u), 120 + bezier(40, 40, 0, u)
  end
  local k = (e - 1.5) / 0.25
  if k == math.floor(k) then return SPLINE[k + 1][1], SPLINE[k + 1][2] end
end

local function path_sequence(calls)
  local config = ccBezierConfig()
  config.controlPoint_1 = CCPoint(0, 40)
  config.controlPoint_2 = CCPoint(40, 40)
  config.endPosition = CCPoint(40, 0)
  local points = CCPointArray:create(4)
  for _, p in ipairs(SPLINE) do points:addControlPoint(CCPoint(p[1], p[2])) end
  local actions = CCArray:create()
  actions:addObject(CCMoveBy:create(0.5, CCPoint(100, 0)))
  actions:addObject(CCMoveTo:create(0.5, CCPoint(60, 120)))
  actions:addObject(CCBezierBy:create(0.5, config))
  actions:addObject(CCCallFuncN:create(function(node) calls[#calls + 1] = node end))
  actions:addObject(CCCallFunc:create(function(...) calls[#calls + 1] = select("#", ...) == 0 and "none" or
    tostring((...)) end))
  actions:addObject(CCCatmullRomTo:create(0.75, points))
  return CCSequence:create(actions)
end

test("a sequence of moves, a Bezier path and a spline passes its points and ends in place", function()
  local sprite = running_sprite(10, 20)
  local calls = {}
  local sequence = path_sequence(calls)
  sprite:runAction(sequence)
  local checked = 0
  for frame = 1, 20 do
    advance(STEP)
    local x, y = expected(sequence:getElapsed())
    if x and not sequence:isDone() then
      expect_at(sprite, x, y, "frame " .. frame .. " at " .. sequence:getElapsed())
      checked = checked + 1
    end
  end
  expect_eq(checked >= 14, true, "most frames checked")
  expect_eq(sequence:isDone(), true, "done")
  expect_at(sprite, 190, 150, "end")
  expect_eq(#calls, 2, "each call-back once")
  expect_eq(calls[1], sprite, "CCCallFuncN gets the node")
  expect_eq(calls[2], "nil", "CCCallFunc gets nil")
end)

test("a copy of the sequence calls the same functions with its own node", function()
  local calls = {}
  local copy = tolua.cast(path_sequence(calls):copyWithZone(nil), "CCSequence")
  local sprite = running_sprite(10, 20)
  sprite:runAction(copy)
  copy:release()
  for _ = 1, 20 do advance(STEP) end
  expect_at(sprite, 190, 150, "end")
  expect_eq(#calls, 2, "each call-back once")
  expect_eq(calls[1], sprite, "the copy's node")
end)

test("eased moves at half time", function()
  local cases = {
    {"CCEaseIn", function(a) return CCEaseIn:create(a, 2) end, 0.25},
    {"CCEaseOut", function(a) return CCEaseOut:create(a, 2) end, math.sqrt(0.5)},
    {"CCEaseInOut", function(a) return CCEaseInOut:create(a, 2) end, 0.5},
    {"CCEaseSineIn", function(a) return CCEaseSineIn:create(a) end, 1 - math.cos(math.pi / 4)},
    {"CCEaseSineOut", function(a) return CCEaseSineOut:create(a) end, math.sin(math.pi / 4)},
    {"CCEaseSineInOut", function(a) return CCEaseSineInOut:create(a) end, 0.5},
    {"CCActionEase", function(a) return CCActionEase:create(a) end, 0.5},
  }
  for _, case in ipairs(cases) do
    local sprite = running_sprite(0, 0)
    local eased = case[2](CCMoveBy:create(1, CCPoint(100, 0)))
    sprite:runAction(eased)
    for _ = 1, 5 do advance(STEP) end
    expect_eq(eased:getElapsed(), 0.5, case[1] .. " half time")
    expect_at(sprite, 100 * case[3], 0, case[1])
  end
end)

test("numbers reach the actions converted as declared", function()
  local sprite = running_sprite(0, 0)
  sprite:setOpacity(0)
  sprite:runAction(CCFadeTo:create(STEP, 300))
  advance(STEP)
  advance(STEP)
  expect_eq(sprite:getOpacity(), 44, "opacity 300 fades to 44")
  local blink = CCBlink:create(1, -3)
  sprite:setVisible(true)
  sprite:runAction(blink)
  for _ = 1, 4 do advance(STEP) end
  expect_eq(sprite:isVisible(), false, "no blinks from -3: never shown while it runs")
  for _ = 1, 6 do advance(STEP) end
  expect_eq(sprite:isVisible(), true, "shown again at its end")
  sprite:setColor(ccc3(10, 10, 10))
  sprite:runAction(CCTintBy:create(STEP, -1, 0, 0))
  advance(STEP)
  advance(STEP)
  expect_eq(sprite:getColor().r, 9, "a tint delta of -1")
  expect_eq(CCScaleTo:create(1, 2):getDuration(), 1, "one factor")
  expect_eq(CCScaleTo:create(1, 2, 3):getDuration(), 1, "two factors")
  expect_eq(CCScaleBy:create(1, 2):getDuration(), 1, "one factor by")
  expect_eq(CCScaleBy:create(1, 2, 3):getDuration(), 1, "two factors by")
end)

test("a Bezier path record: views into it, copies in the actions", function()
  local config = ccBezierConfig()
  local finish = config.endPosition
  finish.x = 30
  expect_eq(config.endPosition.x, 30, "the getter's point is a view into the record")
  local action = CCBezierBy:create(STEP, config)
  config.endPosition = CCPoint(99, 99)
  local sprite = running_sprite(0, 0)
  sprite:runAction(action)
  advance(STEP)
  advance(STEP)
  expect_at(sprite, 30, 0, "the action kept its own copy")
  local view = ccBezierConfig().controlPoint_2
  collectgarbage()
  collectgarbage()
  view.y = 4
  expect_eq(view.y, 4, "a view keeps its record alive")
end)

test("reversals, animations and targeted actions", function()
  local back = CCMoveBy:create(1, CCPoint(5, 0)):reverse()
  expect_eq(tolua.type(back), "CCActionInterval", "a reversed move, as an interval action")
  expect_eq(CCDelayTime:create(1):reverse():getDuration(), 1, "reversed delay")
  local animation = new_animation()
  local animate = CCAnimate:create(animation)
  expect_eq(animate:getAnimation(), animation, "animation")
  animate:setAnimation(new_animation())
  expect_eq(animate:getAnimation() ~= animation, true, "animation replaced")
  local target = CCNode:create()
  local targeted = CCTargetedAction:create(target, CCMoveBy:create(STEP, CCPoint(7, 0)))
  expect_eq(targeted:getForcedTarget(), target, "forced target")
  local other = running_sprite(0, 0)
  other:addChild(target)
  targeted:setForcedTarget(other)
  other:runAction(CCSequence:createWithTwoActions(targeted, CCDelayTime:create(1)))
  advance(STEP)
  advance(STEP)
  expect_at(other, 7, 0, "the forced target moved")
  local repeated = CCRepeat:create(CCDelayTime:create(1), 2)
  expect_eq(repeated:getDuration(), 2, "repeat")
  expect_eq(repeated:isDone(), false, "not done")
  expect_eq(CCSpawn:createWithTwoActions(CCDelayTime:create(1), CCDelayTime:create(2)):getDuration(), 2, "spawn")
  expect_eq(CCSequence:create(CCArray:create()), nil, "an empty array gives nil")
end)

test("misuse raises script errors", function()
  local array = CCArray:create()
  array:addObject(CCDelayTime:create(1))
  array:addObject(CCSprite:create())
  local cases = {
    {function() CCScaleTo:create(1) end,
     "error in function 'create'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
    {function() CCMoveTo:create(1, nil) end,
     "error in function 'create'.\n     argument #3 is 'nil'; 'value' expected.\n"},
    {function() CCSequence:create(array) end, "precondition failed in function 'create'"},
    {function() CCSpawn:create(array) end, "precondition failed in function 'create'"},
    {function() CCSequence:create(nil) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCRepeatForever:create(nil) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCAnimate:create(nil) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCAnimate:create(new_animation()):setAnimation(nil) end,
     "error in function 'setAnimation'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCTargetedAction:create(CCNode:create(), nil) end,
     "error in function 'create'.\n     argument #3 is 'nil'; 'value' expected.\n"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
  local dead = CCMoveBy:create(1, CCPoint(1, 1))
  drain_pool()
  expect_error(function() dead:copyWithZone(nil) end, "invalid 'self' in function 'copyWithZone'", "a dead action")
end)
