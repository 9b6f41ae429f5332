-- A kept action that a call-back inside it stops and runs again on its
-- node starts afresh: every run calls back, no pass is lost, and nothing of
-- the stopped run reaches the new one. Frames of 1/16 s are exact in
-- binary, so a wait of 0.25 s ends in the fourth frame after its start.

local function scene() return CCDirector:sharedDirector():getRunningScene() end

local frameNumber = 0
local function tick(seconds)
  frameNumber = frameNumber + 1
  frame(seconds or 1 / 16)
  drainPool()
end

-- Runs `build(node, call)` on a node on stage for `frames` frames; `call(name)`
-- records the frame of each call-back under its name. Answers the frames
-- of each name's calls, "4 8 12", and gives the kept action back.
local function play(build, frames, seconds)
  local node = CCNode:create()
  scene():addChild(node)
  local heard = {}
  local function call(name)
    heard[name] = heard[name] or {}
    table.insert(heard[name], frameNumber)
  end
  frameNumber = 0
  local kept = build(node, call)
  kept:retain()
  for _ = 1, frames do tick(seconds) end
  node:removeFromParentAndCleanup(true)
  kept:release()
  local answers = {}
  for name, frameList in pairs(heard) do answers[name] = table.concat(frameList, " ") end
  return answers
end

local function wait(seconds, fn)
  return CCSequence:createWithTwoActions(CCDelayTime:create(seconds), CCCallFunc:create(fn))
end

-- Each case builds a kept action whose call-back runs it again; `again`
-- says how (all of the node's actions stopped, or the one action).
local stops = {
  ["stopAllActions"] = function(node) node:stopAllActions() end,
  ["stopAction"] = function(node, action) node:stopAction(action) end,
}

local cases = {
  {name = "a sequence run again from its last call-back, three times",
   build = function(node, call, again)
     local sequence
     local runs = 0
     sequence = wait(0.25, function()
       call("end")
       runs = runs + 1
       if runs < 4 then again(node, sequence) end
     end)
     node:runAction(sequence)
     return sequence
   end,
   expected = {["end"] = "4 8 12 16"}},
  {name = "a sequence run again from a call-back in its middle",
   build = function(node, call, again)
     local sequence
     local runs = 0
     local steps = CCArray:create()
     steps:addObject(CCDelayTime:create(0.25))
     steps:addObject(CCCallFunc:create(function()
       call("middle")
       runs = runs + 1
       if runs < 2 then again(node, sequence) end
     end))
     steps:addObject(CCDelayTime:create(0.25))
     steps:addObject(CCCallFunc:create(function() call("end") end))
     sequence = CCSequence:create(steps)
     node:runAction(sequence)
     return sequence
   end,
   -- The first run never reaches its end: the second starts at frame 5.
   expected = {middle = "4 8", ["end"] = "12"}},
  {name = "a repeat forever run again from its pass's call-back",
   build = function(node, call, again)
     local forever
     local runs = 0
     forever = CCRepeatForever:create(wait(0.25, function()
       call("pass")
       runs = runs + 1
       if runs == 1 then again(node, forever) end
     end))
     node:runAction(forever)
     return forever
   end,
   expected = {pass = "4 8 12 16 20 24"}},
  {name = "a repeat of three run again from its first pass's call-back",
   build = function(node, call, again)
     local repeated
     local runs = 0
     repeated = CCRepeat:create(wait(0.25, function()
       call("pass")
       runs = runs + 1
       if runs == 1 then again(node, repeated) end
     end), 3)
     node:runAction(repeated)
     return repeated
   end,
   expected = {pass = "4 8 12 16"}},
  {name = "a spawn run again from its first action's call-back",
   build = function(node, call, again)
     local spawn
     local runs = 0
     spawn = CCSpawn:createWithTwoActions(wait(0.25, function()
       call("first")
       runs = runs + 1
       if runs == 1 then again(node, spawn) end
     end), wait(0.25, function() call("second") end))
     node:runAction(spawn)
     return spawn
   end,
   -- The second's call of the stopped run is not made in the new one.
   expected = {first = "4 8", second = "8"}},
}

for _, c in ipairs(cases) do
  for stopName, stop in pairs(stops) do
    test(c.name .. ", " .. stopName, function()
      local heard = play(function(node, call)
        return c.build(node, call, function(n, action)
          stop(n, action)
          n:runAction(action)
        end)
      end, 24)
      for name, frames in pairs(c.expected) do
        expect_eq(heard[name], frames, name .. "'s calls")
      end
      for name in pairs(heard) do
        expect_eq(c.expected[name] ~= nil, true, "an unexpected call-back " .. name)
      end
    end)
  end
end

-- A frame of 3/16 s passes a repeat's boundary: the pass that ends there
-- runs it again, and the repeat then makes all three passes.
test("a repeat run again where a frame passes its boundary", function()
  local heard = play(function(node, call)
    local repeated
    local runs = 0
    repeated = CCRepeat:create(wait(0.25, function()
      call("pass")
      runs = runs + 1
      if runs == 1 then
        node:stopAllActions()
        node:runAction(repeated)
      end
    end), 3)
    node:runAction(repeated)
    return repeated
  end, 12, 3 / 16)
  -- The first pass ends in frame 2 (at 0.375 s); the new run's first step
  -- counts no time, so its passes end in frames 4, 5 and 6 (0.375, 0.5625
  -- and 0.75 s of its own).
  expect_eq(heard.pass, "2 4 5 6", "the passes")
end)
