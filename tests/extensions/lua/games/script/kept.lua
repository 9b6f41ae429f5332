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

-- `count` hidden sprites in a row, each put in `pool` and in `all`.
local function fillPool(parent, count, pool, all)
  for i = 1, count do
    local s = sprite(parent, 100 + 60 * i, 600)
    s:setVisible(false)
    table.insert(pool, s)
    table.insert(all, s)
  end
end

-- How many of `nodes` still show: a pooled sprite left visible is frozen.
local function frozenIn(nodes)
  local frozen = 0
  for _, s in ipairs(nodes) do
    if s:isVisible() then frozen = frozen + 1 end
  end
  return frozen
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
    fillPool(parent, 6, pool, all)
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

-- One kept move by 100 over 1 s, run on a, then on b; at frame 9 one of
-- them stops it by the kept handle.
function kept.twoMoves(stopper)
  local game = {}
  local move, nodes
  function game.start(parent)
    nodes = {a = sprite(parent, 0, 100), b = sprite(parent, 0, 200)}
    move = CCMoveBy:create(1, CCPoint(100, 0))
    move:retain()
    nodes.a:runAction(move)
    nodes.b:runAction(move)
  end
  function game.frame(f)
    if f == 9 then nodes[stopper]:stopAction(move) end
  end
  function game.report()
    move:release()
    return string.format("%s stops: a at %g, b at %g", stopper, nodes.a:getPositionX(), nodes.b:getPositionX())
  end
  return game
end

-- A walk whose last call-back stops it on its node and runs it there
-- again, kept and run on two nodes: 15 frames a lap (0.245 s of moving
-- ends after 15 frames of 1/60 s).
function kept.loop()
  local game = {}
  local laps, walkers, walk = {0, 0}, {}, nil
  function game.start(parent)
    walk = CCSequence:createWithTwoActions(CCMoveBy:create(0.245, CCPoint(4, 0)), CCCallFuncN:create(function(n)
      for i, w in ipairs(walkers) do
        if w == n then laps[i] = laps[i] + 1 end
      end
      n:stopAction(walk)
      n:runAction(walk)
    end))
    walk:retain()
    for i = 1, 2 do
      walkers[i] = sprite(parent, 0, 100 * i)
      walkers[i]:runAction(walk)
    end
  end
  function game.frame() end
  function game.report()
    walk:release()
    return string.format("laps %d and %d, at x %g and %g", laps[1], laps[2], walkers[1]:getPositionX(),
      walkers[2]:getPositionX())
  end
  return game
end

-- Pooled explosions, 3 sprites and one kept burst run on each: an
-- explosion every 5 frames, 40 of them; with the pool empty the oldest
-- explosion is recycled, stopped by the kept handle (or with all its
-- node's actions). After the last explosion every sprite comes back.
function kept.recycle(stop)
  local game = {fired = 0, refused = 0}
  local pool, all, live = {}, {}, {}
  local burst
  local function putBack(n)
    n:setVisible(false)
    for i, s in ipairs(live) do
      if s == n then table.remove(live, i) break end
    end
    table.insert(pool, n)
  end
  function game.start(parent)
    burst = burstOf(putBack)
    burst:retain()
    fillPool(parent, 3, pool, all)
  end
  function game.frame(f)
    if f % 5 ~= 0 or game.fired >= 40 then return end
    if #pool == 0 then
      local oldest = live[1]
      if stop == "handle" then oldest:stopAction(burst) else oldest:stopAllActions() end
      putBack(oldest)
    end
    local s = table.remove(pool)
    game.fired = game.fired + 1
    s:setVisible(true)
    s:setScale(0.3)
    s:setOpacity(255)
    table.insert(live, s)
    local before = s:numberOfRunningActions()
    s:runAction(burst)
    if s:numberOfRunningActions() == before then game.refused = game.refused + 1 end
  end
  function game.report()
    local frozen = frozenIn(all)
    burst:release()
    return string.format("%s: fired %d, in the pool %d, frozen %d, refused %d", stop, game.fired, #pool, frozen,
      game.refused)
  end
  return game
end

-- Scale changes of a node since the last frame, counted where `counted`.
local function watchScales(nodes, last, counted, counts)
  for i, n in ipairs(nodes) do
    local s = n:getScale()
    if s ~= last[i] and counted(i) then counts[i] = counts[i] + 1 end
    last[i] = s
  end
end

-- A card game's hint: one kept pulse run on the two cards of a pair every
-- 300 frames; the player picks 100 frames later and the pulse is stopped
-- on both cards, by the kept handle or by its tag. Counts the frames a card
-- pulsed while not hinted.
local kHint = 7
function kept.hint(stop)
  local game = {}
  local cards, last, unhinted, pulse = {}, {}, {}, nil
  local hinted = {}
  function game.start(parent)
    pulse = CCRepeatForever:create(CCSequence:createWithTwoActions(CCScaleTo:create(0.25, 1.1),
      CCScaleTo:create(0.25, 1)))
    pulse:setTag(kHint)
    pulse:retain()
    for i = 1, 4 do
      cards[i] = sprite(parent, 150 * i, 300)
      last[i], unhinted[i] = 1, 0
    end
  end
  function game.frame(f)
    local pair = math.floor(f / 300) % 2
    if f % 300 == 1 then
      for k = 1, 2 do
        local card = cards[2 * pair + k]
        card:runAction(pulse)
        hinted[card] = true
      end
    elseif f % 300 == 100 then
      for k = 1, 2 do
        local card = cards[2 * pair + k]
        if stop == "handle" then card:stopAction(pulse) else card:stopActionByTag(kHint) end
        card:setScale(1)
        last[2 * pair + k] = 1
        hinted[card] = nil
      end
    end
    watchScales(cards, last, function(i) return not hinted[cards[i]] end, unhinted)
  end
  function game.report()
    pulse:release()
    local total = 0
    for _, n in ipairs(unhinted) do total = total + n end
    return string.format("stopped by %s: frames a card pulsed unhinted %d", stop, total)
  end
  return game
end

-- A menu whose three buttons share one kept bounce; at frame 60 the second
-- is selected and its bounce is stopped, by the kept handle or by its tag.
-- Counts the frames the selected button moved after, and the frames an
-- unselected one stood still.
function kept.menu(stop)
  local game = {moved = 0, still = 0}
  local buttons, ys, bounce = {}, {}, nil
  function game.start(parent)
    bounce = CCRepeatForever:create(CCSequence:createWithTwoActions(CCMoveBy:create(0.2, CCPoint(0, 6)),
      CCMoveBy:create(0.2, CCPoint(0, -6))))
    bounce:setTag(kHint)
    bounce:retain()
    for i = 1, 3 do
      buttons[i] = sprite(parent, 300, 100 + 100 * i)
      buttons[i]:runAction(bounce)
      ys[i] = buttons[i]:getPositionY()
    end
  end
  function game.frame(f)
    if f == 60 then
      if stop == "handle" then buttons[2]:stopAction(bounce) else buttons[2]:stopActionByTag(kHint) end
    end
    for i, b in ipairs(buttons) do
      local y = b:getPositionY()
      if f > 60 and i == 2 and y ~= ys[i] then game.moved = game.moved + 1 end
      if f > 1 and i ~= 2 and y == ys[i] then game.still = game.still + 1 end
      ys[i] = y
    end
  end
  function game.report()
    bounce:release()
    return string.format("stopped by %s: the selected moved %d frames, the others stood %d", stop, game.moved,
      game.still)
  end
  return game
end

-- Slow motion: one kept speed action run on three enemies, then at frame
-- 30 each answer of runAction slowed to a quarter.
function kept.slowMotion()
  local game = {}
  local enemies, answers, pace = {}, {}, nil
  function game.start(parent)
    pace = CCSpeed:create(CCMoveBy:create(1, CCPoint(100, 0)), 1)
    pace:retain()
    for i = 1, 3 do
      enemies[i] = sprite(parent, 0, 100 * i)
      answers[i] = enemies[i]:runAction(pace)
    end
  end
  function game.frame(f)
    if f == 30 then
      for _, h in ipairs(answers) do h:setSpeed(0.25) end
    end
  end
  function game.report()
    pace:release()
    local xs = {}
    for i, e in ipairs(enemies) do xs[i] = string.format("%.2f", e:getPositionX()) end
    return "enemies at " .. table.concat(xs, " ")
  end
  return game
end

-- A hit flash (a kept blink) run on two enemies, then run again on the
-- second at frame 5: the second plays one flash, as the first does.
function kept.flash()
  local game = {toggles = {0, 0}}
  local enemies, shown, flash = {}, {}, nil
  function game.start(parent)
    flash = CCBlink:create(1, 5)
    flash:retain()
    for i = 1, 2 do
      enemies[i] = sprite(parent, 200 * i, 300)
      enemies[i]:runAction(flash)
      shown[i] = true
    end
  end
  function game.frame(f)
    if f == 5 then
      game.running = enemies[2]:runAction(flash) ~= flash and enemies[2]:numberOfRunningActions()
    end
    for i, e in ipairs(enemies) do
      if e:isVisible() ~= shown[i] then game.toggles[i] = game.toggles[i] + 1 end
      shown[i] = e:isVisible()
    end
  end
  function game.report()
    flash:release()
    return string.format("the second runs %s, toggles %d and %d", tostring(game.running), game.toggles[1],
      game.toggles[2])
  end
  return game
end

-- The README's pooled burst and slow motion ("Actions and sequences"), word
-- for word between the two lines that name it (a test holds them to the
-- README's blocks), with the parent as their scene. Answers what they made.
function kept.guide(scene)
  -- The README's blocks: from here
  local pool, live = {}, {}
  local function putBack(sprite)
    sprite:setVisible(false)
    for i, s in ipairs(live) do
      if s == sprite then table.remove(live, i) break end
    end
    pool[#pool + 1] = sprite
  end
  local burst = CCSequence:createWithTwoActions(
    CCSpawn:createWithTwoActions(CCScaleTo:create(0.3, 2), CCFadeOut:create(0.3)),
    CCCallFuncN:create(putBack))
  burst:retain()
  tolua.takeownership(burst)  -- the collector gives it back with the script
  local function explode(x, y)
    if #pool == 0 and live[1] then
      live[1]:stopAction(burst)  -- that sprite's own burst, copy or not
      putBack(live[1])
    end
    local sprite = table.remove(pool)
    if not sprite then return end
    sprite:setScale(1)
    sprite:setOpacity(255)
    sprite:setPosition(CCPoint(x, y))
    sprite:setVisible(true)
    live[#live + 1] = sprite
    sprite:stopAction(burst)  -- a burst still ending on it (a chain reaction)
    sprite:runAction(burst)
  end

  local pace = CCSpeed:create(CCMoveBy:create(2, CCPoint(300, 0)), 1)
  pace:retain()
  tolua.takeownership(pace)
  local paces = {}
  for i = 1, 3 do
    local enemy = CCLayerColor:create(ccc4(200, 40, 40, 255), 30, 30)
    enemy:setPosition(CCPoint(100, 220 + 60 * i))
    scene:addChild(enemy)
    paces[i] = enemy:runAction(pace)
  end
  local function slowMotion(on)
    pace:setSpeed(on and 0.25 or 1)  -- the enemies sent from now on
    for _, p in ipairs(paces) do
      -- a copy's answer is gone once its enemy died or its move ended
      if not tolua.isnull(p) then p:setSpeed(on and 0.25 or 1) end
    end
  end
  -- The README's blocks: to here
  return {pool = pool, live = live, explode = explode, pace = pace, paces = paces, slowMotion = slowMotion}
end

-- The README's pool of 8 sprites, an explosion every 10 frames (12 of
-- them), each setting off two more in a chain: the burst's call-back puts
-- its sprite back in the pool, and that sets off the next explosion where
-- the sprite stands. Counts the explosions and the sprites left on screen.
function kept.guidePool()
  local game = {fired = 0, chained = 0}
  local guide, all, chain = nil, {}, {}
  function game.start(parent)
    guide = kept.guide(parent)
    fillPool(parent, 8, guide.pool, all)
    setmetatable(guide.pool, {__newindex = function(pool, at, sprite)
      rawset(pool, at, sprite)
      if (chain[sprite] or 0) > 0 then
        chain[sprite] = chain[sprite] - 1
        game.chained = game.chained + 1
        guide.explode(sprite:getPosition())
      end
    end})
  end
  function game.frame(f)
    if f % 10 ~= 0 or game.fired >= 12 then return end
    game.fired = game.fired + 1
    guide.explode(100 + 50 * game.fired, 500)
    chain[guide.live[#guide.live]] = 2
  end
  function game.report()
    local frozen = frozenIn(all)
    return string.format("fired %d, chained %d, in the pool %d, frozen %d", game.fired, game.chained,
      #guide.pool, frozen)
  end
  return game
end

-- The README's slow motion on its three enemies: on at frame 30, enemy 2
-- removed at frame 40, off at frame 60, then on and off again at frames
-- 200 and 210, after the moves ended. Counts the toggles that raised a
-- script error and the frames an enemy still there moved at another pace
-- than asked (150 points a second at full pace).
function kept.guideSlowMotion()
  local game = {errors = 0, off = 0}
  local guide, enemies, xs = nil, {}, {}
  local speed = 1
  local function toggle(on)
    if not pcall(guide.slowMotion, on) then game.errors = game.errors + 1 end
    speed = on and 0.25 or 1
  end
  function game.start(parent)
    guide = kept.guide(parent)
    for i, p in ipairs(guide.paces) do
      enemies[i] = p:getTarget()
      xs[i] = enemies[i]:getPositionX()
    end
  end
  function game.frame(f)
    for i, e in pairs(enemies) do
      local x = e:getPositionX()
      -- The first step starts the move; the last may end it short. Float
      -- sums of frame times and positions below 400 stay within 1e-3.
      if f > 1 and x < 400 and math.abs(x - xs[i] - 150 * speed / 60) > 1e-3 then game.off = game.off + 1 end
      xs[i] = x
    end
    if f == 30 or f == 200 then toggle(true) end
    if f == 60 or f == 210 then toggle(false) end
    if f == 40 then
      enemies[2]:removeFromParentAndCleanup(true)
      enemies[2] = nil
    end
  end
  function game.report()
    local at = {}
    for i = 1, 3 do at[i] = enemies[i] and string.format("%g", enemies[i]:getPositionX()) or "gone" end
    return string.format("script errors %d, frames off pace %d, enemies at %s", game.errors, game.off,
      table.concat(at, " "))
  end
  return game
end

-- The README's slow motion in a shoot-'em-up that drops killed and escaped
-- enemies from `paces` (and from its own list of enemies beside it). It
-- sends more enemies as the README sends its three, toggles slow motion in
-- every order (on twice, off twice), and kills the enemy that runs `pace`
-- itself during slow motion, or lets it escape then. Counts the toggles that
-- raised a script error and the frames an enemy moved another step than the
-- speed asked (150 points a second at full speed).
function kept.guidePruned()
  local game = {errors = 0, off = 0, sent = 0, killed = 0, escaped = 0}
  local guide, layer = nil, nil
  local enemies, xs, fresh = {}, {}, {}
  local speed = 1
  local function toggle(on)
    if not pcall(guide.slowMotion, on) then game.errors = game.errors + 1 end
    speed = on and 0.25 or 1
  end
  local function drop(i)
    enemies[i]:removeFromParentAndCleanup(true)
    table.remove(guide.paces, i)
    table.remove(enemies, i)
    table.remove(xs, i)
    table.remove(fresh, i)
  end
  local function send()
    local enemy = CCLayerColor:create(ccc4(200, 40, 40, 255), 30, 30)
    enemy:setPosition(CCPoint(100, 220 + 60 * (#enemies % 3 + 1)))
    layer:addChild(enemy)
    guide.paces[#guide.paces + 1] = enemy:runAction(guide.pace)
    table.insert(enemies, enemy)
    table.insert(xs, 100)
    table.insert(fresh, true)
    game.sent = game.sent + 1
  end
  local function killPaceItself()
    for i, p in ipairs(guide.paces) do
      if rawequal(p, guide.pace) then
        drop(i)
        game.killed = game.killed + 1
        return
      end
    end
  end
  local plan = {
    [20] = function() toggle(true) end, [30] = killPaceItself, [40] = function() toggle(false) end,
    [50] = send, [60] = function() toggle(false) end, [70] = function() toggle(true) end, [80] = send,
    [90] = function() toggle(true) end, [100] = killPaceItself, [110] = function() toggle(false) end,
    [120] = send, [225] = function() toggle(true) end, [300] = function() toggle(false) end, [310] = send,
  }
  function game.start(parent)
    layer = parent
    guide = kept.guide(parent)
    for i, p in ipairs(guide.paces) do
      enemies[i], xs[i], fresh[i] = p:getTarget(), 100, true
      game.sent = game.sent + 1
    end
  end
  function game.frame(f)
    for i = #enemies, 1, -1 do
      local x = enemies[i]:getPositionX()
      local step = x - xs[i]
      -- The first step of a move counts no time in the client's frames (it
      -- is the whole frame's in the test's, which steps no time first).
      -- A step is the difference of two positions below 512, floats within
      -- 1.6e-5 each of their sums, and 150 points a second times one
      -- rounding of the elapsed time (within 1.2e-7 s below 2 s): within
      -- 5e-5 of the speed's; 2e-4 leaves room for the move's own products.
      local expected = 150 * speed / 60
      if x < 400 and math.abs(step - expected) > 2e-4 and not (fresh[i] and step == 0) then
        game.off = game.off + 1
      end
      xs[i], fresh[i] = x, false
      if x >= 400 then
        drop(i)
        game.escaped = game.escaped + 1
      end
    end
    if plan[f] then plan[f]() end
  end
  function game.report()
    return string.format("script errors %d, frames off pace %d, sent %d, killed %d, escaped %d, left %d", game.errors,
      game.off, game.sent, game.killed, game.escaped, #enemies)
  end
  return game
end

-- A cut-scene (a move by 100 over 2 s, then a call-back) in a speed action
-- is skipped: by setSpeed(math.huge) at frame 10 ("set"), or made with an
-- infinite speed ("made"). Reports the frame its call-back came, where the
-- actor stood then, and the actions the actor still runs at the end.
kept.skips = {"set", "made"}

function kept.skip(way)
  local game = {}
  local cut, actor, ended, at = nil, nil, nil, nil
  local last = 0
  function game.start(parent)
    actor = sprite(parent, 0, 300)
    local scenes = CCSequence:createWithTwoActions(CCMoveBy:create(2, CCPoint(100, 0)), CCCallFunc:create(function()
      ended, at = last + 1, actor:getPositionX()
    end))
    cut = CCSpeed:create(scenes, way == "made" and math.huge or 1)
    actor:runAction(cut)
  end
  function game.frame(f)
    last = f
    if way == "set" and f == 10 then cut:setSpeed(math.huge) end
  end
  function game.report()
    return string.format("%s: ended at frame %s, at x %s, running %d", way, tostring(ended), tostring(at),
      actor:numberOfRunningActions())
  end
  return game
end

-- A replay scrubbed: a move by 120 over 2 s (a point a frame), then a
-- call-back, in a speed action. After frame 30 it plays backwards
-- (setSpeed(-1)), after frame 50 forward at twice the pace. frame(f)
-- answers where the actor stands; report() the last frame the game counted
-- before the call-back came.
function kept.scrub()
  local game = {}
  local replay, actor, ended = nil, nil, nil
  local last = 0
  function game.start(parent)
    actor = sprite(parent, 0, 300)
    local take = CCSequence:createWithTwoActions(CCMoveBy:create(2, CCPoint(120, 0)), CCCallFunc:create(function()
      ended = last
    end))
    replay = CCSpeed:create(take, 1)
    replay:retain()
    actor:runAction(replay)
  end
  function game.frame(f)
    last = f
    if f == 30 then replay:setSpeed(-1) end
    if f == 50 then replay:setSpeed(2) end
    return string.format("frame %d x %.4f", f, actor:getPositionX())
  end
  function game.report()
    replay:release()
    return string.format("call-back after frame %s", tostring(ended))
  end
  return game
end

kept.stops = {"handle", "tag"}

-- Every game above, for the figures.
function kept.all()
  local games = {{"pool2", kept.pool2()}, {"match3", kept.match3()}, {"trees", kept.trees()}}
  for _, w in ipairs(kept.wraps) do table.insert(games, {"burst", kept.burst(w)}) end
  for _, w in ipairs(kept.bobs) do table.insert(games, {"coins", kept.coins(w)}) end
  for _, d in ipairs(kept.deaths) do table.insert(games, {"death", kept.death(d)}) end
  table.insert(games, {"reaim", kept.reaim()})
  for _, wait in ipairs(kept.instants) do table.insert(games, {"instant", kept.instant(wait)}) end
  for _, stopper in ipairs({"a", "b"}) do table.insert(games, {"twomoves", kept.twoMoves(stopper)}) end
  table.insert(games, {"loop", kept.loop()})
  for _, stop in ipairs({"handle", "all"}) do table.insert(games, {"recycle", kept.recycle(stop)}) end
  for _, stop in ipairs(kept.stops) do
    table.insert(games, {"hint", kept.hint(stop)})
    table.insert(games, {"menu", kept.menu(stop)})
  end
  table.insert(games, {"slowmotion", kept.slowMotion()})
  table.insert(games, {"flash", kept.flash()})
  table.insert(games, {"guidepool", kept.guidePool()})
  table.insert(games, {"guideslowmotion", kept.guideSlowMotion()})
  table.insert(games, {"guidepruned", kept.guidePruned()})
  for _, way in ipairs(kept.skips) do table.insert(games, {"skip", kept.skip(way)}) end
  table.insert(games, {"scrub", kept.scrub()})
  return games
end

return kept
