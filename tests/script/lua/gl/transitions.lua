-- Scene changes through every transition class, on a view of 256 x 256
-- points. The director is paused while a case runs, so frames draw without
-- moving time and advance(dt) alone steps the effects.

local director = CCDirector:sharedDirector()

-- A scene filled with one opaque colour.
local function coloured_scene(r, g, b)
  local scene = CCScene:create()
  scene:addChild(CCLayerColor:create(ccc4(r, g, b, 255)))
  return scene
end

-- Each class with a call of its create that the incoming scene completes;
-- the first rows give every optional argument, the later ones leave it out.
local transitions = {
  {"CCTransitionScene", function(s) return CCTransitionScene:create(0.4, s) end},
  {"CCTransitionSceneOriented", function(s) return CCTransitionSceneOriented:create(0.4, s, kCCTransitionOrientationUpOver) end},
  {"CCTransitionRotoZoom", function(s) return CCTransitionRotoZoom:create(0.4, s) end},
  {"CCTransitionJumpZoom", function(s) return CCTransitionJumpZoom:create(0.4, s) end},
  {"CCTransitionMoveInL", function(s) return CCTransitionMoveInL:create(0.4, s) end},
  {"CCTransitionMoveInR", function(s) return CCTransitionMoveInR:create(0.4, s) end},
  {"CCTransitionMoveInT", function(s) return CCTransitionMoveInT:create(0.4, s) end},
  {"CCTransitionMoveInB", function(s) return CCTransitionMoveInB:create(0.4, s) end},
  {"CCTransitionSlideInL", function(s) return CCTransitionSlideInL:create(0.4, s) end},
  {"CCTransitionSlideInR", function(s) return CCTransitionSlideInR:create(0.4, s) end},
  {"CCTransitionSlideInB", function(s) return CCTransitionSlideInB:create(0.4, s) end},
  {"CCTransitionSlideInT", function(s) return CCTransitionSlideInT:create(0.4, s) end},
  {"CCTransitionShrinkGrow", function(s) return CCTransitionShrinkGrow:create(0.4, s) end},
  {"CCTransitionFlipX", function(s) return CCTransitionFlipX:create(0.4, s, kCCTransitionOrientationLeftOver) end},
  {"CCTransitionFlipY", function(s) return CCTransitionFlipY:create(0.4, s, kCCTransitionOrientationDownOver) end},
  {"CCTransitionFlipAngular", function(s) return CCTransitionFlipAngular:create(0.4, s) end},
  {"CCTransitionZoomFlipX", function(s) return CCTransitionZoomFlipX:create(0.4, s) end},
  {"CCTransitionZoomFlipY", function(s) return CCTransitionZoomFlipY:create(0.4, s) end},
  {"CCTransitionZoomFlipAngular", function(s) return CCTransitionZoomFlipAngular:create(0.4, s, 0) end},
  {"CCTransitionFade", function(s) return CCTransitionFade:create(0.4, s, ccc3(10, 20, 30)) end},
  {"CCTransitionFade", function(s) return CCTransitionFade:create(0.4, s) end},
  {"CCTransitionCrossFade", function(s) return CCTransitionCrossFade:create(0.4, s) end},
  {"CCTransitionTurnOffTiles", function(s) return CCTransitionTurnOffTiles:create(0.4, s) end},
  {"CCTransitionSplitCols", function(s) return CCTransitionSplitCols:create(0.4, s) end},
  {"CCTransitionSplitRows", function(s) return CCTransitionSplitRows:create(0.4, s) end},
  {"CCTransitionFadeTR", function(s) return CCTransitionFadeTR:create(0.4, s) end},
  {"CCTransitionFadeBL", function(s) return CCTransitionFadeBL:create(0.4, s) end},
  {"CCTransitionFadeUp", function(s) return CCTransitionFadeUp:create(0.4, s) end},
  {"CCTransitionFadeDown", function(s) return CCTransitionFadeDown:create(0.4, s) end},
  {"CCTransitionProgressRadialCCW", function(s) return CCTransitionProgressRadialCCW:create(0.4, s) end},
  {"CCTransitionProgressRadialCW", function(s) return CCTransitionProgressRadialCW:create(0.4, s) end},
  {"CCTransitionPageTurn", function(s) return CCTransitionPageTurn:create(0.4, s, false) end},
  {"CCTransitionPageTurn", function(s) return CCTransitionPageTurn:create(0.4, s, true) end},
  {"CCTransitionProgress", function(s) return CCTransitionProgress:create(0.4, s) end},
  {"CCTransitionProgressHorizontal", function(s) return CCTransitionProgressHorizontal:create(0.4, s) end},
  {"CCTransitionProgressVertical", function(s) return CCTransitionProgressVertical:create(0.4, s) end},
  {"CCTransitionProgressInOut", function(s) return CCTransitionProgressInOut:create(0.4, s) end},
  {"CCTransitionProgressOutIn", function(s) return CCTransitionProgressOutIn:create(0.4, s) end},
}

-- Runs fn with the director paused and the given projection, restoring both.
local function with_paused_director(projection, fn)
  local old_projection = director:getProjection()
  director:setProjection(projection)
  director:pause()
  local ok, message = pcall(fn)
  director:resume()
  director:setProjection(old_projection)
  if not ok then error(message, 0) end
end

-- An outgoing red scene that runs, with a forever action and a record of
-- its script events; returns the scene and the list of events.
local function running_red_scene()
  local old = coloured_scene(255, 0, 0)
  show_scene(old)
  local events = {}
  old:registerScriptHandler(function(event) events[#events + 1] = event.name end)
  old:runAction(CCRepeatForever:create(CCDelayTime:create(1)))
  return old, events
end

test("every transition's create returns its class and the scene change completes", function()
  with_paused_director(kCCDirectorProjection2D, function()
    for i, case in ipairs(transitions) do
      local what = string.format("case %d (%s)", i, case[1])
      local old, events = running_red_scene()
      local new = coloured_scene(0, 0, 255)
      local transition = case[2](new)
      expect_eq(tolua.type(transition), case[1], what .. ": class")
      director:replaceScene(transition)
      draw_frame()
      expect_eq(director:getRunningScene(), transition, what .. ": the transition runs")
      expect_eq(new:isRunning(), true, what .. ": the incoming scene entered")
      -- The first step of an action only starts it; then 0.1 s at a time
      -- past the 0.4 s, and a frame for the hand-over.
      for _ = 1, 6 do
        advance(0.1)
        draw_frame()
      end
      draw_frame()
      expect_eq(director:getRunningScene(), new, what .. ": the new scene runs")
      expect_eq(new:isRunning(), true, what .. ": the new scene is running")
      expect_eq(new:isVisible(), true, what .. ": and shown")
      expect_eq(old:isRunning(), false, what .. ": the old scene exited")
      expect_eq(events[#events], "exit", what .. ": its exit reached the script")
      expect_eq(old:numberOfRunningActions(), 0, what .. ": cleaned up")
      local r, g, b = read_pixel(128, 128)
      expect_eq(r * 65536 + g * 256 + b, 255, what .. ": the new scene on screen")
      drain_pool()
      collectgarbage()
      expect_eq(tolua.isnull(transition), true, what .. ": the transition is gone")
      expect_eq(tolua.isnull(old), true, what .. ": the old scene is gone")
      expect_eq(tolua.isnull(new), false, what .. ": the new scene lives")
    end
  end)
end)

-- The colour at (x, y) as one number, 0xRRGGBB.
local function pixel(x, y)
  local r, g, b = read_pixel(x, y)
  return string.format("%02x%02x%02x", r, g, b)
end

-- Starts the transition that make(new) returns over a running red scene to
-- a blue one, 1 s long, and steps it to `at` seconds.
local function transition_at(make, at)
  running_red_scene()
  local transition = make(coloured_scene(0, 0, 255), 1)
  director:replaceScene(transition)
  draw_frame()
  advance(0)
  advance(at)
  draw_frame()
  return transition
end

-- Steps a started transition to its end.
local function run_out()
  for _ = 1, 12 do
    advance(0.1)
    draw_frame()
  end
end

test("fade, slide-in, flip and radial progress mid-way show the arithmetic's pixels", function()
  with_paused_director(kCCDirectorProjection2D, function()
    -- Fade: at the middle the overlay has faded in fully and not yet out.
    transition_at(function(s, d) return CCTransitionFade:create(d, s, ccc3(0, 255, 0)) end, 0.5)
    expect_eq(pixel(128, 128), "00ff00", "fade: the fade colour covers both scenes")
    run_out()
    -- Fade at a quarter: the overlay at 255 * 0.5 = 127 (truncated) over red:
    -- red 255 * 128 / 255 = 128, green 127, each to within one rounding.
    transition_at(function(s, d) return CCTransitionFade:create(d, s, ccc3(0, 255, 0)) end, 0.25)
    local r, g, b = read_pixel(128, 128)
    expect_near(r, 128, "fade at a quarter: red", 1)
    expect_near(g, 127, "fade at a quarter: green", 1)
    expect_eq(b, 0, "fade at a quarter: blue")
    run_out()

    -- Slide-in from the left, eased out at rate 2: at the middle both
    -- scenes have moved 255.5 * 0.5 ^ (1 / 2) = 180.7 points right, so the
    -- incoming scene covers x < 181.2 and the outgoing one x >= 180.7.
    transition_at(function(s, d) return CCTransitionSlideInL:create(d, s) end, 0.5)
    expect_eq(pixel(90, 128), "0000ff", "slide-in: the incoming scene on the left")
    expect_eq(pixel(230, 128), "ff0000", "slide-in: the outgoing scene on the right")
    run_out()

    -- Flip about the vertical axis: at a quarter the outgoing scene has
    -- turned 45 degrees and spans 128 +- 128 * cos 45 = 37.5 .. 218.5
    -- (orthographic); at three quarters the incoming one is 45 degrees
    -- from facing and spans the same.
    transition_at(function(s, d) return CCTransitionFlipX:create(d, s) end, 0.25)
    expect_eq(pixel(128, 128), "ff0000", "flip at a quarter: the outgoing scene turning")
    expect_eq(pixel(20, 128), "000000", "flip at a quarter: narrowed")
    expect_eq(pixel(236, 128), "000000", "flip at a quarter: narrowed on the right")
    advance(0.5)
    draw_frame()
    expect_eq(pixel(128, 128), "0000ff", "flip at three quarters: the incoming scene turning")
    expect_eq(pixel(20, 128), "000000", "flip at three quarters: narrowed")
    run_out()

    -- Radial progress, counter-clockwise wipe: the outgoing picture shows
    -- a clockwise sector from twelve o'clock of 50% at the middle, the
    -- right half; the incoming scene shows on the left.
    transition_at(function(s, d) return CCTransitionProgressRadialCCW:create(d, s) end, 0.5)
    expect_eq(pixel(192, 128), "ff0000", "radial: the outgoing picture on the right")
    expect_eq(pixel(64, 128), "0000ff", "radial: the incoming scene on the left")
    run_out()
    -- The clockwise wipe keeps the other half.
    transition_at(function(s, d) return CCTransitionProgressRadialCW:create(d, s) end, 0.5)
    expect_eq(pixel(64, 128), "ff0000", "radial clockwise: the outgoing picture on the left")
    expect_eq(pixel(192, 128), "0000ff", "radial clockwise: the incoming scene on the right")
    run_out()
    drain_pool()
  end)
end)

test("optional arguments take their defaults and the required ones are checked", function()
  with_paused_director(kCCDirectorProjection2D, function()
    running_red_scene()
    local s = coloured_scene(0, 0, 255)
    -- Orientation defaults: 1 for the X and angular flips, 0 for Y; a
    -- given one is truncated.
    local cases = {
      {CCTransitionFlipX:create(1, s), 1},
      {CCTransitionFlipY:create(1, s), 0},
      {CCTransitionFlipAngular:create(1, s), 1},
      {CCTransitionZoomFlipX:create(1, s), 1},
      {CCTransitionZoomFlipY:create(1, s), 0},
      {CCTransitionZoomFlipAngular:create(1, s), 1},
      {CCTransitionFlipY:create(1, s, 1.9), 1},
      {CCTransitionFlipX:create(1, s, 0), 0},
      {CCTransitionSceneOriented:create(1, s, 1), 1},
    }
    for i, case in ipairs(cases) do
      expect_eq(ScriptProbe:orientationOf(case[1]), case[2], "orientation case " .. i)
    end
    -- A fade without colour goes through black: at its middle the screen is black.
    transition_at(function(scene, d) return CCTransitionFade:create(d, scene) end, 0.5)
    expect_eq(pixel(128, 128), "000000", "fade through black")
    run_out()

    local errors = {
      {function() CCTransitionFade:create(1, s, nil) end,
        "error in function 'create'.\n     argument #4 is 'nil'; 'value' expected.\n"},
      {function() CCTransitionPageTurn:create(1, s) end,
        "error in function 'create'.\n     argument #4 is '[no object]'; 'boolean' expected.\n"},
      {function() CCTransitionSceneOriented:create(1, s) end,
        "error in function 'create'.\n     argument #4 is '[no object]'; 'number' expected.\n"},
      {function() CCTransitionFlipX:create(1, nil) end,
        "error in function 'create'.\n     argument #3 is 'nil'; 'value' expected.\n"},
      {function() CCTransitionProgressRadialCW:create("x", s) end,
        "error in function 'create'.\n     argument #2 is 'string'; 'number' expected.\n"},
      {function() CCTransitionFlipY:create(1, s, 2) end, "precondition failed in function 'create'"},
      {function() CCTransitionSceneOriented:create(1, s, -1) end, "precondition failed in function 'create'"},
      {function() CCTransitionPageTurn.actionWithSize(nil, CCSize(4, 4)) end,
        "invalid 'self' in function 'actionWithSize'"},
    }
    for i, case in ipairs(errors) do
      expect_error(case[1], case[2], "error case " .. i)
    end
    drain_pool()
  end)
end)

test("a page turn's grid action for a size, reversed when turning backwards", function()
  running_red_scene()
  local forward = CCTransitionPageTurn:create(1, coloured_scene(0, 0, 255), false)
  local backward = CCTransitionPageTurn:create(1, coloured_scene(0, 0, 255), true)
  local action = forward:actionWithSize(CCSize(4, 3))
  expect_eq(tolua.type(action), "CCActionInterval", "an interval action")
  expect_near(action:getDuration(), 1, "its duration")
  local reversed = backward:actionWithSize(CCSize(4, 3))
  expect_near(reversed:getDuration(), 1, "reversed duration")
  expect_eq(forward:actionWithSize(CCSize(2, 2)) ~= action, true, "a new action each call")
  drain_pool()
end)
