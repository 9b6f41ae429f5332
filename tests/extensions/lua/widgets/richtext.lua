-- The rich text from scripts: both create overloads and their errors, the
-- text operations, the cast variable and a Lua touch handler that claims.

local scene = CCDirector:sharedDirector():getRunningScene()
local text = CCRichText:create(CCSize(100, 0), "DejaVu Sans", 16)
assert(tolua.type(text) == "CCRichText")
text:setText("#Rab#rcd#")
assert(text:getChildrenCount() == 4, text:getChildrenCount())
local size = text:getContentSize()
assert(size.width == 100 and size.height > 0)
text:setString("x")
assert(text:getChildrenCount() == 1)
text:setString(nil)
text:setText(nil)
assert(text:getChildrenCount() == 1)
text:clear()
assert(text:getChildrenCount() == 0)

local plain = CCRichText:create()
assert(tolua.type(plain) == "CCRichText")
assert(plain:initWithSize(CCSize(50, 50)) == true)
plain:setText("a")
plain:setFontName("DejaVu Sans")
plain:setFontSize(10)
plain:setText("b")
assert(plain:getChildrenCount() == 2)

-- Children a script removes stay safe for the next layout.
plain:removeAllChildrenWithCleanup(true)
plain:setText("c")
assert(plain:getChildrenCount() == 1)

-- With arguments the three-argument create answers for the chain.
expect_error(function() CCRichText:create(1) end,
  "error in function 'create'.\n     argument #2 is 'number'; 'CCSize' expected.\n")
expect_error(function() CCRichText:create(CCSize(1, 1), "f") end,
  "error in function 'create'.\n     argument #4 is '[no object]'; 'number' expected.\n")
expect_error(function() text:registerScriptTouchHandler(5) end,
  "error in function 'registerScriptTouchHandler'.\n     argument #2 is 'number'; '[not function]' expected.\n")

-- A Lua touch handler claims the touch.
local events = {}
text:setString("#Ghello")
text:setContentSize(CCSize(100, 40))
text:setPosition(ccp(10, 10))
scene:addChild(text)
text:registerScriptTouchHandler(function(event, x, y)
  events[#events + 1] = event  -- 0 began, 2 ended
  return true
end)
text:setTouchEnabled(true)
assert(text:isTouchEnabled())
tap(20, 20)
assert(events[1] == 0 and events[2] == 2, table.concat(events, " "))
text:unregisterScriptTouchHandler()
-- Its control part is answered for the call: the text keeps its class.
local control = text.__CCControl__
assert(tolua.type(control) == "CCControl", tolua.type(control))
control:setEnabled(true)
assert(tolua.type(text) == "CCRichText", tolua.type(text))
text:setString("#Gagain")
