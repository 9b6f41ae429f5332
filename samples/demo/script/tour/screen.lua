-- What every tour screen shares: a scene with a background of the screen's
-- own colour, a title at the top, and a "Back" item at the bottom right that
-- returns to the ball screen.
local screen = {}

local BACK_TRANSITION = "CCTransitionSlideInR"

-- The part of the design the window shows, in scene points. A window of
-- another shape than the design's shows the design scaled to fill it and
-- cuts what overflows (at 16:9, 96 points at the top and at the bottom),
-- so what sits at an edge of the screen is placed from this.
function screen.visible()
  local director = CCDirector:sharedDirector()
  local origin = director:getVisibleOrigin()
  local size = director:getVisibleSize()
  return {
    left = origin.x,
    bottom = origin.y,
    right = origin.x + size.width,
    top = origin.y + size.height,
    width = size.width,
    height = size.height,
  }
end

-- A transition of the named class into `scene`, half a second long.
function screen.transition(name, scene)
  return _G[name]:create(0.5, scene)
end

-- A label in the system font.
function screen.label(text, size, x, y)
  local label = CCLabelTTF:create(text, "Helvetica", size)
  label:setPosition(CCPoint(x, y))
  return label
end

-- A menu of system-font items; each entry is {text, x, y, handler}. The menu
-- sits at the origin so the items' positions are scene positions.
function screen.menu(entries)
  local menu = CCMenu:create()
  menu:setPosition(CCPoint(0, 0))
  for _, entry in ipairs(entries) do
    local item = CCMenuItemFont:create(entry[1])
    item:setPosition(CCPoint(entry[2], entry[3]))
    item:registerScriptTapHandler(entry[4])
    menu:addChild(item)
  end
  return menu
end

-- Builds the screen described by `entry` (name, menu item, title, colour,
-- transition, build, leave) and shows it through the entry's transition. `home` makes
-- the ball screen again for the way back.
function screen.open(entry, home)
  local scene = CCScene:create()
  local c = entry.colour
  local layer = CCLayerColor:create(ccc4(c[1], c[2], c[3], 255))
  scene:addChild(layer)
  local view = screen.visible()
  layer:addChild(screen.label(entry.title, 40, view.left + view.width / 2, view.top - 48))
  layer:addChild(screen.menu({{"Back", view.right - 84, view.bottom + 40, function()
    if entry.leave then entry.leave() end
    CCDirector:sharedDirector():replaceScene(screen.transition(BACK_TRANSITION, home()))
  end}}))
  entry.build(layer)
  CCDirector:sharedDirector():replaceScene(screen.transition(entry.transition, scene))
  demo.log("screen " .. entry.name .. " opened")
end

return screen
