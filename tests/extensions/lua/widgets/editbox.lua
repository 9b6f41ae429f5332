-- The edit box from scripts: the class, its constants, typing, the cast
-- variables, the argument errors of create and a kept value of a freed box.

local constants = {
  kKeyboardReturnTypeDefault = 0, kKeyboardReturnTypeDone = 1, kKeyboardReturnTypeSend = 2,
  kKeyboardReturnTypeSearch = 3, kKeyboardReturnTypeGo = 4,
  kEditBoxInputModeAny = 0, kEditBoxInputModeEmailAddr = 1, kEditBoxInputModeNumeric = 2,
  kEditBoxInputModePhoneNumber = 3, kEditBoxInputModeUrl = 4, kEditBoxInputModeDecimal = 5,
  kEditBoxInputModeSingleLine = 6,
  kEditBoxInputFlagPassword = 0, kEditBoxInputFlagSensitive = 1, kEditBoxInputFlagInitialCapsWord = 2,
  kEditBoxInputFlagInitialCapsSentence = 3, kEditBoxInputFlagInitialCapsAllCharacters = 4,
}
for name, value in pairs(constants) do
  assert(_G[name] == value, name)
end

local scene = CCDirector:sharedDirector():getRunningScene()
local box = CCEditBox:create(CCSize(100, 40), background(), background(), background())
assert(tolua.type(box) == "CCEditBox", "tolua.type(box) == 'CCEditBox'")
box:setAnchorPoint(ccp(0, 0))
box:setPosition(ccp(20, 150))
scene:addChild(box)

-- A tap opens the field (the box has no script touch handler to refuse
-- it); typed text is what the script reads.
tap(70, 170)
assert(typeText("q"), "typeText('q') after a tap")
assert(box:getText() == "q", box:getText())
pressReturn()
assert(not typeText("w"), "closed by return")
box:setText("")
-- Opening the field by script.
box:touchDownAction()
assert(typeText("hi"), "typed")
assert(box:getText() == "hi", box:getText())
box:setMaxLength(3)
assert(box:getMaxLength() == 3, "box:getMaxLength() == 3")
assert(not typeText("xy"), "over the maximum length")
assert(box:getText() == "hi", "box:getText() == 'hi'")
pressReturn()

box:setText("name")
box:setText(nil)
assert(box:getText() == "name", "box:getText() == 'name'")
box:setPlaceHolder("who?")
assert(box:getPlaceHolder() == "who?", "box:getPlaceHolder() == 'who?'")
box:setFont("DejaVu Sans", 20)
box:setFontName("DejaVu Sans")
box:setFontSize(18)
box:setFontColor(ccc3(255, 0, 0))
box:setPlaceholderFontColor(ccc3(0, 255, 0))
box:setInputMode(kEditBoxInputModeEmailAddr)
box:setInputFlag(kEditBoxInputFlagPassword)
box:setReturnType(kKeyboardReturnTypeSend)
box:setMaxLength(10)
box:touchDownAction()
assert(typeText("!"), "typeText('!')")
assert(box:getText() == "name!", "box:getText() == 'name!'")
box:onExit()
assert(not typeText("?"), "closed on exit")

-- The cast variables, and a cast, show a box as its native bases for a call
-- (a button disabled while a login is sent); the box's own value keeps its
-- class and every method it had, in every variable that holds it.
local login = CCEditBox:create(CCSize(10, 10), background())
local held = login
local button = login.__CCControlButton__
assert(tolua.type(button) == "CCControlButton", tolua.type(button))
button:setEnabled(false)
assert(not button:isEnabled(), "not button:isEnabled()")
assert(tolua.type(login) == "CCEditBox", tolua.type(login))
login:setText("sent")
assert(held:getText() == "sent", "held:getText() == 'sent'")
assert(rawequal(login.__CCControlButton__, button), "one button value while it is held")
assert(rawequal(tolua.cast(login, "CCControlButton"), button), "a cast answers the same value")
assert(rawequal(tolua.cast(button, "CCEditBox"), login), "the button casts back to the box")
assert(tolua.type(tolua.cast(button, "CCNode")) == "CCControlButton", "a base of the button's class")
assert(tolua.type(login) == "CCEditBox", tolua.type(login))
local delegate = CCEditBox:create(CCSize(10, 10), background()).__CCIMEDelegate__
assert(tolua.type(delegate) == "CCIMEDelegate", tolua.type(delegate))
-- The box's death empties what showed it.
drainPool()
assert(tolua.isnull(login) and tolua.isnull(button), "freed with its box")

-- create: the size is required, the backgrounds must be nine-slice sprites,
-- and a missing normal background gives nil.
expect_error(function() CCEditBox:create() end,
  "error in function 'create'.\n     argument #2 is '[no object]'; 'const CCSize' expected.\n")
expect_error(function() CCEditBox:create(CCSize(1, 1), 5) end,
  "error in function 'create'.\n     argument #3 is 'number'; 'CCScale9Sprite' expected.\n")
assert(error_text(function() CCEditBox.create(box, CCSize(1, 1)) end):find("argument #1", 1, true), "error_text(function() CCEditBox.create(box, CCSize(1, 1)) end):find('argument #1', 1, true)")
assert(error_text(function() CCEditBox.getText(nil) end):find("'getText'", 1, true), "error_text(function() CCEditBox.getText(nil) end):find(''getText'', 1, true)")
assert(CCEditBox:create(CCSize(100, 40)) == nil, "CCEditBox:create(CCSize(100, 40)) == nil")
assert(CCEditBox:create(CCSize(100, 40), nil) == nil, "CCEditBox:create(CCSize(100, 40), nil) == nil")

-- A kept value of a freed box reads as null.
kept = CCEditBox:create(CCSize(10, 10), background())
kept:touchDownAction()
drainPool()
assert(tolua.isnull(kept), "freed")
assert(not typeText("x"), "no field edits")
