-- Timers, the scheduler, what every action shares, speed and follow actions
-- and the action manager, driven by the stepped director.

test("a scheduled script function runs once per frame until unscheduled", function()
  running_node()
  local scheduler = CCDirector:sharedDirector():getScheduler()
  local times = {}
  local id = scheduler:scheduleScriptFunc(function(dt) times[#times + 1] = dt end, 0, false)
  expect_eq(id > 0, true, "an entry id")
  advance(0.125)
  expect_eq(#times, 0, "the first frame starts the entry's clock")
  for _ = 1, 3 do advance(0.125) end
  expect_eq(#times, 3, "then once per frame")
  expect_eq(times[3], 0.125, "with the frame time")
  scheduler:unscheduleScriptEntry(id)
  advance(0.125)
  advance(0.125)
  expect_eq(#times, 3, "no call after unscheduling")
  scheduler:setTimeScale(0.5)
  expect_eq(scheduler:getTimeScale(), 0.5, "time scale")
  scheduler:setTimeScale(1)
end)

test("a timer made for a script function fires when updated", function()
  local fired = 0
  local timer = CCTimer:timerWithScriptHandler(function() fired = fired + 1 end, 0.5)
  expect_eq(timer:getInterval(), 0.5, "interval")
  timer:update(0.25)
  timer:update(0.25)
  expect_eq(fired, 0, "not yet due")
  timer:update(0.25)
  expect_eq(fired, 1, "fired once due")
  timer:setInterval(2)
  expect_eq(timer:getInterval(), 2, "new interval")
end)

test("the action manager adds, finds, pauses, resumes and removes actions", function()
  local node = running_node()
  local manager = CCDirector:sharedDirector():getActionManager()
  local minus, zero = CCDelayTime:create(10), CCDelayTime:create(10)
  minus:setTag(-1)
  zero:setTag(0)
  manager:addAction(minus, node, false)
  manager:addAction(zero, node, false)
  expect_eq(manager:numberOfRunningActionsInTarget(node), 2, "two actions")
  expect_eq(manager:getActionByTag(-1, node), minus, "found by the tag -1")
  expect_eq(minus:getTarget(), node, "target")
  expect_eq(minus:getOriginalTarget(), node, "original target")
  manager:removeActionByTag(-1, node)
  expect_eq(manager:numberOfRunningActionsInTarget(node), 1, "one removed")
  expect_eq(manager:getActionByTag(0, node), zero, "the action tagged 0 stays")
  expect_eq(manager:getActionByTag(-1, node), nil, "the action tagged -1 went")
  advance(0.125)
  advance(0.125)
  local elapsed = zero:getElapsed()
  manager:pauseTarget(node)
  advance(0.125)
  expect_eq(zero:getElapsed(), elapsed, "paused")
  manager:resumeTarget(node)
  advance(0.125)
  expect_eq(zero:getElapsed(), elapsed + 0.125, "resumed")
  local paused = manager:pauseAllRunningActions()
  advance(0.125)
  expect_eq(zero:getElapsed(), elapsed + 0.125, "all paused")
  manager:resumeTargets(paused)
  advance(0.125)
  expect_eq(zero:getElapsed(), elapsed + 0.25, "targets resumed")
  manager:removeAction(zero)
  expect_eq(manager:numberOfRunningActionsInTarget(node), 0, "removed")
  manager:addAction(CCDelayTime:create(1), node, true)
  manager:removeAllActionsFromTarget(node)
  expect_eq(manager:numberOfRunningActionsInTarget(node), 0, "all removed from the target")
  manager:removeAllActions()
  expect_eq(manager:getActionByTag(0, nil), nil, "nil target finds nothing")
end)

test("a pause menu keeps the paused targets over frames and resumes them", function()
  local parent = running_node()
  local manager = CCDirector:sharedDirector():getActionManager()
  local mover, stopped = CCNode:create(), CCNode:create()
  parent:addChild(mover)
  parent:addChild(stopped)
  mover:runAction(CCMoveBy:create(10, CCPoint(600, 0)))
  stopped:runAction(CCMoveBy:create(10, CCPoint(600, 0)))
  manager:pauseTarget(stopped)
  local function frames(n) for _ = 1, n do advance(1 / 60) drain_pool() end end
  frames(10)
  local x, stoppedX = mover:getPositionX(), stopped:getPositionX()
  expect_eq(x > 0, true, "the mover moves before the pause")
  local set = manager:pauseAllRunningActions()
  set:retain()
  frames(30)
  expect_eq(set:retainCount(), 1, "the script's reference alone keeps the set")
  expect_eq(mover:getPositionX(), x, "nothing moves while the menu shows")
  manager:resumeTargets(set)
  set:release()
  expect_eq(tolua.isnull(set), true, "released, the set is gone")
  frames(10)
  expect_eq(mover:getPositionX() > x, true, "the mover moves again")
  expect_eq(stopped:getPositionX(), stoppedX, "a target paused before stays paused")
end)

test("a kept action answers nil for a node that died, whichever way it left", function()
  local parent = running_node()
  local ways = {
    ["removal with cleanup"] = function(node, action) end,
    stopAction = function(node, action) node:stopAction(action) end,
    stopAllActions = function(node, action) node:stopAllActions() end,
    ["run to its end"] = function(node, action) for _ = 1, 4 do advance(0.125) end end,
  }
  for name, leave in pairs(ways) do
    local node = CCNode:create()
    parent:addChild(node)
    local kept = CCMoveBy:create(0.25, CCPoint(10, 0))
    kept:retain()
    node:runAction(kept)
    advance(0.125)
    expect_eq(kept:getTarget(), node, name .. ": running")
    leave(node, kept)
    node:removeFromParentAndCleanup(true)
    drain_pool()
    expect_eq(tolua.isnull(node), true, name .. ": the node died")
    expect_eq(kept:getTarget(), nil, name .. ": target")
    expect_eq(kept:getOriginalTarget(), nil, name .. ": original target")
    kept:release()
  end
end)

test("coins that share one bob keep bobbing when the one it is on is collected", function()
  local parent = running_node()
  local makers = {
    ["repeat forever"] = function(bob) return CCRepeatForever:create(bob) end,
    ["repeat 50 times"] = function(bob) return CCRepeat:create(bob, 50) end,
  }
  for name, make in pairs(makers) do
    local bob = CCSequence:createWithTwoActions(CCMoveBy:create(0.5, CCPoint(0, 10)),
                                                CCMoveBy:create(0.5, CCPoint(0, -10)))
    bob:retain()
    local coins = {}
    for i = 1, 3 do
      coins[i] = CCNode:create()
      parent:addChild(coins[i])
      coins[i]:runAction(make(bob))
    end
    for _ = 1, 3 do advance(0.1) end
    local collected = bob:getTarget()
    local left = {}
    for _, coin in ipairs(coins) do
      if coin ~= collected then left[#left + 1] = coin end
    end
    expect_eq(#left, 2, name .. ": the bob is on a coin")
    collected:removeFromParentAndCleanup(true)
    local function heights() return left[1]:getPositionY() + left[2]:getPositionY() end
    for frame = 1, 4 do
      local before = heights()
      advance(0.05)
      advance(0.05)
      expect_eq(heights() ~= before, true, name .. ": the coins left still bob, frame " .. frame)
    end
    for _, coin in ipairs(left) do coin:removeFromParentAndCleanup(true) end
    drain_pool()
    expect_eq(bob:getTarget(), nil, name .. ": no node once every coin is gone")
    bob:release()
  end
end)

test("shared action properties and the speed and follow actions", function()
  local forever = CCRepeatForever:create(CCDelayTime:create(3))
  forever:setDuration(2)
  expect_eq(forever:getDuration(), 3, "the inner action's duration answers")
  local delay = CCDelayTime:create(1)
  expect_eq(delay:getTag(), kCCActionTagInvalid, "no tag")
  expect_eq(delay:getTarget(), nil, "no target before start")
  delay:setAmplitudeRate(0.5)
  expect_eq(delay:getAmplitudeRate(), 0, "the interval action's amplitude rate is always 0")
  local made = CCActionInterval.create(delay, 4)
  expect_eq(made:getDuration(), 4, "create called on an interval action")
  expect_eq(delay:getDuration(), 1, "leaves that one untouched")
  local speed = CCSpeed:create(CCMoveBy:create(1, CCPoint(1, 0)), 2)
  expect_eq(speed:getSpeed(), 2, "speed")
  speed:setSpeed(3)
  local back = speed:reverse()
  expect_eq(tolua.type(back), "CCSpeed", "a speed action reverses into a speed action")
  expect_eq(back:getSpeed(), 3, "with its speed")
  expect_eq(tolua.cast(speed:copyWithZone(nil):autorelease(), "CCSpeed"):getSpeed(), 3, "a copy")
  local copy = speed:copyWithZone(nil)
  expect_eq(copy:retainCount(), 1, "a copy the script owns")
  copy:release()
  local target = CCNode:create()
  expect_eq(CCFollow:create(target):isBoundarySet(), false, "node alone")
  expect_eq(CCFollow:create(target, CCRect(0, 0, 0, 0)):isBoundarySet(), false, "zero rectangle")
  local follow = CCFollow:create(target, CCRect(0, 0, 10, 10))
  expect_eq(follow:isBoundarySet(), true, "a boundary")
  follow:setBoudarySet(false)
  expect_eq(follow:isBoundarySet(), false, "flag written")
end)

test("misuse raises script errors", function()
  local manager = CCDirector:sharedDirector():getActionManager()
  local cases = {
    {function() CCActionInterval:create(1) end,
     "error in function 'create'.\n     argument #1 is 'class CCActionInterval'; 'CCActionInterval' expected.\n"},
    {function() CCFollow:create(CCNode:create(), 1) end,
     "error in function 'create'.\n     argument #3 is 'number'; 'const CCRect' expected.\n"},
    {function() CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(nil, 0, false) end,
     "error in function 'scheduleScriptFunc'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(1, 0, false) end,
     "error in function 'scheduleScriptFunc'.\n     argument #2 is 'number'; '[not function]' expected.\n"},
    {function() CCDelayTime:create(1):isDone(true) end,
     "error in function 'isDone'.\n     argument #2 is 'boolean'; '[no object]' expected.\n"},
    {function() manager:addAction(nil, CCNode:create(), false) end,
     "error in function 'addAction'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() manager:addAction(CCDelayTime:create(1), nil, false) end,
     "error in function 'addAction'.\n     argument #3 is 'nil'; 'value' expected.\n"},
    {function() manager:resumeTargets(nil) end,
     "error in function 'resumeTargets'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCSpeed:create(nil, 1) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCFollow:create(nil) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCAction.getTag(nil) end, "invalid 'self' in function 'getTag'"},
    {function() CCFollow.setBoudarySet(nil, true) end, "invalid 'self' in function 'setBoudarySet'"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
  local dead = CCDelayTime:create(1)
  drain_pool()
  expect_error(function() dead:getTag() end, "invalid 'self' in function 'getTag'", "a dead action")
end)

test("time running backwards: a game ends its rewind from its own every-frame function", function()
  local node = running_node()
  local scheduler = CCDirector:sharedDirector():getScheduler()
  -- Right for 0.5 s, then up for 0.5 s, at 120 points a second.
  node:runAction(CCSequence:createWithTwoActions(CCMoveBy:create(0.5, CCPoint(60, 0)),
    CCMoveBy:create(0.5, CCPoint(0, 60))))
  local times, rewound = {}, 0
  local id = scheduler:scheduleScriptFunc(function(dt)
    times[#times + 1] = dt
    if dt < 0 then
      rewound = rewound + 1
      if rewound == 4 then scheduler:setTimeScale(1) end
    end
  end, 0, false)
  advance(0.125)  -- starts the move and the function's clock
  for _ = 1, 5 do advance(0.125) end  -- 0.625 s: 0.125 s up
  expect_eq(node:getPositionX(), 60, "right done")
  expect_near(node:getPositionY(), 15, "up", 1e-4)
  scheduler:setTimeScale(-1)
  for _ = 1, 6 do advance(0.125) end
  expect_eq(scheduler:getTimeScale(), 1, "the game ended the rewind itself")
  expect_eq(#times, 11, "the function ran every frame")
  expect_eq(times[6], -0.125, "with the frame's time, backwards")
  expect_eq(times[10], 0.125, "and forward from the frame after it ended the rewind")
  -- Back 0.5 s from 0.625 s, forward 0.25: at 0.375 s, before the second
  -- move's start, where the node holds.
  expect_eq(node:getPositionX(), 60, "x at the second move's start")
  expect_eq(node:getPositionY(), 0, "y at the second move's start")
  scheduler:unscheduleScriptEntry(id)
end)

test("a speed action of -1 takes a sequence back to its current child's start", function()
  local node = running_node()
  local replay = CCSpeed:create(CCSequence:createWithTwoActions(CCDelayTime:create(0.5),
    CCEaseOut:create(CCMoveTo:create(1, CCPoint(120, 0)), 2)), 1)
  node:runAction(replay)
  for _ = 1, 7 do advance(0.125) end  -- 0.75 s: sliding in
  replay:setSpeed(-1)
  for _ = 1, 8 do
    advance(0.125)
    local x, y = node:getPosition()
    expect_eq(x == x and y == y, true, "a number")
  end
  expect_eq(node:getPositionX(), 0, "at the slide's start")
  expect_eq(replay:isDone(), false, "not done")
end)
