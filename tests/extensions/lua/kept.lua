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
