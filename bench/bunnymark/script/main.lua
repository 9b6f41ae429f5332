-- The second entry script: N bunnies in sprite batch nodes, all moved
-- every frame by one Lua update with the classic bouncing motion on a fixed
-- 1/60 s step.
local count = bunnymark.count
local scale = bunnymark.scale

local dt = 1 / 60
local gravity = 300
local right = 1000
local floor = 700

local random = math.random
math.randomseed(20261212)

-- One array per quantity: the update walks them in step.
local sprites, xs, ys, vxs, vys = {}, {}, {}, {}, {}

-- A batch node draws at most 16,384 quads (16-bit indices): above that the
-- bunnies fill one batch node after another.
local perBatch = 16384

local director = CCDirector:sharedDirector()
local scene = CCScene:create()
local batch, texture

for i = 1, count do
  if (i - 1) % perBatch == 0 then
    batch = CCSpriteBatchNode:create("bunny.png", math.min(perBatch, count - i + 1))
    scene:addChild(batch)
    texture = batch:getTexture()
  end
  local x, y = random() * right, random() * floor
  local sprite = CCSprite:createWithTexture(texture)
  sprite:setScale(scale)
  sprite:setPosition(x, y)
  batch:addChild(sprite)
  sprites[i], xs[i], ys[i] = sprite, x, y
  vxs[i], vys[i] = random() * 200 - 100, random() * 200 - 100
end

scene:scheduleUpdateWithPriorityLua(function()
  for i = 1, count do
    local x, y = xs[i], ys[i]
    local vx, vy = vxs[i], vys[i] + gravity * dt
    x = x + vx * dt
    y = y + vy * dt
    if x < 0 or x > right then
      vx = -vx
      vxs[i] = vx
    end
    if y > floor then
      y = floor
      vy = -0.85 * vy
    end
    xs[i], ys[i], vys[i] = x, y, vy
    sprites[i]:setPosition(x, y)
  end
end, 0)

director:runWithScene(scene)
