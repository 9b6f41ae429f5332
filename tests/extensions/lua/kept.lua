-- The games of games/script/kept.lua, played frame by frame: every use a
-- game gives a kept action plays in full on its own node, and a call-back
-- that removes or stops its node lets the rest of that step run.

local kept = dofile(test_file:match("(.*/)") .. "games/script/kept.lua")

local function scene() return CCDirector:sharedDirector():getRunningScene() end

local function play(game, frames)
  local layer = CCLayer:create()
  scene():addChild(layer)
  game.start(layer)
  local lines = {}
  for f = 1, frames do
    frame(1 / 60)
    drainPool()
    lines[f] = game.frame(f)
  end
  local report = game.report()
  layer:removeFromParentAndCleanup(true)
  drainPool()
  return report, lines
end

test("pooled explosions with one kept burst put every sprite back", function()
  expect_eq(play(kept.pool2(), 400), "fired 60 returned 60 without a sprite 0 frozen 0")
end)

for _, w in ipairs(kept.wraps) do
  test("one kept burst wrapped by " .. w.name .. " on two sprites 10 frames apart", function()
    expect_eq(play(kept.burst(w), 60), w.name .. ": sprite 1: scale 2 opacity 0 calls 1; sprite 2: scale 2 opacity 0 calls 1")
  end)
end

for _, w in ipairs(kept.bobs) do
  test("three coins bob with one kept bob in " .. w.name .. ", each collected by its own call-back", function()
    expect_eq(play(kept.coins(w), 240), w.name .. ": collected 1 2 3 jumps 0 frames a coin stood still 0")
  end)
end

for _, d in ipairs(kept.deaths) do
  test("a unit's death, " .. d.name .. ", then its notice", function()
    expect_eq(play(kept.death(d), 30), d.name .. ": onDead called 1")
  end)
end

test("a match-3 whose tiles remove themselves, then tell the board", function()
  -- A match every 0.15 s of shrinking, 9 frames of 1/60 s: the last tile's
  -- notice starts the next match's shrink in the same pass, whose first
  -- step counts no time. 120 frames hold 13 of them.
  expect_eq(play(kept.match3(), 120), "matches 13")
end)

test("a targeted action re-aimed while it runs moves the new node to its end", function()
  -- Re-aimed halfway through a 1 s move by 10: the new node takes the move
  -- from the next frame, started there at the targeted action's progress.
  expect_eq(play(kept.reaim(), 90), "the new node moved by 10")
end)

for _, wait in ipairs(kept.instants) do
  test(string.format("two call-backs in a spawn of no duration, after %g s, fire once each", wait), function()
    expect_eq(play(kept.instant(wait), 60), string.format("after %g s: first called 1, second 1", wait))
  end)
end

test("the action manager's addAction answers the copy it runs for a second node", function()
  local first, second = CCNode:create(), CCNode:create()
  scene():addChild(first)
  scene():addChild(second)
  local move = CCMoveBy:create(1, CCPoint(10, 0))
  first:runAction(move)
  local ran = CCDirector:sharedDirector():getActionManager():addAction(move, second, false)
  expect_eq(ran == move, false, "the action itself ran again")
  expect_eq(ran:getTarget() == second, true, "the copy works on the second node")
  expect_eq(move:getTarget() == first, true, "the action works on the first node")
  first:removeFromParentAndCleanup(true)
  second:removeFromParentAndCleanup(true)
end)

-- A node's calls with a kept handle reach that node's own use.

for _, case in ipairs({{"b", "a at 100, b at 15"}, {"a", "a at 15, b at 100"}}) do
  test(case[1] .. ":stopAction(kept) at frame 9 stops " .. case[1] .. "'s move only", function()
    -- 9 frames of 1/60 s of a 1 s move by 100.
    expect_eq(play(kept.twoMoves(case[1]), 70), case[1] .. " stops: " .. case[2])
  end)
end

test("a kept walk that stops and runs itself again from its last call-back, on two nodes", function()
  -- 300 frames hold 20 laps of 15 frames, each a move by 4.
  expect_eq(play(kept.loop(), 300), "laps 20 and 20, at x 80 and 80")
end)

test("pooled explosions recycling the oldest by the kept handle end as with stopAllActions", function()
  local byHandle = play(kept.recycle("handle"), 300)
  expect_eq(byHandle, "handle: fired 40, in the pool 3, frozen 0, refused 0")
  expect_eq(byHandle:gsub("^handle", "all"), play(kept.recycle("all"), 300))
end)

-- A card game's hint pulse on a pair of cards, stopped when the player
-- picks; a menu's shared bounce, stopped on the selected button.
for _, case in ipairs({
  {"hint", 3000, "frames a card pulsed unhinted 0"},
  {"menu", 300, "the selected moved 0 frames, the others stood 0"},
}) do
  test("a " .. case[1] .. " stopped by its kept handle plays as when stopped by its tag", function()
    for _, stop in ipairs(kept.stops) do
      expect_eq(play(kept[case[1]](stop), case[2]), "stopped by " .. stop .. ": " .. case[3])
    end
  end)
end

test("one kept speed action on three enemies, each answer slowed, slows all three", function()
  -- 30 frames of 1/60 s at full speed, then 30 at a quarter: 100 * (30 + 7.5) / 60.
  local x = string.format("%.2f", 100 * (30 + 7.5) / 60)
  expect_eq(play(kept.slowMotion(), 60), "enemies at " .. x .. " " .. x .. " " .. x)
end)

test("runAction answers a copy of a kept action as its own class", function()
  local nodes = {CCNode:create(), CCNode:create()}
  for _, n in ipairs(nodes) do scene():addChild(n) end
  local kinds = {
    {"CCSpeed", CCSpeed:create(CCMoveBy:create(1, CCPoint(1, 0)), 1)},
    {"CCSequence", CCSequence:createWithTwoActions(CCDelayTime:create(1), CCDelayTime:create(1))},
    {"CCMoveBy", CCMoveBy:create(1, CCPoint(1, 0))},
  }
  local manager = CCDirector:sharedDirector():getActionManager()
  for _, k in ipairs(kinds) do
    local keptAction = k[2]
    nodes[1]:runAction(keptAction)
    local copy = nodes[2]:runAction(keptAction)
    expect_eq(copy ~= keptAction, true, k[1] .. ": a copy")
    expect_eq(tolua.type(copy), k[1], "runAction's copy")
    nodes[2]:stopAction(keptAction)
    expect_eq(tolua.type(manager:addAction(keptAction, nodes[2], false)), k[1], "addAction's copy")
  end
  for _, n in ipairs(nodes) do n:removeFromParentAndCleanup(true) end
end)

test("a hit flash run again on a node that plays its copy is refused and blinks as once", function()
  local report = play(kept.flash(), 60)
  expect_eq(report:match("^the second runs (%d+)"), "1")
  local first, second = report:match("toggles (%d+) and (%d+)")
  expect_eq(second, first)
end)

-- The README's blocks (games/script/kept.lua holds them word for word).

test("the README's pool with every explosion chained two deep plays every burst and puts every sprite back", function()
  -- 12 explosions 10 frames apart, each three bursts of 19 frames long.
  expect_eq(play(kept.guidePool(), 240), "fired 12, chained 24, in the pool 8, frozen 0")
end)

test("the README's slow motion with an enemy removed and toggled after the moves end", function()
  expect_eq(play(kept.guideSlowMotion(), 240), "script errors 0, frames off pace 0, enemies at 400 gone 400")
end)

test("the README's slow motion in a game that drops killed and escaped enemies from its list", function()
  -- Seven enemies sent (three at the start, four later, during slow motion
  -- and after it), the one running the kept pace itself killed twice during
  -- slow motion and let escape once: every step of every enemy is the one
  -- the speed asked, and every enemy reaches the end of its move.
  expect_eq(play(kept.guidePruned(), 600),
    "script errors 0, frames off pace 0, sent 7, killed 2, escaped 5, left 0")
end)

-- A cut-scene skipped with an infinite speed: its call-back comes in the
-- frame after the one that set it, or in the first frame of one made so,
-- with the actor at its end, and it is done. Each frame here steps the
-- actions with no time first, then with 1/60 s.
for _, case in ipairs({{"set", 11}, {"made", 1}}) do
  test("a cut-scene skipped with an infinite speed, " .. case[1], function()
    expect_eq(play(kept.skip(case[1]), 30), string.format("%s: ended at frame %d, at x 100, running 0", case[1], case[2]))
  end)
end

test("runAction answers the value it was given, with its fields and class", function()
  local node = CCNode:create()
  scene():addChild(node)
  local manager = CCDirector:sharedDirector():getActionManager()
  local fresh = CCSpeed:create(CCMoveBy:create(1, CCPoint(1, 0)), 1)
  fresh.note = "mine"
  for _, run in ipairs({function(a) return node:runAction(a) end,
                        function(a) return manager:addAction(a, node, false) end}) do
    local ran = run(fresh)
    expect_eq(rawequal(ran, fresh), true, "the value given")
    expect_eq(ran.note, "mine", "a field stored on it")
    expect_eq(tolua.type(ran), "CCSpeed", "its class")
    node:stopAction(fresh)
  end
  node:removeFromParentAndCleanup(true)
end)

test("runAction and addAction answer the action's own class whatever class the script held it as", function()
  local node = CCNode:create()
  scene():addChild(node)
  local manager = CCDirector:sharedDirector():getActionManager()
  local function heldAsBase(kind)
    if kind == "reverse" then return CCMoveBy:create(1, CCPoint(10, 0)):reverse() end
    -- A game's generic helper takes actions as CCAction.
    local copy = tolua.cast(CCSpeed:create(CCMoveBy:create(1, CCPoint(1, 0)), 2):copy(), "CCAction")
    copy:autorelease()
    return copy
  end
  for _, case in ipairs({{"reverse", "CCActionInterval", "CCMoveBy"}, {"speed copy", "CCAction", "CCSpeed"}}) do
    for _, run in ipairs({function(a) return node:runAction(a) end,
                          function(a) return manager:addAction(a, node, false) end}) do
      local given = heldAsBase(case[1])
      given.note = case[1]
      expect_eq(tolua.type(given), case[2], case[1] .. ": held as")
      local ran = run(given)
      expect_eq(tolua.type(ran), case[3], case[1] .. ": answered as")
      expect_eq(rawequal(ran, given), true, case[1] .. ": the value given")
      expect_eq(ran.note, case[1], case[1] .. ": a field stored on it")
      if case[3] == "CCSpeed" then expect_eq(ran:getSpeed(), 2, "its speed") end
      node:stopAction(ran)
    end
  end
  node:removeFromParentAndCleanup(true)
end)

test("the kept handle's setSpeed reaches the copies made after it; a game's own copy is an action of its own", function()
  local nodes = {}
  for i = 1, 3 do
    nodes[i] = CCNode:create()
    scene():addChild(nodes[i])
  end
  local pace = CCSpeed:create(CCMoveBy:create(1, CCPoint(1, 0)), 1)
  nodes[1]:runAction(pace)
  local before = nodes[2]:runAction(pace)
  pace:setSpeed(0.5)
  local after = nodes[3]:runAction(pace)
  expect_eq(string.format("%g %g %g", pace:getSpeed(), before:getSpeed(), after:getSpeed()), "0.5 1 0.5")
  local own = tolua.cast(pace:copy(), "CCSpeed")
  own:autorelease()
  expect_eq(rawequal(nodes[1]:runAction(own), own), true, "the own copy runs beside the kept action")
  nodes[1]:stopAction(pace)
  expect_eq(nodes[1]:numberOfRunningActions(), 1, "the own copy still runs")
  expect_eq(own:getTarget() == nodes[1], true, "on its node")
  for _, n in ipairs(nodes) do n:removeFromParentAndCleanup(true) end
end)
