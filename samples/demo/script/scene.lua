-- The demo's home scene: a tiled background, a ball and stars that move,
-- spin and pulse forever, a touch handler that sends the ball where the
-- player taps, and the tour's menu (one screen per part of the engine).
local screen = require("tour.screen")
local tour = require("tour")

local scene = {}

-- The running actions of one sprite: orbit, spin and pulse.
local function animate(sprite, index)
  local spin = CCRotateBy:create(2 + index, 360)
  sprite:runAction(CCRepeatForever:create(spin))
  local grow = CCScaleTo:create(0.6, 1.3)
  local shrink = CCScaleTo:create(0.6, 1.0)
  sprite:runAction(CCRepeatForever:create(CCSequence:createWithTwoActions(grow, shrink)))
end

local function addBackground(layer, size)
  for x = 0, size.width, 64 do
    for y = 0, size.height, 64 do
      local tile = CCSprite:create("tile.png")
      tile:setAnchorPoint(CCPoint(0, 0))
      tile:setPosition(CCPoint(x, y))
      layer:addChild(tile)
    end
  end
end

local function onTouch(layer, ball)
  return function(eventType, x, y)
    if eventType == CCTOUCHBEGAN then
      demo.taps = demo.taps + 1
      demo.log(string.format("touch %d at %.0f, %.0f", demo.taps, x, y))
      ball:stopAllActions()
      ball:runAction(CCMoveTo:create(0.4, CCPoint(x, y)))
      return true
    end
  end
end

-- The home scene, made anew each time the player comes back to it.
function scene.create()
  local size = CCDirector:sharedDirector():getWinSize()
  local root = CCScene:create()
  local layer = CCLayer:create()
  root:addChild(layer)

  addBackground(layer, size)
  local view = screen.visible()
  for i = 1, 5 do
    local star = CCSprite:create("star.png")
    star:setPosition(CCPoint(view.left + (view.width - tour.MENU_WIDTH) * i / 6, size.height * 0.75))
    layer:addChild(star)
    animate(star, i)
  end
  local ball = CCSprite:create("ball.png")
  ball:setPosition(CCPoint(size.width / 2, size.height / 3))
  layer:addChild(ball)

  layer:registerScriptTouchHandler(onTouch(layer, ball))
  layer:setTouchEnabled(true)
  tour.addMenu(layer, size, scene.create)
  return root
end

function scene.run()
  CCDirector:sharedDirector():runWithScene(scene.create())
  demo.log("scene running")
end

return scene
