-- The tour: a menu on the home scene that opens one screen per part of the
-- engine, each through a scene transition of its own.
local screen = require("tour.screen")

local tour = {
  -- The menu's strip takes the right of the screen from here.
  MENU_LEFT = 780,
}

-- In menu order, top first.
tour.screens = {
  require("tour.labels"),
  require("tour.menus"),
  require("tour.particles"),
  require("tour.tilemap"),
  require("tour.armature"),
  require("tour.controls"),
  require("tour.progress"),
  require("tour.grid"),
  require("tour.sound"),
}

-- The first item's centre and the step down to the next, in scene points.
tour.FIRST_ITEM_Y = 680
tour.ITEM_STEP = 60

-- Adds the menu to the home layer; `home` makes the home scene again.
function tour.addMenu(layer, size, home)
  local strip = CCLayerColor:create(ccc4(0, 0, 0, 160), size.width - tour.MENU_LEFT, size.height)
  strip:setPosition(CCPoint(tour.MENU_LEFT, 0))
  layer:addChild(strip)
  local x = (tour.MENU_LEFT + size.width) / 2
  local entries = {}
  for i, entry in ipairs(tour.screens) do
    entries[i] = {entry.item, x, tour.FIRST_ITEM_Y - (i - 1) * tour.ITEM_STEP, function()
      screen.open(entry, home)
    end}
  end
  layer:addChild(screen.menu(entries))
end

return tour
