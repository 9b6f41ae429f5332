-- Labels: the system font (accents and CJK from the fall-back fonts), a
-- bitmap font drawn at build time and a character-map label that counts.
local screen = require("tour.screen")

return {
  name = "labels",
  item = "Labels",
  title = "Labels",
  colour = {40, 30, 70},
  transition = "CCTransitionFade",
  build = function(layer)
    local system = screen.label("Crème brûlée, señor! 你好，世界", 44, 512, 560)
    layer:addChild(system)

    local bitmap = CCLabelBMFont:create("BITMAP FONT: 2026!", "font.fnt")
    bitmap:setPosition(CCPoint(512, 420))
    bitmap:setScale(2)
    layer:addChild(bitmap)

    local counter = CCLabelAtlas:create("0", "digits.png", 16, 24, string.byte("0"))
    counter:setAnchorPoint(CCPoint(0.5, 0.5))
    counter:setPosition(CCPoint(512, 280))
    counter:setScale(2)
    layer:addChild(counter)
    local frames = 0
    counter:scheduleUpdateWithPriorityLua(function()
      frames = frames + 1
      counter:setString(tostring(frames))
    end, 0)

    local function size(node)
      local s = node:getContentSize()
      return string.format("%dx%d", s.width, s.height)
    end
    demo.log("labels: system " .. size(system) .. ", bitmap " .. size(bitmap) .. ", char map " .. size(counter))
  end,
}
