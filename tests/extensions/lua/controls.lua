-- Controls, nine-slice sprites and buttons from scripts: every bound name,
-- the overload chains and their error texts, copies, nil arguments and
-- values of objects that died.

local function scene() return CCDirector:sharedDirector():getRunningScene() end

test("constants", function()
  local constants = {
    CCControlEventTouchDown = 1, CCControlEventTouchDragInside = 2, CCControlEventTouchDragOutside = 4,
    CCControlEventTouchDragEnter = 8, CCControlEventTouchDragExit = 16, CCControlEventTouchUpInside = 32,
    CCControlEventTouchUpOutside = 64, CCControlEventTouchCancel = 128, CCControlEventValueChanged = 256,
    CCControlStateNormal = 1, CCControlStateHighlighted = 2, CCControlStateDisabled = 4,
    CCControlStateSelected = 8, CCControlButtonModeNormal = 1, CCControlButtonModeSelect = 2,
    CCControlButtonMarginLR = 0, CCControlButtonMarginTB = 0,
  }
  for name, value in pairs(constants) do expect_eq(_G[name], value, name) end
end)

test("the control functions", function()
  local b = CCControlButton:create()
  expect_eq(tolua.type(b), "CCControlButton", "create()")
  b:setEnabled(false)
  expect_eq(b:isEnabled(), false, "isEnabled")
  b:setEnabled(true)
  b:setSelected(true)
  expect_eq(b:isSelected(), true, "isSelected")
  b:setSelected(false)
  b:setHighlighted(true)
  expect_eq(b:isHighlighted(), true, "isHighlighted")
  b:setHighlighted(false)
  expect_eq(b:hasVisibleParents(), true, "hasVisibleParents")
  b:needsLayout()
  b:setDefaultTouchPriority(-3)
  expect_eq(b:getDefaultTouchPriority(), -3, "getDefaultTouchPriority")
  expect_eq(tolua.type(b.__CCRGBAProtocol__), "CCRGBAProtocol", "__CCRGBAProtocol__")
  expect_eq(tolua.type(b.__CCNode__), "CCControlButton", "__CCNode__ is the same value")
  expect_eq(b.__CCLayer__, b, "__CCLayer__")
  -- The same names on the control class itself.
  for _, name in ipairs({"setEnabled", "isEnabled", "setSelected", "isSelected", "setHighlighted",
                         "isHighlighted", "hasVisibleParents", "needsLayout", "setDefaultTouchPriority",
                         "getDefaultTouchPriority"}) do
    expect_eq(type(CCControl[name]), "function", "CCControl." .. name)
  end
end)

test("the nine-slice sprite functions", function()
  local s = CCScale9Sprite:create("panel.png")
  expect_eq(tolua.type(s), "CCScale9Sprite", "create(file)")
  s:setContentSize(CCSize(50, 40))
  expect_eq(s:getContentSize().width, 50, "setContentSize")
  expect_eq(tolua.type(CCScale9Sprite:create("panel.png", CCRect(0, 0, 30, 30), CCRect(5, 5, 20, 20))),
            "CCScale9Sprite", "create(file, rect, insets)")
  expect_eq(tolua.type(CCScale9Sprite:create("panel.png", CCRect(0, 0, 30, 30))), "CCScale9Sprite",
            "create(file, rect)")
  local capped = CCScale9Sprite:create(CCRect(5, 5, 20, 20), "panel.png")
  expect_eq(capped:getCapInsets().origin.x, 5, "create(insets, file)")
  local empty = CCScale9Sprite:create()
  expect_eq(empty:getContentSize().width, 0, "create()")
  local frame = CCSpriteFrame:create("panel.png", CCRect(0, 0, 30, 30))
  CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFrame(frame, "panel")
  expect_eq(tolua.type(CCScale9Sprite:createWithSpriteFrame(frame)), "CCScale9Sprite", "createWithSpriteFrame")
  expect_eq(CCScale9Sprite:createWithSpriteFrame(frame, CCRect(1, 1, 2, 2)):getCapInsets().size.width, 2,
            "createWithSpriteFrame(frame, insets)")
  expect_eq(tolua.type(CCScale9Sprite:createWithSpriteFrameName("panel")), "CCScale9Sprite",
            "createWithSpriteFrameName")
  expect_eq(CCScale9Sprite:createWithSpriteFrameName("panel", CCRect(1, 1, 2, 2)):getCapInsets().size.height, 2,
            "createWithSpriteFrameName(name, insets)")
  expect_eq(CCScale9Sprite:createWithSpriteFrameName("nothing"), nil, "a missing frame")
  local copy = s:resizableSpriteWithCapInsets(CCRect(2, 2, 26, 26))
  expect_eq(copy:getCapInsets().origin.y, 2, "resizableSpriteWithCapInsets")
  s:setOpacityModifyRGB(true)
  expect_eq(s:isOpacityModifyRGB(), true, "isOpacityModifyRGB")
  local batch = CCSpriteBatchNode:create("panel.png", 9)
  expect_eq(s:updateWithBatchNode(batch, CCRect(0, 0, 30, 30), false, CCRect(0, 0, 0, 0)), true,
            "updateWithBatchNode")
  s:setSpriteFrame(frame)
  s:setCapInsets(CCRect(3, 3, 24, 24))
  local insets = s:getCapInsets()
  insets.origin.x = 9
  expect_eq(s:getCapInsets().origin.x, 3, "getCapInsets returns a copy")
  s:setPreferredSize(CCSize(60, 60))
  expect_eq(s:getContentSize().height, 60, "setPreferredSize")
  s:setInsetLeft(4)
  s:setInsetRight(4)
  s:setInsetTop(4)
  s:setInsetBottom(4)
  expect_eq(s:getCapInsets().size.width, 22, "the four insets")
  s:setColor(ccc3(1, 2, 3))
  s:setOpacity(100)
  expect_eq(tolua.type(s.__CCRGBAProtocol__), "CCRGBAProtocol", "__CCRGBAProtocol__")
end)

-- A system-font label of its own, taken from a button made for it.
local function systemLabel(text)
  local label = CCControlButton:create(text, "Helvetica", 12):getTitleLabelForState(CCControlStateNormal)
  label:removeFromParentAndCleanup(true)
  return label
end

test("the button functions", function()
  local label = systemLabel("go")
  local b = CCControlButton:create(label, CCScale9Sprite:create("back.png"))
  expect_eq(tolua.type(b), "CCControlButton", "create(label, background)")
  expect_eq(tolua.type(CCControlButton:create("title", "Helvetica", 14)), "CCControlButton", "create(title, font, size)")
  expect_eq(tolua.type(CCControlButton:create(CCScale9Sprite:create("back.png"))), "CCControlButton",
            "create(background)")
  expect_eq(b:isPushed(), false, "isPushed")
  b:setMargins(10, 5)
  expect_eq(b:getTitleForState(CCControlStateNormal):getCString(), "go", "getTitleForState")
  b:setTitleForState(CCString:create("on"), CCControlStateHighlighted)
  expect_eq(b:getTitleForState(CCControlStateHighlighted):getCString(), "on", "setTitleForState")
  b:setTitleColorForState(ccc3(10, 20, 30), CCControlStateNormal)
  local color = b:getTitleColorForState(CCControlStateNormal)
  expect_eq(color.g, 20, "getTitleColorForState")
  color.g = 99
  expect_eq(b:getTitleColorForState(CCControlStateNormal).g, 20, "getTitleColorForState returns a copy")
  expect_eq(b:getTitleLabelForState(CCControlStateNormal), label, "getTitleLabelForState")
  b:setTitleLabelForState(systemLabel("x"), CCControlStateSelected)
  b:setTitleTTFForState("Helvetica", CCControlStateDisabled)
  expect_eq(b:getTitleTTFForState(CCControlStateDisabled), "Helvetica", "getTitleTTFForState")
  b:setTitleTTFSizeForState(18, CCControlStateDisabled)
  expect_eq(b:getTitleTTFSizeForState(CCControlStateDisabled), 18, "getTitleTTFSizeForState")
  b:setTitleBMFontForState("missing.fnt", CCControlStateDisabled)
  expect_eq(b:getTitleBMFontForState(CCControlStateNormal), "", "getTitleBMFontForState")
  local back = CCScale9Sprite:create("back.png")
  b:setBackgroundSpriteForState(back, CCControlStateHighlighted)
  expect_eq(b:getBackgroundSpriteForState(CCControlStateHighlighted), back, "getBackgroundSpriteForState")
  b:setBackgroundSpriteFrameForState(CCSpriteFrame:create("back.png", CCRect(0, 0, 8, 8)), CCControlStateSelected)
  expect_eq(tolua.type(b:getBackgroundSpriteForState(CCControlStateSelected)), "CCScale9Sprite",
            "setBackgroundSpriteFrameForState")
  b:setPreferredSize(CCSize(80, 30))
  expect_eq(b:getContentSize().width, 80, "setPreferredSize")
  b:setButtonMode(CCControlButtonModeSelect)
  expect_eq(b:getButtonMode(), 2, "getButtonMode")
  b:setZoomOnTouchDown(false)
  expect_eq(b:getZoomOnTouchDown(), false, "getZoomOnTouchDown")
  b:setOpacity(120)
  expect_eq(b:getOpacity(), 120, "getOpacity of the extra unit")
  local title = systemLabel("text")
  b:setTitleText(title)
  expect_eq(b:getTitleForState(CCControlStateNormal):getCString(), "text", "setTitleText")
  -- The layer's handler functions, from the base classes.
  b:registerScriptTouchHandler(function() return true end)
  b:unregisterScriptTouchHandler()
  b:registerScriptKeypadHandler(function() end)
  b:unregisterScriptKeypadHandler()
  b:registerScriptAccelerateHandler(function() end)
  b:unregisterScriptAccelerateHandler()
  b:setTouchEnabled(false)
  expect_eq(b:isTouchEnabled(), false, "isTouchEnabled")
  b:setAccelerometerEnabled(false)
  expect_eq(b:isAccelerometerEnabled(), false, "isAccelerometerEnabled")
  b:setKeypadEnabled(false)
  expect_eq(b:isKeypadEnabled(), false, "isKeypadEnabled")
end)

test("overload chains and their errors", function()
  expect_error(function() CCScale9Sprite:create({}) end,
    "error in function 'create'.\n     argument #2 is 'table'; 'string' expected.\n")
  expect_error(function() CCScale9Sprite:create("panel.png", nil) end,
    "error in function 'create'.\n     argument #3 is 'nil'; 'value' expected.\n")
  expect_error(function() CCControlButton:create({}, {}, {}) end,
    "error in function 'create'.\n     argument #2 is 'table'; 'CCNode' expected.\n")
  expect_error(function() CCControlButton:create("a", "b") end,
    "error in function 'create'.\n     argument #2 is 'string'; 'CCNode' expected.\n")
  expect_eq(CCControlButton:create(1, 2, 3):getTitleForState(CCControlStateNormal):getCString(), "1",
            "numbers pass as texts: the title form")
  expect_error(function() CCScale9Sprite.create(CCControlButton, "panel.png") end,
    "error in function 'create'.\n     argument #1 is 'class CCControlButton'; 'CCScale9Sprite' expected.\n")
  local b = CCControlButton:create()
  expect_error(function() b:setTitleColorForState(nil, 1) end,
    "error in function 'setTitleColorForState'.\n     argument #2 is 'nil'; 'value' expected.\n")
  expect_error(function() b:setPreferredSize(nil) end,
    "error in function 'setPreferredSize'.\n     argument #2 is 'nil'; 'value' expected.\n")
end)

test("nil where a native needs an object", function()
  local b = CCControlButton:create()
  local s = CCScale9Sprite:create("panel.png")
  local cases = {
    {function() CCScale9Sprite:createWithSpriteFrame(nil) end, "createWithSpriteFrame", 2},
    {function() s:updateWithBatchNode(nil, CCRect(0, 0, 1, 1), false, CCRect(0, 0, 0, 0)) end, "updateWithBatchNode", 2},
    {function() s:setSpriteFrame(nil) end, "setSpriteFrame", 2},
    {function() b:setTitleLabelForState(nil, 1) end, "setTitleLabelForState", 2},
    {function() b:setBackgroundSpriteForState(nil, 1) end, "setBackgroundSpriteForState", 2},
    {function() b:setBackgroundSpriteFrameForState(nil, 1) end, "setBackgroundSpriteFrameForState", 2},
  }
  for _, c in ipairs(cases) do
    expect_eq(error_text(c[1]), "error in function '" .. c[2] .. "'.\n     argument #" .. c[3] ..
              " is 'nil'; 'value' expected.\n", c[2])
  end
  -- A plain node as label, a missing background, a missing file: logged, no button or an empty sprite.
  expect_eq(CCControlButton:create(CCNode:create(), CCScale9Sprite:create("back.png")), nil, "a plain node as label")
  expect_eq(CCControlButton:create(nil, CCScale9Sprite:create("back.png")), nil, "a nil label")
  expect_eq(CCScale9Sprite:create("missing.png"):getContentSize().width, 0, "a missing file")
  b:setTitleText(CCNode:create())
  b:setTitleText(nil)
  expect_eq(b:getTitleForState(CCControlStateNormal):getCString(), "", "setTitleText refused")
end)

test("a button that died reads as null", function()
  local b = CCControlButton:create()
  scene():addChild(b)
  drainPool()
  expect_eq(tolua.isnull(b), false, "kept by the scene")
  local title = b:getTitleForState(CCControlStateNormal)
  scene():removeChild(b, true)
  drainPool()
  expect_eq(tolua.isnull(b), true, "the value of the freed button")
  expect_error(function() b:isPushed() end, "invalid 'self' in function 'isPushed'")
  expect_error(function() b:setEnabled(true) end, "invalid 'self' in function 'setEnabled'")
  expect_eq(tolua.isnull(title), true, "its title went with it")
end)

test("a control's protocol view casts back to it and dies with it", function()
  for _, make in ipairs({function() return CCScale9Sprite:create() end, function() return CCControlButton:create() end}) do
    local control = make()
    scene():addChild(control)
    local view = control.__CCRGBAProtocol__
    expect_eq(tolua.type(view), "CCRGBAProtocol", "the view")
    expect_eq(rawequal(tolua.cast(view, "CCNode"), control), true, "the view as CCNode is the control")
    expect_eq(tolua.cast(view, "CCNode"):getTag(), control:getTag(), "a call through the cast")
    expect_eq(tolua.cast(view, "CCSprite"), nil, "a class the control is not")
    scene():removeChild(control, true)
    drainPool()
    expect_eq(tolua.isnull(view), true, "the view of the freed control")
    expect_eq(tolua.cast(view, "CCNode"), nil, "a cast of the dead view")
    expect_error(function() tolua.cast(view, "CCNode"):getTag() end, "attempt to index a nil value")
  end
end)

test("touches reach the button and its script handler", function()
  local b = CCControlButton:create(systemLabel(""), CCScale9Sprite:create("back.png"))
  b:setPreferredSize(CCSize(60, 40))
  b:setPosition(CCPoint(128, 128))
  local calls = {}
  b:registerScriptTouchHandler(function(event, x, y)
    calls[#calls + 1] = event
    return true
  end)
  scene():addChild(b)
  touch("began", 128, 128)
  expect_eq(b:isPushed(), true, "pushed")
  expect_eq(b:isHighlighted(), true, "highlighted")
  touch("moved", 20, 20)
  expect_eq(b:isHighlighted(), false, "dragged out")
  touch("ended", 20, 20)
  expect_eq(table.concat(calls, " "), "0 1", "the handler hears the claim and the move")
  scene():removeChild(b, true)
end)

test("a popup button that closes its popup in its touch handler goes with it", function()
  local closed = {}
  local popup
  local function open()
    popup = CCLayer:create()
    local b = CCControlButton:create(systemLabel("close"), CCScale9Sprite:create("back.png"))
    b:setPreferredSize(CCSize(60, 40))
    b:setPosition(CCPoint(128, 128))
    b:registerScriptTouchHandler(function(event)
      if event == 2 then
        closed[#closed + 1] = b
        popup:removeFromParentAndCleanup(true)
        open()
      end
      return true
    end)
    popup:addChild(b)
    scene():addChild(popup)
  end
  open()
  local function wholeFrame()
    frame(0.02)
    drainPool()
  end
  for _ = 1, 10 do
    touch("began", 128, 128)
    wholeFrame()
    touch("ended", 128, 128)
    wholeFrame()
  end
  wholeFrame()
  expect_eq(#closed, 10, "ten taps closed ten popups")
  local alive = 0
  for _, b in ipairs(closed) do
    if not tolua.isnull(b) then alive = alive + 1 end
  end
  expect_eq(alive, 0, "none of the closed buttons is alive")
  popup:removeFromParentAndCleanup(true)
end)

test("a button without a script touch handler takes the touch", function()
  local b = CCControlButton:create(systemLabel(""), CCScale9Sprite:create("back.png"))
  b:setPreferredSize(CCSize(60, 40))
  b:setPosition(CCPoint(128, 128))
  b:setTouchEnabled(true)
  scene():addChild(b)
  touch("began", 128, 128)
  expect_eq(b:isPushed(), true, "pushed")
  expect_eq(b:isHighlighted(), true, "highlighted")
  touch("ended", 128, 128)
  expect_eq(b:isHighlighted(), false, "released")
  scene():removeChild(b, true)
end)

test("the layer rows answer on the button's own table", function()
  local b = CCControlButton:create()
  for _, pair in ipairs({{"setTouchEnabled", "isTouchEnabled"}, {"setAccelerometerEnabled", "isAccelerometerEnabled"},
                         {"setKeypadEnabled", "isKeypadEnabled"}}) do
    rawget(CCControlButton, pair[1])(b, true)
    expect_eq(rawget(CCControlButton, pair[2])(b), true, pair[2])
    b[pair[1]](b, false)
    expect_eq(b[pair[2]](b), false, pair[2] .. " off")
  end
  b:registerScriptKeypadHandler(function() end)
  b:unregisterScriptKeypadHandler()
  b:registerScriptAccelerateHandler(function() end)
  b:unregisterScriptAccelerateHandler()
  b:registerScriptTouchHandler(function() return true end, false, -128.7, true)
  b:unregisterScriptTouchHandler()
  local layer = CCLayer:create()
  local names = {"registerScriptTouchHandler", "unregisterScriptTouchHandler", "registerScriptKeypadHandler",
                 "unregisterScriptKeypadHandler", "registerScriptAccelerateHandler",
                 "unregisterScriptAccelerateHandler", "setTouchEnabled", "isTouchEnabled",
                 "setAccelerometerEnabled", "isAccelerometerEnabled", "setKeypadEnabled", "isKeypadEnabled"}
  for _, name in ipairs(names) do
    local row = rawget(CCControlButton, name)
    expect_eq(type(row), "function", name .. " is the button's own")
    expect_error(function() row(layer, true) end,
      string.format("error in function '%s'.\n     argument #1 is 'CCLayer'; 'CCControlButton' expected.\n", name),
      name)
  end
  expect_error(function() b:registerScriptTouchHandler(nil) end,
    "error in function 'registerScriptTouchHandler'.\n     argument #2 is 'nil'; 'value' expected.\n")
end)

test("a button disabled or enabled again in any phase of a touch shows its resting look", function()
  -- when: the handler phase that disables the button (0 began, 1 moved,
  -- 2 ended), or "held" for the game doing it while the finger is down.
  local cases = {
    {when = 0, scale = 1}, {when = 1, scale = 1}, {when = 2, scale = 1}, {when = 2, scale = 2},
    {when = "held", scale = 1}, {when = 2, scale = 1, mode = CCControlButtonModeSelect},
  }
  for _, case in ipairs(cases) do
    local name = string.format("disabled at %s, scale %d, mode %d", tostring(case.when), case.scale, case.mode or 1)
    local normal, disabled = CCScale9Sprite:create("back.png"), CCScale9Sprite:create("back.png")
    local b = CCControlButton:create(systemLabel("Buy"), normal)
    b:setBackgroundSpriteForState(disabled, CCControlStateDisabled)
    b:setPreferredSize(CCSize(60, 40))
    b:setPosition(CCPoint(128, 128))
    b:setScale(case.scale)
    b:setButtonMode(case.mode or CCControlButtonModeNormal)
    local waiting = false
    b:registerScriptTouchHandler(function(event)
      if event == case.when and not waiting then
        waiting = true
        b:setEnabled(false)
      end
      return true
    end)
    scene():addChild(b)
    local function expectResting(enabled, what)
      expect_eq(b:isEnabled(), enabled, name .. what .. ": enabled")
      expect_eq(b:isHighlighted(), false, name .. what .. ": highlighted")
      expect_eq(b:isPushed(), false, name .. what .. ": pushed")
      expect_near(b:getScale(), case.scale, name .. what .. ": scale")
      expect_eq(normal:isVisible(), enabled, name .. what .. ": the normal background shows")
      expect_eq(disabled:isVisible(), not enabled, name .. what .. ": the disabled background shows")
    end
    touch("began", 128, 128)
    frame(0.05)
    touch("moved", 129, 128)
    frame(0.05)
    if case.when == "held" then b:setEnabled(false) end
    touch("ended", 129, 128)
    frame(0.05)
    expectResting(false, " while disabled")
    b:setEnabled(true)
    frame(0.5)
    expectResting(true, " enabled again")
    -- The next press shows the press and lets it go as before.
    touch("began", 128, 128)
    frame(0.05)
    expect_eq(b:isHighlighted(), true, name .. ": pressed again")
    expect_near(b:getScale(), case.scale - 0.1, name .. ": pressed scale")
    touch("ended", 128, 128)
    frame(0.05)
    expect_eq(b:isHighlighted(), case.mode ~= nil, name .. ": released")
    scene():removeChild(b, true)
  end
end)
