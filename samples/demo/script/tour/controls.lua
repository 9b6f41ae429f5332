-- Controls: a nine-slice panel stretched from a 48-pixel picture, a button,
-- a scroll view of rows and an edit box.
local screen = require("tour.screen")

-- The panel picture keeps its 16-pixel corners whole.
local function panel(width, height)
  local sprite = CCScale9Sprite:create("panel.png", CCRect(0, 0, 48, 48), CCRect(16, 16, 16, 16))
  sprite:setPreferredSize(CCSize(width, height))
  return sprite
end

return {
  name = "controls",
  item = "Controls",
  title = "Controls",
  colour = {30, 50, 70},
  transition = "CCTransitionCrossFade",
  build = function(layer)
    local stretched = panel(320, 200)
    stretched:setPosition(CCPoint(220, 520))
    layer:addChild(stretched)

    local button = CCControlButton:create(screen.label("Press me", 32, 0, 0), panel(220, 70))
    button:setPreferredSize(CCSize(220, 70))
    button:setPosition(CCPoint(220, 300))
    layer:addChild(button)

    local rows = CCLayer:create()
    for i = 1, 12 do
      rows:addChild(screen.label("Row " .. i, 28, 140, 600 - i * 48))
    end
    local scroll = CCScrollView:create(CCSize(280, 300), rows)
    scroll:setDirection(kCCScrollViewDirectionVertical)
    scroll:setContentSize(CCSize(280, 600))
    scroll:setPosition(CCPoint(560, 300))
    scroll:setContentOffset(CCPoint(0, -150))
    layer:addChild(scroll)

    -- Placed by its bottom left corner; its text field covers the box
    -- whatever the anchor point.
    local edit = CCEditBox:create(CCSize(400, 60), panel(400, 60))
    edit:setAnchorPoint(CCPoint(0, 0))
    edit:setPlaceHolder("Your name")
    edit:setText("Player One")
    edit:setPosition(CCPoint(520, 150))
    layer:addChild(edit)
    demo.log("controls: button, nine-slice panel, scroll view and edit box \"" .. edit:getText() .. "\"")
  end,
}
