-- Render passes a script leaves open or ends out of order, with a view of
-- 256 x 256 points: the window is the target again once the last open
-- pass goes.

local function colour_at(x, y)
  local r, g, b = read_pixel(x, y)
  return string.format("%d,%d,%d", r, g, b)
end

-- The colour the render texture shows at its middle, drawn alone.
local function texel_of(target)
  clear_screen()
  target:setPosition(100, 100)
  target:visit()
  return colour_at(100, 100)
end

test("an icon's pass left open by an error inside a card's pass leaves later frames on the window", function()
  local cases = {
    {"an error inside the inner pass", function(a, b)
      a:beginWithClear(1, 1, 1, 1)
      pcall(function()
        b:beginWithClear(0, 0, 1, 1)
        error("icon missing")
      end)
      a:endToLua()
    end},
    {"a helper returning early", function(a, b)
      local function icon()
        b:beginWithClear(0, 0, 1, 1)
        if a then return end
        b:endToLua()
      end
      a:beginWithClear(1, 1, 1, 1)
      icon()
      a:endToLua()
    end},
    {"ended in the order begun", function(a, b)
      a:beginWithClear(1, 1, 1, 1)
      b:beginWithClear(0, 0, 1, 1)
      a:endToLua()
      b:endToLua()
    end},
  }
  local scheduler = CCDirector:sharedDirector():getScheduler()
  for _, case in ipairs(cases) do
    local scene = new_scene()
    local background = CCLayerColor:create(ccc4(0, 0, 255, 255))
    scene:addChild(background)
    show_scene(scene)
    local a, b = CCRenderTexture:create(64, 64), CCRenderTexture:create(32, 32)
    a:retain()
    b:retain()
    local frame = 0
    local id = scheduler:scheduleScriptFunc(function()
      frame = frame + 1
      if frame == 2 then case[2](a, b) end
      if frame == 4 then background:setColor(ccc3(255, 0, 255)) end
    end, 0, false)
    for _ = 1, 8 do draw_frame() end
    scheduler:unscheduleScriptEntry(id)
    expect_eq(colour_at(200, 200), "255,0,255", case[1] .. ": the window shows the later frames")
    expect_eq(texel_of(a), "255,255,255", case[1] .. ": the card keeps its white")
    expect_eq(texel_of(b), "0,0,255", case[1] .. ": the icon keeps its blue")
    a:release()
    b:release()
  end
end)
