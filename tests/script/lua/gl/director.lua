-- The director, its GL view and the touch dispatcher's switch, with a view
-- of 256 x 256 points.

test("scenes run, push, pop and replace through the director", function()
  local director = CCDirector:sharedDirector()
  expect_eq(CCDirector:sharedDirector(), director, "one script value for the director")
  expect_eq(director:getRunningScene(), nil, "no scene before the first")
  local first, second, third = new_scene(), new_scene(), new_scene()
  director:runWithScene(first)
  draw_frame()
  expect_eq(director:getRunningScene(), first, "running the first")
  director:pushScene(second)
  draw_frame()
  expect_eq(director:getRunningScene(), second, "pushed")
  director:popScene()
  draw_frame()
  expect_eq(director:getRunningScene(), first, "popped back")
  director:replaceScene(third)
  draw_frame()
  expect_eq(director:getRunningScene(), third, "replaced")
  expect_eq(director:getTotalFrames(), 4, "frames counted")

  local cases = {
    {function() director:runWithScene(nil) end, "runWithScene"},
    {function() director:pushScene(nil) end, "pushScene"},
    {function() director:replaceScene(nil) end, "replaceScene"},
    {function() director:convertToGL(nil) end, "convertToGL"},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], string.format("error in function '%s'.\n     argument #2 is 'nil'; 'value' expected.\n", case[2]),
      "case " .. i)
  end
  draw_frame()
  expect_eq(director:getRunningScene(), third, "refused scenes changed nothing")
  expect_error(function() director:runWithScene(CCArray:create()) end,
    "error in function 'runWithScene'.\n     argument #2 is 'CCArray'; 'CCScene' expected.\n")
end)

test("director state", function()
  local director = CCDirector:sharedDirector()
  director:setAnimationInterval(1 / 60)
  expect_eq(director:getAnimationInterval(), 0.01666666753590107, "interval narrowed to single precision")
  director:setProjection(0.9)
  expect_eq(director:getProjection(), kCCDirectorProjection2D, "projection truncated")
  director:setProjection(kCCDirectorProjection3D)
  expect_eq(director:getProjection(), 1, "3D")
  director:setProjection(kCCDirectorProjection2D)
  director:pause()
  expect_eq(director:isPaused(), true, "paused")
  director:resume()
  expect_eq(director:isPaused(), false, "resumed")
  director:setDisplayStats(true)
  expect_eq(director:isDisplayStats(), true, "statistics flag")
  director:setDisplayStats(false)
  local win = director:getWinSize()
  expect_eq(win.width * 1000 + win.height, 256256, "window size")
  expect_eq(director:getWinSizeInPixels().width, 256 * director:getContentScaleFactor(), "pixels")
  local gl = director:convertToGL(ccp(10, 20))
  expect_eq(gl.y, 236, "window point to GL (2D projection)")
  expect_eq(director:convertToUI(gl).y, 20, "and back")
  expect_eq(tolua.type(director:getScheduler()), "CCScheduler", "scheduler")
  expect_eq(tolua.type(director:getActionManager()), "CCActionManager", "action manager")
  local node = new_scene()
  director:setNotificationNode(node)
  expect_eq(director:getNotificationNode(), node, "notification node")
  director:setNotificationNode(nil)
  expect_eq(director:getNotificationNode(), nil, "nil clears it")
  expect_eq(director:getZEye() > 0, true, "eye distance")

  local touches = director:getTouchDispatcher()
  touches:setDispatchEvents(false)
  expect_eq(touches:isDispatchEvents(), false, "dispatch switched off")
  touches:setDispatchEvents(true)
  expect_eq(touches:isDispatchEvents(), true, "and on")

  expect_error(function() CCDirector.endToLua(nil) end, "invalid 'self' in function 'end'")
  expect_error(function() director:endToLua(1) end,
    "error in function 'endToLua'.\n     argument #2 is 'number'; '[no object]' expected.\n")
  expect_error(function() director:setProjection("x") end,
    "error in function 'setProjection'.\n     argument #2 is 'string'; 'number' expected.\n")
end)

test("the view's sizes under the no-border policy", function()
  local director = CCDirector:sharedDirector()
  local view = director:getOpenGLView()
  expect_eq(tolua.type(view), "CCEGLViewProtocol", "plain view")
  view:setDesignResolutionSize(480, 320, kResolutionNoBorder + 0.5)
  -- scale max(256 / 480, 256 / 320) = 0.8: 320 x 320 of the design are visible
  local size = view:getVisibleSize()
  expect_near(size.width, 320, "visible width", 1e-4)
  expect_near(size.height, 320, "visible height", 1e-4)
  local origin = view:getVisibleOrigin()
  expect_near(origin.x, 80, "visible origin x", 1e-4)
  expect_near(origin.y, 0, "visible origin y", 1e-4)
  expect_near(director:getVisibleSize().width, 320, "director's visible width", 1e-4)
  expect_near(director:getVisibleOrigin().x, 80, "director's visible origin", 1e-4)
  expect_near(view:getScaleX(), 0.8, "scale x", 1e-6)
  expect_near(view:getScaleY(), 0.8, "scale y", 1e-6)
  local design = view:getDesignResolutionSize()
  expect_eq(tolua.type(design), "const CCSize", "design size is a view")
  expect_eq(design.width, 480, "design width")

  local viewport = view:getViewPortRect()
  expect_eq(tolua.type(viewport), "const CCRect", "viewport view")
  expect_eq(viewport:containsPoint(ccp(viewport.origin.x, viewport.origin.y)), true, "a const rectangle's query")
  expect_error(function() viewport:getMinX() end,
    "error in function 'getMinX'.\n     argument #1 is 'const CCRect'; 'CCRect' expected.\n")

  local frame = view:getFrameSize()
  local visible = view:getVisibleSize()
  view:setFrameSize(300, 200)
  expect_eq(frame.width, 300, "the frame size is live")
  expect_near(visible.width, 320, "the visible size is a copy", 1e-4)
  view:setFrameSize(256, 256)

  -- Without a delegate the view drops touches (no later case here touches).
  local layer = CCLayer:create()
  local touched = 0
  layer:registerScriptTouchHandler(function() touched = touched + 1 return true end)
  local scene = new_scene()
  scene:addChild(layer)
  show_scene(scene)
  layer:setTouchEnabled(true)
  touch("began", 10, 10)
  touch("ended", 10, 10)
  expect_eq(touched, 2, "touches reach the layer through the dispatcher")
  view:setTouchDelegate(nil)
  touch("began", 10, 10)
  touch("ended", 10, 10)
  expect_eq(touched, 2, "no delegate: the touches are dropped")
  expect_error(function() view:setTouchDelegate(layer) end,
    "error in function 'setTouchDelegate'.\n     argument #2 is 'CCLayer'; 'EGLTouchDelegate' expected.\n")
  expect_error(function() CCEGLViewProtocol.getScaleX(nil) end, "invalid 'self' in function 'getScaleX'")
end)

test("a time scale that is not a finite number is refused, the old one kept", function()
  local node = running_node()
  local scheduler = CCDirector:sharedDirector():getScheduler()
  local calls = 0
  local id = scheduler:scheduleScriptFunc(function() calls = calls + 1 end, 0, false)
  node:runAction(CCRepeatForever:create(CCMoveBy:create(1, CCPoint(60, 0))))
  advance(1 / 60)  -- starts the entry's clock and the action
  scheduler:setTimeScale(0.5)
  for _, scale in ipairs({0 / 0, math.huge, -math.huge}) do
    scheduler:setTimeScale(scale)
    expect_eq(scheduler:getTimeScale(), 0.5, tostring(scale))
    advance(1 / 60)
  end
  scheduler:setTimeScale(1)
  calls = 0
  local x = node:getPositionX()
  for _ = 1, 60 do advance(1 / 60) end
  expect_eq(calls, 60, "the every-frame function runs every frame")
  -- One second of a move of 60 points a second, up to the float sums' error.
  expect_near(node:getPositionX() - x, 60, "the repeated move goes on", 1e-3)
  scheduler:unscheduleScriptEntry(id)
end)
