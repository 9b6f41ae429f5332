-- A unit whose death call-back takes it off with cleanup and still starts a
-- fade is held by nothing the fade does: once the game drops it, it goes at
-- the end of that frame, whichever call gave the fade. Added back, the fade
-- keeps it and runs.

local function scene() return CCDirector:sharedDirector():getRunningScene() end

-- One frame and the frame's end, where what only the pool held goes.
local function tick(seconds)
  frame(seconds or 1 / 60)
  drainPool()
end

-- The death of the units of a wave: after 0.1 s the call-back runs.
local function die(unit, callBack)
  unit:runAction(CCSequence:createWithTwoActions(CCDelayTime:create(0.1), CCCallFunc:create(callBack)))
end

test("a wave whose death call-backs fade their units goes with its frame", function()
  local holder = CCNode:create()
  scene():addChild(holder)
  local units = {}
  for i = 1, 20 do
    local u = CCSprite:create()
    holder:addChild(u)
    units[i] = u
    u:runAction(CCSequence:createWithTwoActions(CCDelayTime:create(0.1), CCCallFunc:create(function()
      u:removeFromParentAndCleanup(true)
      u:runAction(CCFadeOut:create(0.2))
    end)))
  end
  -- 0.1 s is seven frames of 1/60 s at most.
  for _ = 1, 7 do tick() end
  expect_eq(holder:getChildrenCount(), 0, "every unit died")
  for i, u in ipairs(units) do
    expect_eq(tolua.isnull(u), true, "unit " .. i .. " goes with its frame")
  end
  holder:removeFromParentAndCleanup(true)
end)

-- The calls that give the dead unit its fade, each made inside the unit's
-- own step or, for comparison, outside it. Each runs `give` once, after the
-- unit was taken off with cleanup.
local senders = {
  {name = "its call-back, runAction", arrange = function(u, give)
    die(u, function()
      u:removeFromParentAndCleanup(true)
      give(function(fade) u:runAction(fade) end)
    end)
  end},
  {name = "its call-back, the action manager", arrange = function(u, give)
    die(u, function()
      u:removeFromParentAndCleanup(true)
      give(function(fade) CCDirector:sharedDirector():getActionManager():addAction(fade, u, false) end)
    end)
  end},
  {name = "its call-back taps a menu item", arrange = function(u, give)
    local item = CCMenuItemFont:create("fade")
    item:registerScriptTapHandler(function() give(function(fade) u:runAction(fade) end) end)
    local menu = CCMenu:createWithItem(item)
    scene():addChild(menu)
    die(u, function()
      u:removeFromParentAndCleanup(true)
      item:activate()
      menu:removeFromParentAndCleanup(true)
    end)
  end},
  {name = "its call-back adds a node whose enter event fades it", arrange = function(u, give)
    die(u, function()
      u:removeFromParentAndCleanup(true)
      local trigger = CCNode:create()
      trigger:registerScriptHandler(function(event)
        if event.name == "enter" then give(function(fade) u:runAction(fade) end) end
      end)
      scene():addChild(trigger)
      trigger:removeFromParentAndCleanup(true)
    end)
  end},
  {name = "its update", arrange = function(u, give)
    u:scheduleUpdateWithPriorityLua(function()
      u:removeFromParentAndCleanup(true)
      u:scheduleUpdateWithPriorityLua(function() end, 0)
      give(function(fade) u:runAction(fade) end)
    end, 0)
  end},
  {name = "a script timer", arrange = function(u, give)
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
      scheduler:unscheduleScriptEntry(entry)
      u:removeFromParentAndCleanup(true)
      give(function(fade) u:runAction(fade) end)
    end, 0.1, false)
  end},
  {name = "another unit's call-back", arrange = function(u, give)
    local other = CCSprite:create()
    scene():addChild(other)
    die(other, function()
      u:removeFromParentAndCleanup(true)
      give(function(fade) u:runAction(fade) end)
      other:removeFromParentAndCleanup(true)
    end)
  end},
}

for _, sender in ipairs(senders) do
  for _, addBack in ipairs({false, true}) do
    test(sender.name .. (addBack and ", added back" or ", dropped"), function()
      local holder = CCNode:create()
      scene():addChild(holder)
      local u = CCSprite:create()
      holder:addChild(u)
      local given, aliveAfter = false, false
      sender.arrange(u, function(run)
        if given then return end
        given = true
        run(CCFadeOut:create(0.2))
        aliveAfter = not tolua.isnull(u) and u:getOpacity() == 255
        if addBack then holder:addChild(u) end
      end)
      for _ = 1, 7 do
        if given then break end
        tick()
      end
      expect_eq(given, true, "the fade was given")
      expect_eq(aliveAfter, true, "alive after the call")
      if not addBack then
        expect_eq(tolua.isnull(u), true, "gone with its frame")
      else
        -- The fade's 0.2 s end within 13 frames.
        for _ = 1, 13 do tick() end
        expect_eq(tolua.isnull(u), false, "kept by the holder")
        expect_eq(u:getParent(), holder, "added back")
        expect_eq(u:getOpacity(), 0, "its fade ran")
        holder:removeFromParentAndCleanup(true)
        tick()
        expect_eq(tolua.isnull(u), true, "gone with its screen")
      end
      if not tolua.isnull(holder) then holder:removeFromParentAndCleanup(true) end
    end)
  end
end
