-- Menus built from script on a running scene, tapped through the view's
-- touch entry points; parallax nodes. The view is 256 x 256 points.

local function tap(x, y)
  touch("began", x, y)
  touch("ended", x, y)
end

local function centre(item)
  local p = item:convertToWorldSpace(CCPoint(item:getContentSize().width / 2, item:getContentSize().height / 2))
  return p.x, p.y
end

test("taps on label, font, image and toggle items run their handlers once", function()
  local red = solid_png("menu_red.png", 255, 0, 0, 255)
  local green = solid_png("menu_green.png", 0, 255, 0, 255)
  local taps = {}
  local function handler(name) return function(tag) taps[#taps + 1] = name .. ":" .. tag end end
  local label = CCMenuItemLabel:create(CCLabelTTF:create("Go", "Arial", 20))
  local font = CCMenuItemFont:create("Font")
  local image = CCMenuItemImage:create(red, green)
  local toggle = CCMenuItemToggle:create(CCMenuItemFont:create("On"))
  toggle:addSubItem(CCMenuItemFont:create("Off"))
  local menu = CCMenu:create()
  for i, item in ipairs({label, font, image, toggle}) do menu:addChild(item, 0, i) end
  label:registerScriptTapHandler(handler("label"))
  font:registerScriptTapHandler(handler("font"))
  image:registerScriptTapHandler(handler("image"))
  toggle:registerScriptTapHandler(handler("toggle"))
  menu:alignItemsVertically()
  local scene = new_scene()
  scene:addChild(menu)
  CCDirector:sharedDirector():runWithScene(scene)
  draw_frame()

  for _, item in ipairs({label, font, image, toggle}) do tap(centre(item)) end
  expect_eq(table.concat(taps, " "), "label:1 font:2 image:3 toggle:4", "one run per tap, with the item's tag")
  expect_eq(toggle:getSelectedIndex(), 1, "the toggle moved on")
  tap(centre(toggle))
  expect_eq(toggle:getSelectedIndex(), 0, "and cycles back")

  taps = {}
  tap(5, 5)
  font:setEnabled(false)
  tap(centre(font))
  expect_eq(#taps, 0, "a tap beside the items or on a disabled item runs nothing")
  font:setEnabled(true)
  font:unregisterScriptTapHandler()
  tap(centre(font))
  expect_eq(#taps, 0, "an unregistered handler does not run")
end)

test("a menu's addChild defaults and refusals", function()
  local cases = {
    {args = {}, z = 0, tag = -1},
    {args = {3}, z = 3, tag = -1},
    {args = {4, 9}, z = 4, tag = 9},
  }
  for _, case in ipairs(cases) do
    local menu = CCMenu:create()
    local item = CCMenuItemFont:create("x")
    menu:addChild(item, unpack(case.args))
    expect_eq(item:getZOrder() .. "/" .. item:getTag(), case.z .. "/" .. case.tag, #case.args .. " arguments")
  end
  local menu = CCMenu:create()
  expect_error(function() menu:addChild(CCSprite:create()) end,
    "error in function 'addChild'.\n     argument #2 is 'CCSprite'; 'CCMenuItem' expected.\n")
  expect_error(function() menu:addChild(nil) end,
    "error in function 'addChild'.\n     argument #2 is 'nil'; 'value' expected.\n")
  expect_error(function() CCMenuItemToggle:create(CCMenuItemFont:create("a")):addSubItem(nil) end,
    "error in function 'addSubItem'.\n     argument #2 is 'nil'; 'value' expected.\n")
end)

test("tap handlers: wrong arguments keep no handler", function()
  local item = CCMenuItemFont:create("h")
  expect_error(function() item:registerScriptTapHandler(3) end,
    "error in function 'registerScriptTapHandler'.\n     argument #2 is 'number'; '[not function]' expected.\n")
  expect_error(function() CCMenuItem.registerScriptTapHandler(nil, function() end) end,
    "invalid 'self' in function 'registerScriptTapHandler'")
end)

test("menu item chains and the font defaults", function()
  local red = solid_png("chain_red.png", 255, 0, 0, 255)
  expect_eq(tolua.type(CCMenuItemImage:create()), "CCMenuItemImage", "no argument: an empty item")
  expect_eq(CCMenuItemImage:create(red, red):getDisabledImage(), nil, "two files: no disabled image")
  expect_error(function() CCMenuItemImage:create(red) end,
    "error in function 'create'.\n     argument #3 is '[no object]'; 'string' expected.\n")
  local size, name = CCMenuItemFont:fontSize(), CCMenuItemFont:fontName()
  expect_eq(size .. " " .. name, "32 Marker Felt", "class-wide defaults")
  CCMenuItemFont:setFontSize(20)
  expect_eq(CCMenuItemFont:create("x"):fontSizeObj(), 20, "later items use the new size")
  CCMenuItemFont:setFontSize(size)
  local label = CCMenuItemLabel:create(CCLabelTTF:create("c", "Arial", 12))
  local colour = label:getDisabledColor()
  label = nil
  collectgarbage()
  expect_eq(colour.r .. "," .. colour.g .. "," .. colour.b, "126,126,126", "a copy outlives its item")
end)

test("parallax children are placed by ratio and offset; three arguments add nothing", function()
  local cases = {
    {ratio = CCPoint(0.5, 0.5), offset = CCPoint(10, 20), node = CCPoint(100, 40), x = -40, y = 0},
    {ratio = CCPoint(1, 0), offset = CCPoint(0, 0), node = CCPoint(30, 30), x = 0, y = -30},
    {ratio = CCPoint(2, 1), offset = CCPoint(-5, 5), node = CCPoint(10, 10), x = 5, y = 5},
  }
  for i, case in ipairs(cases) do
    local parallax = CCParallaxNode:create()
    local child = CCNode:create()
    parallax:addChild(child, 1, case.ratio, case.offset)
    parallax:setPosition(case.node)
    parallax:visit()
    local x, y = child:getPosition()
    expect_eq(x .. "," .. y, case.x .. "," .. case.y, "case " .. i)
  end
  local parallax = CCParallaxNode:create()
  parallax:addChild(CCNode:create(), 1, 7)
  expect_eq(parallax:getChildrenCount(), 0, "three arguments add nothing")
end)
