-- Instant, call-back and orbit-camera actions.

local function running_node()
  local scene = new_scene()
  local node = CCNode:create()
  scene:addChild(node)
  show_scene(scene)
  return node
end

test("instant actions take effect and reverse", function()
  local node = running_node()
  node:runAction(CCHide:create())
  advance(0.125)
  expect_eq(node:isVisible(), false, "hidden")
  node:runAction(CCToggleVisibility:create())
  advance(0.125)
  expect_eq(node:isVisible(), true, "toggled")
  node:runAction(CCPlace:create(CCPoint(3, 4)))
  advance(0.125)
  local x, y = node:getPosition()
  expect_eq(x * 10 + y, 34, "placed")
  local hide = CCShow:create():reverse()
  expect_eq(tolua.type(hide), "CCFiniteTimeAction", "show reverses into a finite-time action")
  node:runAction(hide)
  advance(0.125)
  expect_eq(node:isVisible(), false, "that hides")
  expect_eq(hide:isDone(), true, "an instant action is done")
  local flip = CCFlipX:create(true):reverse()
  node = CCSprite:create()
  running_node():addChild(node)
  node:runAction(flip)
  advance(0.125)
  expect_eq(node:isFlipX(), false, "the reverse of a flip to true flips to false")
  local copy = CCFlipY:create(true):copyWithZone(nil)
  expect_eq(copy:retainCount(), 1, "the script owns a copy")
  copy:release()
end)

test("call-back actions: a new handler id per create, kept until the action dies", function()
  local node = running_node()
  local count = 0
  local f = function() count = count + 1 end
  local first, second = CCCallFunc:create(f), CCCallFunc:create(f)
  first:retain()
  second:retain()
  first:release()
  drain_pool()
  node:runAction(second)
  advance(0.125)
  expect_eq(count, 1, "the other action's call-back still runs")
  second:release()
end)

test("the orbit camera reads its target's camera once started", function()
  local node = running_node()
  local orbit = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0)
  expect_error(function() orbit:sphericalRadius(0, 0, 0) end, "precondition failed in function 'sphericalRadius'",
    "not started")
  node:runAction(orbit)
  advance(0.125)
  local radius, zenith, azimuth = orbit:sphericalRadius(0, 0, 0)
  expect_eq(type(radius) == "number" and type(zenith) == "number" and type(azimuth) == "number", true,
    "three numbers")
  expect_eq(radius > 0, true, "a radius")
  local started = CCOrbitCamera:create(1, 2, 0, 0, 0, 0, 0)
  started:startWithTarget(CCNode:create())
  expect_eq(select("#", started:sphericalRadius(0, 0, 0)), 3, "after startWithTarget")
  expect_eq(tolua.type(started:reverse()), "CCActionInterval", "the camera's reverse")
  local copy = started:copyWithZone(nil)
  copy:release()
end)

test("misuse raises script errors", function()
  local cases = {
    {function() CCCallFunc:create(nil) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCCallFunc:create({}) end,
     "error in function 'create'.\n     argument #2 is 'table'; '[not function]' expected.\n"},
    {function() CCCallFuncN:create(1) end,
     "error in function 'create'.\n     argument #2 is 'number'; '[not function]' expected.\n"},
    {function() CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0):startWithTarget(nil) end,
     "error in function 'startWithTarget'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCPlace:create(nil) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0):sphericalRadius(0, 0) end,
     "error in function 'sphericalRadius'.\n     argument #4 is '[no object]'; 'number' expected.\n"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
end)
