-- The tour: a menu on the home scene that opens one screen per part of the
-- engine, each through a scene transition of its own.
local screen = require("tour.screen")

local tour = {
  -- The menu's strip: this wide at the right of what the window shows.
  MENU_WIDTH = 244,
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

-- The first item's centre lies this far below the top of what the window
-- shows, and the last at least BOTTOM above its bottom; the items are STEP
-- apart, closer where the window shows less height than that needs.
tour.ITEM_TOP = 88
tour.ITEM_BOTTOM = 40
tour.ITEM_STEP = 60

-- Adds the menu to the home layer; `home` makes the home scene again.
function tour.addMenu(layer, size, home)
  local view = screen.visible()
  local left = view.right - tour.MENU_WIDTH
  local strip = CCLayerColor:create(ccc4(0, 0, 0, 160), tour.MENU_WIDTH, size.height)
  strip:setPosition(CCPoint(left, 0))
  layer:addChild(strip)
  local x = left + tour.MENU_WIDTH / 2
  local top = view.top - tour.ITEM_TOP
  local step = math.min(tour.ITEM_STEP, (top - view.bottom - tour.ITEM_BOTTOM) / (#tour.screens - 1))
  local entries = {}
  for i, entry in ipairs(tour.screens) do
    entries[i] = {entry.item, x, top - (i - 1) * step, function()
      screen.open(entry, home)
    end}
  end
  layer:addChild(screen.menu(entries))
end

return tour
