-- The demo's scene: a tiled background, a ball and stars that move, spin
-- and pulse forever, and a touch handler that sends the ball where the
-- player taps.
local scene = {}

-- Whether every class named has its create function bound.
local function hasBindings(...)
  for _, name in ipairs({...}) do
    local class = _G[name]
    if type(class) ~= "table" or class.create == nil then
      return false
    end
  end
  return true
end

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
    if eventType == "began" then
      demo.taps = demo.taps + 1
      demo.log(string.format("touch %d at %.0f, %.0f", demo.taps, x, y))
      ball:stopAllActions()
      ball:runAction(CCMoveTo:create(0.4, CCPoint(x, y)))
      return true
    end
  end
end

function scene.run()
  local director = CCDirector:sharedDirector()
  local size = director:getWinSize()
  local root = CCScene:create()
  local layer = CCLayer:create()
  root:addChild(layer)

  addBackground(layer, size)
  for i = 1, 5 do
    local star = CCSprite:create("star.png")
    star:setPosition(CCPoint(size.width * i / 6, size.height * 0.75))
    layer:addChild(star)
    animate(star, i)
  end
  local ball = CCSprite:create("ball.png")
  ball:setPosition(CCPoint(size.width / 2, size.height / 3))
  layer:addChild(ball)

  layer:registerScriptTouchHandler(onTouch(layer, ball))
  layer:setTouchEnabled(true)
  director:runWithScene(root)
  demo.log("scene running")
end

if not (CCDirector.sharedDirector and hasBindings("CCScene", "CCLayer", "CCSprite", "CCRotateBy", "CCScaleTo",
    "CCSequence", "CCRepeatForever", "CCMoveTo")) then
  -- The engine in this build binds no scene classes yet.
  function scene.run()
    demo.log("no scene bindings in this build: nothing to show")
  end
end

return scene
