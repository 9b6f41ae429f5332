-- Menus: items of text, of a picture and of a bitmap-font label, and a
-- toggle that steps through its states on each tap.
local screen = require("tour.screen")

return {
  name = "menus",
  item = "Menus",
  title = "Menus and toggles",
  colour = {20, 60, 40},
  transition = "CCTransitionSlideInL",
  build = function(layer)
    local status = screen.label("Tap an item", 28, 512, 160)
    layer:addChild(status)
    local function show(text)
      status:setString(text)
      demo.log("menus: " .. text)
    end

    local menu = screen.menu({{"Play", 512, 560, function() show("play tapped") end}})

    local toggle = CCMenuItemToggle:create(CCMenuItemFont:create("Music: on"))
    toggle:addSubItem(CCMenuItemFont:create("Music: off"))
    toggle:addSubItem(CCMenuItemFont:create("Music: quiet"))
    toggle:setPosition(CCPoint(512, 460))
    toggle:registerScriptTapHandler(function()
      show("toggle state " .. toggle:getSelectedIndex())
    end)
    menu:addChild(toggle)

    local picture = CCMenuItemImage:create("star.png", "ball.png")
    picture:setPosition(CCPoint(512, 360))
    picture:registerScriptTapHandler(function() show("star tapped") end)
    menu:addChild(picture)

    local lettering = CCMenuItemLabel:create(CCLabelBMFont:create("BITMAP ITEM", "font.fnt"))
    lettering:setPosition(CCPoint(512, 270))
    lettering:registerScriptTapHandler(function() show("bitmap item tapped") end)
    menu:addChild(lettering)
    layer:addChild(menu)
  end,
}
