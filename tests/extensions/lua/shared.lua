-- Kept sequences given to several nodes' actions: each node plays a copy
-- of its own, and nothing steps a copy on a node that went, whatever its
-- call-backs stop, clean up or run.

local function scene() return CCDirector:sharedDirector():getRunningScene() end

local function tick(seconds)
  frame(seconds)
  drainPool()
end

local collections = {
  {name = "removeFromParentAndCleanup", collect = function(coin) coin:removeFromParentAndCleanup(true) end},
  {name = "stopAllActions", collect = function(coin) coin:stopAllActions() end},
}

-- Three coins bob with one sequence, each in a CCRepeatForever of its own;
-- the bob's call-back, at its top, collects coin i at the i-th top it
-- reaches, through the node it is handed. Frames of 1/60 s, as the
-- client's.
for _, move in ipairs({0.15, 0.183, 0.217}) do
  for _, c in ipairs(collections) do
    test(string.format("a bob of %g s given to three coins, its call-back collecting its coin by %s", move, c.name),
      function()
        local coins, ys, tops = {}, {}, {}
        for i = 1, 3 do
          coins[i] = CCNode:create()
          coins[i]:setPosition(CCPoint(40 * i, 0))
          scene():addChild(coins[i])
          tops[i] = 0
        end
        local collected, gone, stopped = {}, {}, {}
        local steps = CCArray:create()
        steps:addObject(CCMoveBy:create(move, CCPoint(0, 8)))
        steps:addObject(CCCallFuncN:create(function(coin)
          for i = 1, 3 do
            if coins[i] == coin then
              tops[i] = tops[i] + 1
              if tops[i] == i then
                table.insert(collected, i)
                gone[i] = c.name == "removeFromParentAndCleanup"
                stopped[i] = true
                c.collect(coin)
              end
            end
          end
        end))
        steps:addObject(CCMoveBy:create(move, CCPoint(0, -8)))
        local bob = CCSequence:create(steps)
        bob:retain()
        for i = 1, 3 do coins[i]:runAction(CCRepeatForever:create(bob)) end

        -- A coin collected with cleanup is freed at the frame's end.
        local function y(i)
          if gone[i] then return nil end
          local _, value = coins[i]:getPosition()
          return value
        end
        for i = 1, 3 do ys[i] = y(i) end
        for f = 1, 150 do
          local before = {}
          for i = 1, 3 do before[i] = stopped[i] end
          tick(1 / 60)
          -- Every coin moves each frame until it is collected, and not after.
          for i = 1, 3 do
            local now = y(i)
            if not stopped[i] then
              expect_eq(now ~= ys[i], true, string.format("frame %d: coin %d moved", f, i))
            elseif before[i] and now then
              expect_eq(now, ys[i], string.format("frame %d: collected coin %d", f, i))
            end
            ys[i] = now
          end
        end
        expect_eq(table.concat(collected, " "), "1 2 3", "the coins collected, in order")
        expect_eq(bob:getTarget(), nil, "the bob's node once every coin went")
        for i = 1, 3 do
          if not gone[i] then coins[i]:removeFromParentAndCleanup(true) end
        end
        bob:release()
      end)
  end
end

-- A random source of our own, so that every run plays the same trees.
local function randomFrom(seed)
  local state = seed
  return function(n)
    state = (state * 16807) % 2147483647
    return state % n + 1
  end
end

-- Random action trees over a few kept sequences, whose call-backs stop
-- nodes, clean them up (a new node takes the place), run fresh trees or
-- run a kept sequence itself again (a copy while it runs). After every
-- frame each kept sequence works on a node still on stage (or one a
-- targeted action aims at), or on none.
local function playRandomTrees(seed)
  local pick = randomFrom(seed)
  -- Nodes a targeted action aims at: it holds them, on stage or not.
  local nodes, shared, aimed = {}, {}, {}
  local function addNode(i)
    nodes[i] = CCNode:create()
    scene():addChild(nodes[i])
  end
  for i = 1, 6 do addNode(i) end

  local function tree(depth)
    local inner = shared[pick(#shared)]
    if depth < 2 and pick(3) == 1 then inner = tree(depth + 1) end
    local kind = pick(8)
    if kind == 1 then return CCRepeatForever:create(inner)
    elseif kind == 2 then return CCRepeat:create(inner, pick(3))
    elseif kind == 3 then return CCEaseIn:create(inner, 2)
    elseif kind == 4 then return CCReverseTime:create(inner)
    elseif kind == 5 then return CCSpawn:createWithTwoActions(inner, CCDelayTime:create(pick(4) / 10))
    elseif kind == 6 then return CCSequence:createWithTwoActions(CCDelayTime:create(pick(3) / 20), inner)
    elseif kind == 7 then
      local node = nodes[pick(#nodes)]
      table.insert(aimed, node)
      return CCTargetedAction:create(node, inner)
    end
    return inner
  end
  local function work()
    if pick(4) == 1 then return CCSpeed:create(tree(0), pick(3) / 2) end
    return tree(0)
  end
  local chaos = {
    function() nodes[pick(#nodes)]:stopAllActions() end,
    function()
      local i = pick(#nodes)
      nodes[i]:removeFromParentAndCleanup(true)
      addNode(i)
    end,
    function() nodes[pick(#nodes)]:runAction(work()) end,
    function() nodes[pick(#nodes)]:runAction(shared[pick(#shared)]) end,
    function(self)
      local node = self:getTarget()
      if node then node:stopAllActions() end
    end,
    function(self)
      local node = self:getTarget()
      for i = 1, #nodes do
        if nodes[i] == node then
          node:removeFromParentAndCleanup(true)
          addNode(i)
        end
      end
    end,
    function() end,
  }
  for s = 1, 4 do
    local steps = CCArray:create()
    local sequence
    steps:addObject(CCMoveBy:create(pick(5) / 30, CCPoint(pick(9), 0)))
    steps:addObject(CCCallFunc:create(function() chaos[pick(#chaos)](sequence) end))
    steps:addObject(CCMoveBy:create(pick(5) / 30, CCPoint(0, pick(9))))
    steps:addObject(CCCallFunc:create(function() chaos[pick(#chaos)](sequence) end))
    sequence = CCSequence:create(steps)
    sequence:retain()
    shared[s] = sequence
  end
  for i = 1, #nodes do nodes[i]:runAction(work()) end

  for f = 1, 240 do
    if pick(10) == 1 then nodes[pick(#nodes)]:runAction(work()) end
    tick(1 / 60)
    for s = 1, #shared do
      local node = shared[s]:getTarget()
      if node then
        local known = false
        for i = 1, #nodes do known = known or nodes[i] == node end
        for i = 1, #aimed do known = known or aimed[i] == node end
        expect_eq(known, true, string.format("frame %d: shared sequence %d works on a node on stage or aimed at", f, s))
      end
    end
  end
  for i = 1, #nodes do nodes[i]:removeFromParentAndCleanup(true) end
  for s = 1, #shared do
    expect_eq(shared[s]:getTarget(), nil, "a shared sequence's node once every node went")
    shared[s]:release()
  end
end

for seed = 1, 6 do
  test("random action trees over shared sequences, seed " .. seed, function() playRandomTrees(seed) end)
end
