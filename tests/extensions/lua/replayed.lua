-- A kept sequence that one player plays (its node's list, or a wrapper) is
-- played by any second player as a copy of its own. Run again, on its node
-- or on another, from a call-back or from a scheduled function, it runs
-- (itself when nobody plays it, else as a copy) unless its node's list
-- holds it already; stopping its node, or cleaning it up, lets it go, and it
-- then plays again in full. Frames of 1/16 s are exact in binary.

local function scene() return CCDirector:sharedDirector():getRunningScene() end
local scheduler = CCDirector:sharedDirector():getScheduler()

local function tick(seconds)
  frame(seconds or 1 / 16)
  drainPool()
end

local wrappers = {
  {name = "CCReverseTime", wrap = function(a) return CCReverseTime:create(a) end},
  {name = "CCEaseIn", wrap = function(a) return CCEaseIn:create(a, 2) end},
  {name = "CCSpawn", wrap = function(a) return CCSpawn:createWithTwoActions(a, CCDelayTime:create(0.25)) end},
  -- The sequence is the shorter: the spawn pads it with a delay.
  {name = "padded CCSpawn", wrap = function(a) return CCSpawn:createWithTwoActions(a, CCDelayTime:create(2)) end},
  {name = "CCSpeed", wrap = function(a) return CCSpeed:create(a, 0.5) end},
  {name = "CCRepeat", wrap = function(a) return CCRepeat:create(a, 2) end},
  {name = "CCRepeatForever", wrap = function(a) return CCRepeatForever:create(a) end},
  {name = "CCTargetedAction", wrap = function(a, node) return CCTargetedAction:create(node, a) end},
}

local endings = {
  {name = "stopAllActions", finish = function(node) node:stopAllActions() end},
  {name = "removeFromParentAndCleanup", finish = function(node) node:removeFromParentAndCleanup(true) end},
}

-- A move right, the call-back, a move up: 0.5 s.
local function introWith(callBack)
  local steps = CCArray:create()
  steps:addObject(CCMoveBy:create(0.25, CCPoint(16, 0)))
  steps:addObject(CCCallFunc:create(callBack))
  steps:addObject(CCMoveBy:create(0.25, CCPoint(0, 16)))
  return CCSequence:create(steps)
end

-- Plays the intro on a node; the game wraps it and runs the wrapper there,
-- then runs the intro itself again (on the node or on another) and ends the
-- node's work. Both happen in the intro's own call-back (its first and its
-- second call) or in a scheduled function (frames 2 and 5). Answers what
-- the replay changed and found, then how the intro plays on a fresh node.
local function replay(w, elsewhere, fromCallBack, ending)
  local node, other = CCNode:create(), CCNode:create()
  scene():addChild(node)
  scene():addChild(other)
  local intro
  local seen = {}
  local function wrapIt() node:runAction(w.wrap(intro, node)) end
  local function replayIt()
    local on = elsewhere and other or node
    local before = on:numberOfRunningActions()
    seen.listed = on:getActionByTag(99) == intro
    local ran = on:runAction(intro)
    seen.added = on:numberOfRunningActions() - before
    seen.ranThere = ran:getTarget() == on
    ending.finish(node)
    seen.afterOnNode = intro:getTarget() == node
  end
  local calls = 0
  intro = introWith(function()
    calls = calls + 1
    if not fromCallBack then return end
    if calls == 1 then wrapIt() elseif calls == 2 then replayIt() end
  end)
  intro:setTag(99)
  intro:retain()
  node:runAction(intro)
  local entry
  if not fromCallBack then
    -- The fixture's frame steps the scheduler twice (0 s first).
    local steps = 0
    entry = scheduler:scheduleScriptFunc(function()
      steps = steps + 1
      if steps == 3 then wrapIt() elseif steps == 9 then replayIt() end
    end, 0, false)
  end
  for _ = 1, 24 do tick() end
  if entry then scheduler:unscheduleScriptEntry(entry) end

  local fresh = CCNode:create()
  scene():addChild(fresh)
  fresh:runAction(intro)
  seen.ran = fresh:numberOfRunningActions()
  for _ = 1, 10 do tick() end
  local x, y = fresh:getPosition()
  seen.position = string.format("%g, %g", x, y)
  seen.left = fresh:numberOfRunningActions()
  for _, n in ipairs({fresh, other}) do n:removeFromParentAndCleanup(true) end
  if ending.name == "stopAllActions" then node:removeFromParentAndCleanup(true) end
  intro:release()
  return seen
end

for _, w in ipairs(wrappers) do
  for _, elsewhere in ipairs({false, true}) do
    for _, fromCallBack in ipairs({true, false}) do
      for _, ending in ipairs(endings) do
        local name = string.format("a sequence %s plays, run again on %s from %s, then %s", w.name,
          elsewhere and "another node" or "its node", fromCallBack and "its call-back" or "a scheduled function",
          ending.name)
        test(name, function()
          local seen = replay(w, elsewhere, fromCallBack, ending)
          expect_eq(seen.added, seen.listed and 0 or 1, "actions the replay added")
          expect_eq(seen.ranThere, true, "what the replay answered works on the node it ran on")
          expect_eq(seen.afterOnNode, false, "the sequence works on the ended node")
          expect_eq(seen.ran, 1, "actions of the fresh node")
          expect_eq(seen.position, "16, 16", "where the sequence took the fresh node")
          expect_eq(seen.left, 0, "actions left on the fresh node")
        end)
      end
    end
  end
end

-- A wait, then two call-backs in one step: the first wraps the sequence and
-- runs the wrapper on its node, the second stops that node or cleans it up.
-- The padded spawn starts the sequence only at its own first step, so the
-- second call-back comes in the same step; the other wrappers play the
-- sequence from its start and the second call-back comes inside them.
for _, w in ipairs(wrappers) do
  for _, ending in ipairs(endings) do
    test(string.format("a sequence its call-back wraps in %s, its next call-back then %s", w.name, ending.name),
      function()
        local node = CCNode:create()
        scene():addChild(node)
        local sequence
        local wrapped, ended = false, false
        local steps = CCArray:create()
        steps:addObject(CCDelayTime:create(1 / 16))
        steps:addObject(CCCallFunc:create(function()
          if wrapped then return end
          wrapped = true
          node:runAction(w.wrap(sequence, node))
        end))
        steps:addObject(CCCallFunc:create(function()
          if ended then return end
          ended = true
          ending.finish(node)
        end))
        steps:addObject(CCMoveBy:create(0.25, CCPoint(16, 0)))
        sequence = CCSequence:create(steps)
        sequence:retain()
        node:runAction(sequence)
        for _ = 1, 12 do tick() end
        expect_eq(ended, true, "the second call-back came")
        expect_eq(sequence:getTarget(), nil, "the sequence's node")
        if ending.name == "stopAllActions" then
          expect_eq(node:numberOfRunningActions(), 0, "the node's actions")
          node:removeFromParentAndCleanup(true)
        end
        sequence:release()
      end)
  end
end

-- In its own call-back, inside a repeat that plays it twice, the sequence
-- is used again in the same step: run again (a copy runs beside the
-- repeat), stopped through its node (it stands in no list: nothing
-- changes), wrapped in a second repeat that runs (which plays a copy twice
-- beside the first), or its repeat stopped and the sequence run on its own
-- (the repeat still plays it to the step's end: a copy runs, from its
-- start). Each use plays once a frame.
local uses = {
  {name = "run again", use = function(node, sequence) node:runAction(sequence) end,
   calls = "4 8 12", position = "48, 48"},
  {name = "stopAction", use = function(node, sequence) node:stopAction(sequence) end,
   calls = "4 12", position = "32, 32"},
  {name = "wrapped in a second repeat",
   use = function(node, sequence) node:runAction(CCRepeat:create(sequence, 2)) end,
   calls = "4 8 12 16", position = "64, 64"},
  {name = "its repeat stopped, run on its own",
   use = function(node, sequence, repeat_) node:stopAction(repeat_) node:runAction(sequence) end,
   calls = "4 8", position = "32, 16"},
}
for _, u in ipairs(uses) do
  test("a sequence its repeat plays, in its own call-back " .. u.name, function()
    local node = CCNode:create()
    scene():addChild(node)
    local frameNumber = 0
    local heard = {}
    local sequence, repeat_
    sequence = introWith(function()
      table.insert(heard, frameNumber)
      if #heard == 1 then u.use(node, sequence, repeat_) end
    end)
    repeat_ = CCRepeat:create(sequence, 2)
    node:runAction(repeat_)
    for f = 1, 24 do
      frameNumber = f
      tick()
    end
    expect_eq(table.concat(heard, " "), u.calls, "the frames of the call-backs")
    local x, y = node:getPosition()
    expect_eq(string.format("%g, %g", x, y), u.position, "where the node ended")
    expect_eq(node:numberOfRunningActions(), 0, "the node's actions")
    node:removeFromParentAndCleanup(true)
  end)
end
