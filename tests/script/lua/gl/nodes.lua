-- Nodes, sprites, layers, scenes and transitions built from script, with a
-- view of 256 x 256 points.

local function same_colour(x, y, r, g, b, what)
  local pr, pg, pb = read_pixel(x, y)
  expect_eq(string.format("%d,%d,%d", pr, pg, pb), string.format("%d,%d,%d", r, g, b), what)
end

test("a layer, a batch of sprites and a sprite running a sequence draw where expected", function()
  local red = solid_png("red.png", 255, 0, 0, 255)
  local green = solid_png("green.png", 0, 255, 0, 255)
  local scene = CCScene:create()
  local layer = CCLayerColor:create(ccc4(0, 0, 255, 255))
  scene:addChild(layer)
  local batch = CCSpriteBatchNode:create(red)
  layer:addChild(batch)
  for i = 0, 3 do
    local sprite = CCSprite:create(red)
    sprite:setPosition(CCPoint(40 + 50 * i, 200))
    batch:addChild(sprite)
  end
  expect_eq(batch:getDescendants():count(), 4, "four sprites batched")
  local mover = CCSprite:create(green)
  mover:setPosition(20, 20)
  layer:addChild(mover, 1, 7)
  mover:runAction(CCSequence:createWithTwoActions(CCMoveTo:create(0.5, CCPoint(128, 60)),
    CCScaleTo:create(0.25, 2)))
  CCDirector:sharedDirector():runWithScene(scene)
  draw_frame()
  for _ = 1, 60 do advance(1 / 60) end
  clear_screen()
  draw_frame()
  for i = 0, 3 do
    same_colour(40 + 50 * i, 200, 255, 0, 0, "batched sprite " .. i)
  end
  -- Scaled twice: 32 x 32 points around (128, 60); the layer shows outside.
  same_colour(128, 60, 0, 255, 0, "moved sprite's centre")
  same_colour(128 + 14, 60 - 14, 0, 255, 0, "inside the doubled sprite")
  same_colour(128 + 18, 60, 0, 0, 255, "past the doubled sprite")
  same_colour(20, 20, 0, 0, 255, "start place left")
  local x, y = mover:getPosition()
  expect_eq(x * 1000 + y, 128060, "position from two results")
  expect_eq(layer:getChildByTag(7), mover, "child by tag")
  expect_eq(mover:getScale(), 2, "sequence ran to its end")
end)

test("node events and per-frame updates reach handlers until unregistered", function()
  local events, times = {}, {}
  local node = CCNode:create()
  node:registerScriptHandler(function(event)
    events[#events + 1] = type(event) == "table" and event.name or event
  end)
  node:scheduleUpdateWithPriorityLua(function(dt) times[#times + 1] = dt end, 1.7)
  local scene = new_scene()
  scene:addChild(node)
  CCDirector:sharedDirector():replaceScene(scene)
  draw_frame()
  advance(0.25)
  advance(0.5)
  expect_eq(times[#times], 0.5, "update receives dt")
  local updates = #times
  node:unscheduleUpdate()
  advance(0.25)
  expect_eq(#times, updates, "no update after unscheduling")
  node:removeFromParentAndCleanup(false)
  expect_eq(table.concat(events, ","), "enter,exit", "enter and exit")
  node:unregisterScriptHandler()
  scene:addChild(node)
  node:removeFromParentAndCleanup(true)
  expect_eq(#events, 2, "no events after unregistering")
end)

test("a node whose exit handler removes it gets one exit", function()
  local parent = running_node()
  for _, outer in ipairs({"removeChild", "removeFromParentAndCleanup", "removeAllChildren"}) do
    local events = {}
    local node = CCNode:create()
    node:registerScriptHandler(function(event)
      event = type(event) == "table" and event.name or event
      events[#events + 1] = event
      -- When I leave, tidy up (bounded, so that a repeated exit fails the
      -- test rather than overflow the stack).
      if event == "exit" and #events < 20 then node:removeFromParentAndCleanup(true) end
    end)
    parent:addChild(node)
    if outer == "removeChild" then parent:removeChild(node, false)
    elseif outer == "removeFromParentAndCleanup" then node:removeFromParentAndCleanup(true)
    else parent:removeAllChildrenWithCleanup(true) end
    expect_eq(table.concat(events, ","), "enter,exit", outer)
    drain_pool()
    expect_eq(tolua.isnull(node), true, outer .. ": the node went")
  end
end)

test("every node that got enter gets one exit whichever node a handler removes", function()
  -- Each node holds an effect from its "enter" to its "exit", as games do.
  local counts = {}
  local function watch(node, name, on)
    local effect = CCNode:create()
    node:registerScriptHandler(function(event)
      event = type(event) == "table" and event.name or event
      counts[name .. ":" .. event] = (counts[name .. ":" .. event] or 0) + 1
      if event == "enter" then effect:retain() elseif event == "exit" then effect:release() end
      local hook = on and on[event]
      if hook then on[event] = nil hook() end
    end)
  end
  local function box_of_three(parent, on_first, on_last)
    local box = CCNode:create()
    watch(box, "box")
    parent:addChild(box)
    local first
    for i = 1, 3 do
      local kid = CCNode:create()
      watch(kid, "kid" .. i, i == 1 and on_first or i == 3 and on_last or nil)
      box:addChild(kid)
      first = first or kid
    end
    return box, first
  end
  -- Each node got "enter" as many times as `entered` says, and as many exits.
  local function balanced(what, entered)
    for name, times in pairs(entered) do
      expect_eq(counts[name .. ":enter"] or 0, times, what .. ": " .. name .. " entered")
      expect_eq(counts[name .. ":exit"] or 0, times, what .. ": " .. name .. " exits")
    end
    counts = {}
  end
  local all = {box = 1, kid1 = 1, kid2 = 1, kid3 = 1}

  -- The last one out takes its box away.
  local stage = running_node()
  local box, first
  box, first = box_of_three(stage, {exit = function() box:removeFromParentAndCleanup(true) end})
  first:removeFromParentAndCleanup(true)
  balanced("exit handler removes its parent", all)

  -- A handler clears the whole stage.
  box, first = box_of_three(stage, {exit = function() stage:removeAllChildrenWithCleanup(true) end})
  first:removeFromParentAndCleanup(true)
  balanced("exit handler clears the stage", all)

  -- While the scene enters, the last child's enter handler removes its layer.
  local scene = new_scene()
  local layer = CCLayer:create()
  scene:addChild(layer)
  box_of_three(layer, nil, {enter = function() layer:removeFromParentAndCleanup(true) end})
  show_scene(scene)
  running_node()
  drain_pool()
  balanced("enter handler removes its layer", {box = 0, kid1 = 1, kid2 = 1, kid3 = 1})
end)

test("node values come back as copies and the stand flag as given", function()
  local node = CCNode:create()
  node:setAnchorPoint(CCPoint(0.5, 0.5))
  local anchor = node:getAnchorPoint()
  anchor.x = 1
  expect_eq(node:getAnchorPoint().x, 0.5, "anchor unchanged through the copy")
  local x, y = node:getPosition(5, 7)
  expect_eq(x * 10 + y, 0, "seeds do not change the results")
  expect_eq(node:setStandObject(true), true, "stand flag returned")
  node:setTag(3)
  expect_eq(node:description(), "<CCNode | Tag = 3>", "description")
  local frame = CCSpriteFrame:create(solid_png("frame.png", 1, 2, 3, 255), CCRect(0, 0, 8, 8))
  local size = frame:getOriginalSize()
  frame:setOriginalSize(CCSize(4, 4))
  expect_eq(size.width, 8, "original size is a copy the script owns")
end)

test("a sprite keeps the texture atlas given to it", function()
  local batch = CCSpriteBatchNode:create(solid_png("atlas.png", 9, 9, 9, 255))
  local atlas = batch:getTextureAtlas()
  local before = atlas:retainCount()
  local sprite = CCSprite:create()
  sprite:setTextureAtlas(atlas)
  expect_eq(atlas:retainCount(), before + 1, "retained by the sprite")
  sprite:setTextureAtlas(atlas)
  expect_eq(atlas:retainCount(), before + 1, "same atlas again changes nothing")
  sprite:setTextureAtlas(nil)
  expect_eq(atlas:retainCount(), before, "released")
  batch:setTextureAtlas(atlas)
  expect_eq(atlas:retainCount(), before, "batch node's own atlas again changes nothing")
end)

test("misuse raises script errors", function()
  local node = CCNode:create()
  local cases = {
    {function() node:addChild(nil) end, "addChild"},
    {function() node:setParent(nil) end, "setParent"},
    {function() node:runAction(nil) end, "runAction"},
    {function() CCTransitionScene:create(1, nil) end, "create"},
    {function() CCSprite:create(nil) end, "create"},
    {function() CCLayerMultiplex:createWithLayer(nil) end, "createWithLayer"},
  }
  for i, case in ipairs(cases) do
    local message = error_text(case[1])
    expect_eq(message and string.find(message, "'" .. case[2] .. "'", 1, true) ~= nil, true, "case " .. i)
  end
  expect_eq(error_text(function() CCNode.setRotation(nil, 1) end),
    "invalid 'self' in function 'setRotation'", "nil receiver")
  expect_eq(error_text(function() node:removeChild(CCNode:create()) end) ~= nil, true, "cleanup flag required")
  local batch = CCSpriteBatchNode:create(solid_png("range.png", 1, 1, 1, 255))
  batch:removeChildAtIndex(5, true)
  expect_eq(batch:getChildrenCount(), 0, "out-of-range removal does nothing")
  local sprite = CCSprite:create()
  sprite:setDisplayFrameWithAnimationName("no such animation", 3)
  expect_eq(sprite:getParent(), nil, "missing animation does nothing")
  local scene = CCTransitionSceneOriented:create(1, new_scene(), kCCTransitionOrientationRightOver or 1)
  expect_eq(tolua.type(scene), "CCTransitionSceneOriented", "oriented transition")
end)

test("a sprite and a batch node answer the node rows under their own names", function()
  local frame = CCSpriteFrame:create(solid_png("own.png", 1, 2, 3, 255), CCRect(0, 0, 8, 8))
  local sprite = CCSprite:createWithSpriteFrame(frame)
  -- A const point (a live view of a probe's pair) is a point for the sprite's row.
  local probe = ScriptProbe:create()
  probe:setPair(0.5, 0.125)
  local view = probe:pairRef()
  expect_eq(tolua.type(view), "const CCPoint", "a view")
  sprite:setAnchorPoint(view)
  expect_eq(sprite:getAnchorPoint().y, 0.125, "anchor from a const point")
  sprite:setAnchorPoint(ccp(0.25, 0.75))
  expect_eq(sprite:getAnchorPoint().y, 0.75, "anchor from a point")
  local child = CCSprite:create()
  sprite:addChild(child, 3, 9)
  expect_eq(sprite:getChildByTag(9), child, "added with z and tag")
  expect_eq(child:getZOrder(), 3, "z")
  sprite:reorderChild(child, -1)
  expect_eq(child:getZOrder(), -1, "reordered")
  sprite:removeChild(child, true)
  expect_eq(sprite:getChildrenCount(), 0, "removed")

  local batch = CCSpriteBatchNode:createWithTexture(sprite:getTexture())
  local batched = CCSprite:createWithSpriteFrame(frame)
  batch:addChild(batched, 2, 5)
  expect_eq(batched:getBatchNode(), batch, "batched through the batch node's own row")
  expect_eq(batch:getChildByTag(5), batched, "with its tag")
  batch:removeAllChildrenWithCleanup(true)
  expect_eq(batch:getDescendants():count(), 0, "and out of the atlas")

  local node = CCNode:create()
  local cases = {
    {function() CCSprite.setRotation(node, 1) end, "setRotation", "CCSprite"},
    {function() CCSprite.setAnchorPoint(node, ccp(0, 0)) end, "setAnchorPoint", "CCSprite"},
    {function() CCSprite.addChild(node, child) end, "addChild", "CCSprite"},
    {function() CCSpriteBatchNode.addChild(node, child, 1, 2) end, "addChild", "CCSpriteBatchNode"},
    {function() CCSpriteBatchNode.sortAllChildren(node) end, "sortAllChildren", "CCSpriteBatchNode"},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], string.format("error in function '%s'.\n     argument #1 is 'CCNode'; '%s' expected.\n",
      case[2], case[3]), "receiver case " .. i)
  end
  expect_error(function() CCSprite.setVisible(nil, true) end, "invalid 'self' in function 'setVisible'")
  expect_error(function() sprite:removeChild(child) end,
    "error in function 'removeChild'.\n     argument #3 is '[no object]'; 'boolean' expected.\n")
  expect_eq(node:getChildrenCount(), 0, "the refused calls changed nothing")
end)

test("a node's GL server state travels in its own box", function()
  local node, other = CCNode:create(), CCNode:create()
  node:setGLServerState(ScriptProbe:serverState(5))
  local state = node:getGLServerState()
  expect_eq(tolua.type(state), "ccGLServerState", "a box")
  expect_eq(ScriptProbe:serverStateFlags(state), 5, "the flags inside")
  other:setGLServerState(state)
  expect_eq(ScriptProbe:serverStateFlags(other:getGLServerState()), 5, "passed on")
  -- Each result is a fresh box of its own.
  expect_eq(node:getGLServerState() ~= state, true, "fresh boxes")
  local refused = {
    {nil, "nil", "value"}, {7, "number", "ccGLServerState"}, {"1", "string", "ccGLServerState"},
    {CCNode:create(), "CCNode", "ccGLServerState"},
  }
  for i = 1, 4 do
    local case = refused[i]
    expect_error(function() other:setGLServerState(case[1]) end,
      string.format("error in function 'setGLServerState'.\n     argument #2 is '%s'; '%s' expected.\n", case[2], case[3]),
      "refused case " .. i)
  end
  expect_eq(ScriptProbe:serverStateFlags(other:getGLServerState()), 5, "refused values changed nothing")
  state = nil
  collectgarbage()
  collectgarbage()
end)
