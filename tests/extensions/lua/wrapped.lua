-- A sequence whose own call-back wraps it in a new repeat, spawn, ease or
-- speed and runs that is played by the wrapper alone, once a frame: its
-- passes come at the frames a copy wrapped in its place gives. Frames of
-- 1/16 s are exact in binary.

local function scene() return CCDirector:sharedDirector():getRunningScene() end

local frameNumber = 0

local function tick()
  frameNumber = frameNumber + 1
  frame(1 / 16)
  drainPool()
end

-- A wait of 0.25 s and the call-back, last or followed by another wait of
-- 0.25 s.
local function sequenceOf(callBack, place)
  local steps = CCArray:create()
  steps:addObject(CCDelayTime:create(0.25))
  steps:addObject(CCCallFunc:create(callBack))
  if place == "middle" then steps:addObject(CCDelayTime:create(0.25)) end
  return CCSequence:create(steps)
end

-- Runs a kept sequence with its call-back at `place` on a node on stage for
-- 24 frames. Its first call-back wraps the sequence itself, or a copy of
-- it, with `wrap` and runs that on the same node or on another one.
-- Answers the frames of the call-backs, "4 8 12".
local function play(wrap, place, copied, elsewhere)
  local node = CCNode:create()
  scene():addChild(node)
  local runner = node
  if elsewhere then
    runner = CCNode:create()
    scene():addChild(runner)
  end
  local heard = {}
  local sequence
  sequence = sequenceOf(function()
    table.insert(heard, frameNumber)
    if #heard == 1 then
      local inner = sequence
      if copied then inner = tolua.cast(sequence:copy():autorelease(), "CCSequence") end
      runner:runAction(wrap(inner))
    end
  end, place)
  sequence:retain()
  node:runAction(sequence)
  frameNumber = 0
  for _ = 1, 24 do tick() end
  node:removeFromParentAndCleanup(true)
  runner:removeFromParentAndCleanup(true)
  sequence:release()
  return table.concat(heard, " ")
end

-- The call-backs' frames of a wrapped copy, with the call-back last and in
-- the middle of the sequence.
local wrappers = {
  {name = "CCRepeatForever", wrap = function(a) return CCRepeatForever:create(a) end,
   expected = {last = "4 8 12 16 20 24", middle = "4 8 16 24"}},
  {name = "CCRepeat", wrap = function(a) return CCRepeat:create(a, 2) end,
   expected = {last = "4 8 12", middle = "4 8 16"}},
  {name = "CCSpawn",
   wrap = function(a) return CCSpawn:createWithTwoActions(a, CCDelayTime:create(1)) end,
   expected = {last = "4 8", middle = "4 8"}},
  {name = "CCEaseIn", wrap = function(a) return CCEaseIn:create(a, 2) end,
   expected = {last = "4 8", middle = "4 10"}},
  {name = "CCSpeed", wrap = function(a) return CCSpeed:create(a, 0.5) end,
   expected = {last = "4 12", middle = "4 12"}},
  {name = "CCSequence",
   wrap = function(a) return CCSequence:createWithTwoActions(CCDelayTime:create(0.125), a) end,
   expected = {last = "4 10", middle = "4 10"}},
}

for _, w in ipairs(wrappers) do
  for _, place in ipairs({"last", "middle"}) do
    for _, elsewhere in ipairs({false, true}) do
      local where = elsewhere and "another node" or "its own node"
      local name = "a sequence wrapped by its " .. place .. " call-back in " .. w.name
      test(name .. ", run on " .. where, function()
        local copy = play(w.wrap, place, true, elsewhere)
        expect_eq(copy, w.expected[place], "a wrapped copy's calls")
        expect_eq(play(w.wrap, place, false, elsewhere), copy, "the wrapped sequence's calls")
      end)
    end
  end
end

-- Wrapped and run from its call-back, the sequence leaves its node's own
-- actions: the node runs the wrapper alone.
test("a sequence wrapped by its call-back leaves its node's actions", function()
  local node = CCNode:create()
  scene():addChild(node)
  local sequence
  local wrapped = false
  sequence = sequenceOf(function()
    if not wrapped then
      wrapped = true
      node:runAction(CCRepeatForever:create(sequence))
    end
  end, "last")
  node:runAction(sequence)
  for _ = 1, 6 do tick() end
  expect_eq(node:numberOfRunningActions(), 1, "the node's actions")
  node:removeFromParentAndCleanup(true)
end)
