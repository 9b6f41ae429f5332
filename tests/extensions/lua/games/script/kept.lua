-- Small games that use kept actions the way games do. Each game is built
-- on a parent node by start(parent) and looks at its nodes once a frame
-- (frame(f), after the actions of frame f ran); report() answers what it
-- counted. Frames are 1/60 s.

local kept = {}

local function sprite(parent, x, y)
  local s = CCSprite:create()
  s:setPosition(CCPoint(x, y))
  parent:addChild(s)
  return s
end

local function burstOf(onEnd)
  local grow = CCSpawn:createWithTwoActions(CCScaleTo:create(0.3, 2), CCFadeOut:create(0.3))
  return CCSequence:createWithTwoActions(grow, CCCallFuncN:create(onEnd))
end

-- Pooled explosions: 6 sprites, one kept burst that hides its sprite and
-- puts it back in the pool. An explosion every 5 frames, 60 of them.
function kept.pool2()
  local game = {fired = 0, returned = 0, missed = 0}
  local pool, all = {}, {}
  local burst
  function game.start(parent)
    burst = burstOf(function(n)
      n:setVisible(false)
      game.returned = game.returned + 1
      table.insert(pool, n)
    end)
    burst:retain()
    for i = 1, 6 do
      local s = sprite(parent, 100 + 60 * i, 600)
      s:setVisible(false)
      table.insert(pool, s)
      table.insert(all, s)
    end
  end
  function game.frame(f)
    if f % 5 ~= 0 or game.fired + game.missed >= 60 then return end
    local s = table.remove(pool)
    if not s then
      game.missed = game.missed + 1
      return
    end
    game.fired = game.fired + 1
    s:setVisible(true)
    s:setScale(0.3)
    s:setOpacity(255)
    if game.fired % 2 == 0 then
      s:runAction(CCEaseOut:create(burst, 2))
    else
      s:runAction(CCSequence:createWithTwoActions(CCDelayTime:create(0.05), burst))
    end
  end
  function game.report()
    -- Frozen: never put back. A sprite put back twice is handed out twice.
    local frozen, twice = 0, 0
    for _, s in ipairs(all) do
      local times = 0
      for _, p in ipairs(pool) do if p == s then times = times + 1 end end
      if times == 0 then frozen = frozen + 1 end
      if times > 1 then twice = twice + 1 end
    end
    burst:release()
    local line = string.format("fired %d returned %d without a sprite %d frozen %d", game.fired, game.returned,
      game.missed, frozen)
    if twice > 0 then line = line .. string.format(" in the pool twice %d", twice) end
    return line
  end
  return game
end

-- One kept burst wrapped fresh on two sprites 10 frames apart.
kept.wraps = {
  {name = "delay", wrap = function(b) return CCSequence:createWithTwoActions(CCDelayTime:create(0.05), b) end},
  {name = "ease", wrap = function(b) return CCEaseOut:create(b, 2) end},
  {name = "repeat", wrap = function(b) return CCRepeat:create(b, 1) end},
  {name = "speed", wrap = function(b) return CCSpeed:create(b, 2) end},
  {name = "direct", wrap = function(b) return b end},
}

function kept.burst(w)
  local game = {}
  local burst, sprites, calls = nil, {}, {}
  function game.start(parent)
    burst = burstOf(function(n)
      for i, s in ipairs(sprites) do
        if s == n then calls[i] = calls[i] + 1 end
      end
    end)
    burst:retain()
    for i = 1, 2 do
      sprites[i] = sprite(parent, 200 * i, 400)
      sprites[i]:setScale(0.3)
      calls[i] = 0
    end
    sprites[1]:runAction(w.wrap(burst))
  end
  function game.frame(f)
    if f == 10 then sprites[2]:runAction(w.wrap(burst)) end
  end
  function game.report()
    local parts = {}
    for i, s in ipairs(sprites) do
      table.insert(parts, string.format("sprite %d: scale %g opacity %d calls %d", i, s:getScale(), s:getOpacity(),
        calls[i]))
    end
    burst:release()
    return w.name .. ": " .. table.concat(parts, "; ")
  end
  return game
end

-- Three coins bob with one kept bob; at its top, the bob's call-back
-- collects coin k at the k-th top that coin reaches.
kept.bobs = {
  {name = "CCRepeatForever", wrap = function(b) return CCRepeatForever:create(b) end},
  {name = "CCRepeat", wrap = function(b) return CCRepeat:create(b, 100) end},
  {name = "CCSequence", wrap = function(b)
    local steps = CCArray:create()
    for _ = 1, 8 do steps:addObject(b) end
    return CCSequence:create(steps)
  end},
}

function kept.coins(w)
  local game = {jumps = 0, wrong = 0, stalled = 0}
  local bob, coins, tops, gone, ys = nil, {}, {}, {}, {}
  local collected = {}
  function game.start(parent)
    local steps = CCArray:create()
    steps:addObject(CCMoveBy:create(0.25, CCPoint(0, 8)))
    steps:addObject(CCCallFuncN:create(function(n)
      for i, c in ipairs(coins) do
        if c == n and not gone[i] then
          tops[i] = tops[i] + 1
          if tops[i] == i then
            gone[i] = true
            table.insert(collected, i)
            n:removeFromParentAndCleanup(true)
          end
        end
      end
    end))
    steps:addObject(CCMoveBy:create(0.25, CCPoint(0, -8)))
    bob = CCSequence:create(steps)
    bob:retain()
    for i = 1, 3 do
      coins[i] = sprite(parent, 300 + 50 * i, 200)
      tops[i] = 0
      ys[i] = 200
      coins[i]:runAction(w.wrap(bob))
    end
  end
  function game.frame(f)
    for i, c in ipairs(coins) do
      if not gone[i] then
        local _, y = c:getPosition()
        local dy = math.abs(y - ys[i])
        -- One frame's step of 8 points over 15 frames, and float rounding.
        if dy > 8 / 15 + 1e-3 then game.jumps = game.jumps + 1 end
        if dy == 0 and f > 1 and f < 200 then game.stalled = game.stalled + 1 end
        ys[i] = y
      end
    end
  end
  function game.report()
    for i, c in ipairs(coins) do
      if not gone[i] then c:removeFromParentAndCleanup(true) end
    end
    bob:release()
    return string.format("%s: collected %s jumps %d frames a coin stood still %d", w.name,
      table.concat(collected, " "), game.jumps, game.stalled)
  end
  return game
end

-- A unit fades, removes or stops itself, then tells the game it died.
kept.deaths = {
  {name = "removeFromParentAndCleanup", stop = function(n) n:removeFromParentAndCleanup(true) end},
  {name = "removeFromParent without cleanup", stop = function(n) n:removeFromParentAndCleanup(false) end},
  {name = "removeChild with cleanup", stop = function(n) n:getParent():removeChild(n, true) end},
  {name = "stopAllActions", stop = function(n) n:stopAllActions() end},
  {name = "stopActionByTag", stop = function(n) n:stopActionByTag(7) end},
  {name = "spawn of removal and notice", stop = function(n) n:removeFromParentAndCleanup(true) end, spawn = true},
  {name = "targeted notice after removal", stop = function(n) n:removeFromParentAndCleanup(true) end,
   targeted = true},
  {name = "stop, then run a new action", stop = function(n)
    n:stopAllActions()
    n:runAction(CCFadeIn:create(0.1))
  end},
}

function kept.death(d)
  local game = {dead = 0}
  function game.start(parent)
    local unit = sprite(parent, 500, 300)
    local remove = CCCallFuncN:create(d.stop)
    local notice = CCCallFunc:create(function() game.dead = game.dead + 1 end)
    if d.targeted then notice = CCTargetedAction:create(parent, notice) end
    local ending = d.spawn and CCSpawn:createWithTwoActions(remove, notice)
      or CCSequence:createWithTwoActions(remove, notice)
    local death = CCSequence:createWithTwoActions(CCFadeOut:create(0.2), ending)
    death:setTag(7)
    unit:runAction(death)
  end
  function game.frame() end
  function game.report() return string.format("%s: onDead called %d", d.name, game.dead) end
  return game
end

-- Match-3: tiles of a match shrink, remove themselves, then tell the board;
-- the board starts the next match once every tile of this one told it.
function kept.match3()
  local game = {matches = 0}
  local board, waiting
  local row = 0
  local function nextMatch()
    waiting = 3
    row = row + 1
    for i = 1, 3 do
      local tile = sprite(board, 100 + 40 * i, 100 + (row % 10) * 40)
      local steps = CCArray:create()
      steps:addObject(CCScaleTo:create(0.15, 0))
      steps:addObject(CCCallFuncN:create(function(n) n:removeFromParentAndCleanup(true) end))
      steps:addObject(CCCallFunc:create(function()
        waiting = waiting - 1
        if waiting == 0 then
          game.matches = game.matches + 1
          nextMatch()
        end
      end))
      tile:runAction(CCSequence:create(steps))
    end
  end
  function game.start(parent)
    board = parent
    nextMatch()
  end
  function game.frame() end
  function game.report() return string.format("matches %d", game.matches) end
  return game
end

-- Random trees of unshared actions on 36 nodes; no call-back stops its
-- node. frame(f) answers one line of every node's state.
function kept.trees()
  local game = {calls = 0}
  local nodes = {}
  local seed = 12345
  local function rand(n)
    seed = (seed * 1103515245 + 12345) % 2147483648
    return seed % n
  end
  local function leaf()
    local k = rand(6)
    local d = (rand(4) + 1) * 0.1
    if k == 0 then return CCMoveBy:create(d, CCPoint(rand(40) - 20, rand(40) - 20)) end
    if k == 1 then return CCRotateBy:create(d, rand(180)) end
    if k == 2 then return CCScaleTo:create(d, 0.5 + rand(10) / 10) end
    if k == 3 then return CCFadeTo:create(d, rand(256)) end
    if k == 4 then return CCDelayTime:create(d) end
    return CCMoveTo:create(d, CCPoint(rand(300), rand(300)))
  end
  local function tree(depth)
    if depth == 0 then return leaf() end
    local k = rand(7)
    if k == 0 then
      local steps = CCArray:create()
      for _ = 1, rand(3) + 2 do steps:addObject(tree(depth - 1)) end
      steps:addObject(CCCallFunc:create(function() game.calls = game.calls + 1 end))
      return CCSequence:create(steps)
    end
    if k == 1 then return CCSpawn:createWithTwoActions(tree(depth - 1), tree(depth - 1)) end
    if k == 2 then return CCRepeat:create(tree(depth - 1), rand(3) + 1) end
    if k == 3 then return CCEaseInOut:create(tree(depth - 1), 2) end
    if k == 4 then return CCReverseTime:create(leaf()) end
    if k == 5 then return CCSequence:createWithTwoActions(leaf(), tree(depth - 1)) end
    return leaf()
  end
  function game.start(parent)
    for i = 1, 36 do
      local n = sprite(parent, 25 * i, 500)
      nodes[i] = n
      n:runAction(tree(3))
      if rand(3) == 0 then n:runAction(CCSpeed:create(tree(2), 1.5)) end
    end
  end
  function game.frame(f)
    local parts = {}
    for i, n in ipairs(nodes) do
      local x, y = n:getPosition()
      table.insert(parts, string.format("%d:%.3f,%.3f,%.3f,%.4f,%d", i, x, y, n:getRotation(), n:getScale(),
        n:getOpacity()))
    end
    return string.format("frame %d calls %d %s", f, game.calls, table.concat(parts, " "))
  end
  function game.report() return string.format("calls %d", game.calls) end
  return game
end

-- A targeted action re-aimed while it runs: its move goes on on the new
-- node, and the old node, removed, is never touched again.
function kept.reaim()
  local game = {}
  local targeted, old, fresh
  function game.start(parent)
    old = sprite(parent, 100, 100)
    fresh = sprite(parent, 300, 100)
    fresh:retain()
    targeted = CCTargetedAction:create(old, CCMoveBy:create(1, CCPoint(10, 0)))
    sprite(parent, 0, 0):runAction(targeted)
  end
  function game.frame(f)
    if f == 30 then
      targeted:setForcedTarget(fresh)
      old:removeFromParentAndCleanup(true)
    end
  end
  function game.report()
    local x = fresh:getPosition()
    fresh:release()
    return string.format("the new node moved by %g", x - 300)
  end
  return game
end

-- Two call-backs at once, in a spawn of no duration: alone, or after a
-- wait of 0.1 s or 0.5 s.
kept.instants = {0, 0.1, 0.5}

function kept.instant(wait)
  local game = {a = 0, b = 0}
  function game.start(parent)
    local spawn = CCSpawn:createWithTwoActions(CCCallFunc:create(function() game.a = game.a + 1 end),
      CCCallFunc:create(function() game.b = game.b + 1 end))
    local action = spawn
    if wait > 0 then action = CCSequence:createWithTwoActions(CCDelayTime:create(wait), spawn) end
    sprite(parent, 0, 0):runAction(action)
  end
  function game.frame() end
  function game.report() return string.format("after %g s: first called %d, second %d", wait, game.a, game.b) end
  return game
end

-- Every game above, for the figures.
function kept.all()
  local games = {{"pool2", kept.pool2()}, {"match3", kept.match3()}, {"trees", kept.trees()}}
  for _, w in ipairs(kept.wraps) do table.insert(games, {"burst", kept.burst(w)}) end
  for _, w in ipairs(kept.bobs) do table.insert(games, {"coins", kept.coins(w)}) end
  for _, d in ipairs(kept.deaths) do table.insert(games, {"death", kept.death(d)}) end
  table.insert(games, {"reaim", kept.reaim()})
  for _, wait in ipairs(kept.instants) do table.insert(games, {"instant", kept.instant(wait)}) end
  return games
end

return kept
