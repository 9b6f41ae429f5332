-- A page set aside without cleanup and no retain() is kept by its own work.
-- Given new work before it comes back (its update replaced or stopped, its
-- actions restarted, a list scrolled again) from a tap, a node event, a
-- per-frame function or a script timer, it lives on to be added back,
-- though the call let go of what kept it.

local function scene() return CCDirector:sharedDirector():getRunningScene() end

-- One frame and the frame's end, where what only the pool held goes.
local function tick(seconds)
  frame(seconds or 1 / 60)
  drainPool()
end

-- The list was set aside scrolling down; the call scrolls it across from
-- where it rests, and the new scroll replaces the downward one: once it has
-- ended (0.55 s at most, 40 frames here) the list rests exactly there.
local function scrollAcross(list, scroll)
  local _, y = list:getContentOffset()
  list.across = y
  scroll(ccp(-50, y))
end

local function expectScrolledAcross(list)
  for _ = 1, 40 do tick() end
  local x, y = list:getContentOffset()
  expect_eq(x, -50, "the new scroll's end across")
  expect_eq(y, list.across, "the new scroll's end down")
end

-- The calls given to the set-aside page, each with the work that kept it
-- and what shows the call took effect once the page is back.
local works = {
  {name = "a new update",
   keep = function(page) page:scheduleUpdateWithPriorityLua(function() page.old = page.old + 1 end, 0) end,
   call = function(page) page:scheduleUpdateWithPriorityLua(function() page.new = page.new + 1 end, 0) end,
   check = function(page)
     -- Five frames of two steps each since it came back.
     expect_eq(page.new >= 10, true, "the new update ticks: " .. page.new)
     expect_eq(page.old, page.oldAside, "the old update's ticks")
   end},
  {name = "the update stopped",
   keep = function(page) page:scheduleUpdateWithPriorityLua(function() page.old = page.old + 1 end, 0) end,
   call = function(page) page:unscheduleUpdate() end,
   check = function(page) expect_eq(page.old, page.oldAside, "no tick since it stopped") end},
  {name = "all actions stopped, then one run",
   keep = function(page) page:runAction(CCRepeatForever:create(CCRotateBy:create(1, 90))) end,
   call = function(page)
     page:stopAllActions()
     page:runAction(CCMoveBy:create(1, ccp(60, 0)))
   end,
   check = function(page)
     expect_eq(page:numberOfRunningActions(), 1, "the new action alone")
     expect_eq(page:getPositionX() > 0, true, "it moves")
   end},
  {name = "a scroll in a duration", list = true,
   call = function(list)
     scrollAcross(list, function(offset) list:setContentOffsetInDuration(offset, 0.4) end)
   end,
   check = expectScrolledAcross},
  {name = "an animated offset", list = true,
   call = function(list)
     scrollAcross(list, function(offset) list:setContentOffset(offset, true) end)
   end,
   check = expectScrolledAcross},
}

-- The ways a game's code runs: a tap, a node's "enter" event, another
-- node's update, a script timer and another node's action's call-back (these
-- three inside the scheduler's step). Each runs `call` once.
local senders = {
  tap = function(call)
    local input = CCLayer:create()
    input:registerScriptTouchHandler(function(phase)
      if phase == CCTOUCHBEGAN then call() end
      return true
    end, false, -200, true)
    input:setTouchEnabled(true)
    scene():addChild(input)
    touch("began", 10, 10)
    touch("ended", 10, 10)
    input:removeFromParentAndCleanup(true)
  end,
  ["node event"] = function(call)
    local trigger = CCNode:create()
    trigger:registerScriptHandler(function(event)
      if event.name == "enter" then call() end
    end)
    scene():addChild(trigger)
    trigger:removeFromParentAndCleanup(true)
  end,
  update = function(call)
    local driver = CCNode:create()
    driver:scheduleUpdateWithPriorityLua(function()
      driver:unscheduleUpdate()
      call()
    end, 0)
    scene():addChild(driver)
    tick()
    driver:removeFromParentAndCleanup(true)
  end,
  timer = function(call)
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
      scheduler:unscheduleScriptEntry(entry)
      call()
    end, 0, false)
    tick()
  end,
  ["call-back"] = function(call)
    local driver = CCNode:create()
    scene():addChild(driver)
    driver:runAction(CCCallFunc:create(call))
    tick()
    driver:removeFromParentAndCleanup(true)
  end,
}

local function makePage(work)
  if work.list then
    local list = CCScrollView:create(CCSize(100, 100))
    list:setContentSize(CCSize(400, 400))
    -- Mid-scroll: the animation is all that keeps the list once it is aside.
    list:setContentOffsetInDuration(ccp(0, -200), 0.2)
    return list
  end
  local page = CCLayer:create()
  page.old, page.new = 0, 0
  work.keep(page)
  return page
end

for _, senderName in ipairs({"tap", "node event", "update", "timer", "call-back"}) do
  for _, work in ipairs(works) do
    test(senderName .. ": " .. work.name, function()
      local holder = CCNode:create()
      scene():addChild(holder)
      local page = makePage(work)
      holder:addChild(page)
      tick()
      tick()
      page:removeFromParentAndCleanup(false)
      page.oldAside = page.old
      tick()
      expect_eq(tolua.isnull(page), false, "kept by its work while aside")

      local alive
      senders[senderName](function()
        work.call(page)
        alive = not tolua.isnull(page)
        holder:addChild(page)
      end)
      expect_eq(alive, true, "alive after the call")
      tick()
      expect_eq(tolua.isnull(page), false, "alive at the frame's end")
      expect_eq(page:getParent(), holder, "added back")
      for _ = 1, 4 do tick() end
      work.check(page)
      holder:removeFromParentAndCleanup(true)
      tick()
      expect_eq(tolua.isnull(page), true, "gone with its screen")
    end)
  end
end

-- Two tabs, each page with a per-frame function; "Next tab" sets the shown
-- page aside and gives the other a new function before adding it back.
test("two tabs switched by a menu tap", function()
  local holder = CCNode:create()
  scene():addChild(holder)
  local pages, ticks = {}, {0, 0}
  for i = 1, 2 do
    pages[i] = CCLayer:create()
    pages[i]:scheduleUpdateWithPriorityLua(function() ticks[i] = ticks[i] + 1 end, 0)
    holder:addChild(pages[i])
  end
  tick()
  pages[2]:removeFromParentAndCleanup(false)
  local shown = 1
  local item = CCMenuItemFont:create("Next tab")
  item:setPosition(ccp(0, 0))
  item:registerScriptTapHandler(function()
    local other = 3 - shown
    pages[shown]:removeFromParentAndCleanup(false)
    pages[other]:scheduleUpdateWithPriorityLua(function() ticks[other] = ticks[other] + 1 end, 0)
    holder:addChild(pages[other])
    shown = other
  end)
  local menu = CCMenu:createWithItem(item)
  menu:setPosition(ccp(128, 128))
  scene():addChild(menu)
  tick()
  for switch = 1, 10 do
    touch("began", 128, 128)
    touch("ended", 128, 128)
    local before = {ticks[1], ticks[2]}
    tick()
    tick()
    expect_eq(tolua.isnull(pages[1]) or tolua.isnull(pages[2]), false, "switch " .. switch .. ": both pages")
    expect_eq(holder:getChildrenCount(), 1, "switch " .. switch .. ": one page shown")
    expect_eq(pages[shown]:getParent(), holder, "switch " .. switch .. ": the tab's page")
    -- Each frame here steps the scheduler twice (0 s, then the frame).
    expect_eq(ticks[shown] - before[shown], 4, "switch " .. switch .. ": the shown page ticks")
    expect_eq(ticks[3 - shown], before[3 - shown], "switch " .. switch .. ": the page aside rests")
  end
  menu:removeFromParentAndCleanup(true)
  holder:removeFromParentAndCleanup(true)
  pages[3 - shown]:cleanup()
  tick()
  expect_eq(tolua.isnull(pages[1]) or tolua.isnull(pages[2]), true, "gone with their screen")
end)
