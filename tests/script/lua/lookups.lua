-- What a script finds on an object (its fields, its class chain's methods and
-- variables) when it changes the class tables between calls, and which
-- overload a call picks.

local function position(node)
  local x, y = node:getPosition()
  return x .. "," .. y
end

test("a method added to a class after a first call is found", function()
  local s = CCSprite:create()
  s:setPosition(1, 2)
  expect_eq(s.lookupProbe, nil, "missing before")
  CCSprite.lookupProbe = function(self) return "added", self end
  local ok, result, self = pcall(function() return s:lookupProbe() end)
  CCSprite.lookupProbe = nil
  expect_eq(ok, true, "call of the added method: " .. tostring(result))
  expect_eq(result, "added", "the added method")
  expect_eq(self, s, "its receiver")
  expect_eq(s.lookupProbe, nil, "missing once removed")
end)

test("an inherited method replaced after a call is seen, and its removal falls back", function()
  local s = CCSprite:create()
  s:setPosition(3, 4)
  local original = CCNode.setPosition
  CCNode.setPosition = function(self, x, y) original(self, x * 2, y * 2) end
  s:setPosition(3, 4)
  CCNode.setPosition = original
  expect_eq(position(s), "6,8", "the replacement on CCNode ran")
  s:setPosition(3, 4)
  expect_eq(position(s), "3,4", "the original again")

  -- A method of the sprite's own class hides CCNode's; removing it falls back.
  CCSprite.setPosition = function(self, x, y) original(self, -x, -y) end
  s:setPosition(1, 1)
  expect_eq(position(s), "-1,-1", "CCSprite's own")
  CCSprite.setPosition = nil
  s:setPosition(1, 1)
  expect_eq(position(s), "1,1", "CCNode's once CCSprite's is removed")

  -- Removed from the class that holds it, then put back.
  local getTag = CCNode.getTag
  CCNode.getTag = nil
  local missing = s.getTag
  CCNode.getTag = getTag
  expect_eq(missing, nil, "a removed method is gone")
  expect_eq(s.getTag, getTag, "a method put back is found")
end)

test("a name added to the root class is found after it was missing", function()
  local s = CCSprite:create()
  expect_eq(s.rootProbe, nil, "missing before")
  CCObject.rootProbe = 7
  local found = s.rootProbe
  CCObject.rootProbe = nil
  expect_eq(found, 7, "found on the root class")
end)

test("fields stored on an object shadow class methods", function()
  local s = CCSprite:create()
  s:setPosition(1, 2)
  s.setPosition = function(self, x, y) self.moved = x + y end
  s:setPosition(1, 2)
  expect_eq(s.moved, 3, "the object's own function ran")
  expect_eq(position(s), "1,2", "the class method did not")
  s.setPosition = nil
  s:setPosition(5, 6)
  expect_eq(position(s), "5,6", "the class method once the field is cleared")
  local other = CCSprite:create()
  expect_eq(other.moved, nil, "fields stay on their object")
end)

test("a peer with a metatable inherits methods from script and from the class", function()
  local Mover = {}
  Mover.__index = Mover
  function Mover:setPosition(x, y)
    CCNode.setPosition(self, x + 100, y)
  end
  function Mover:describe() return "mover " .. self:getTag() end
  local s = CCSprite:create()
  s:setPosition(1, 1)
  tolua.setpeer(s, setmetatable({}, Mover))
  s:setTag(9)
  s:setPosition(1, 2)
  expect_eq(position(s), "101,2", "the script class's method")
  expect_eq(s:describe(), "mover 9", "a script method calling a class method")
  expect_eq(getmetatable(tolua.getpeer(s)), Mover, "the peer kept")
end)

test("variables, casts and dead objects behave as without the cache", function()
  local p = CCPoint(1, 2)
  expect_eq(p.x + p.y, 3, "variables read")
  p.x = 5
  expect_eq(p.x, 5, "a variable written then read")
  local node = CCNode:create()
  local s = CCSprite:create()
  node:addChild(s)
  local child = node:getChildren():objectAtIndex(0)
  local asSprite = tolua.cast(child, "CCSprite")
  expect_eq(asSprite.setFlipX, CCSprite.setFlipX, "a cast value finds its class's methods")
  expect_eq(tolua.isnull(asSprite), false, "alive")
  node:removeAllChildrenWithCleanup(true)
  expect_eq(asSprite:retainCount(), 2, "the pool's alone: from its create, and taken off to the end of the frame")
end)

-- Each call's result, or its error text: the later overload is tried first
-- and the first one reports when none takes the arguments.
test("overload picks", function()
  local s = CCSprite:create()
  local cases = {
    {function() s:setPosition(3, 4) return position(s) end, "3,4"},
    {function() s:setPosition(CCPoint(5, 6)) return position(s) end, "5,6"},
    {function() s:setPosition("7", "8") return position(s) end, "7,8"},
    {function() s:setPosition(1) end,
     "error in function 'setPosition'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
    {function() s:setPosition(CCPoint(1, 2), 3) end,
     "error in function 'setPosition'.\n     argument #2 is 'CCPoint'; 'number' expected.\n"},
    {function() s:setPosition(nil) end,
     "error in function 'setPosition'.\n     argument #2 is 'nil'; 'number' expected.\n"},
    {function() s:setPosition(1, 2, 3) end,
     "error in function 'setPosition'.\n     argument #4 is 'number'; '[no object]' expected.\n"},
    {function() CCNode.setPosition(CCPoint(1, 2), 1, 2) end,
     "error in function 'setPosition'.\n     argument #1 is 'CCPoint'; 'CCNode' expected.\n"},
    {function()
      local byText, byNumber = CCDictionary:create(), CCDictionary:create()
      byText:setObject(s, "12")
      byNumber:setObject(s, 12)
      return tostring(byText:objectForKey("12") == s) .. " " .. tostring(byNumber:objectForKey(12) == s)
    end, "true true"},
    {function() CCDictionary:create():objectForKey({}) end,
     "error in function 'objectForKey'.\n     argument #2 is 'table'; 'string' expected.\n"},
    {function()
      local parent = CCNode:create()
      local a, b, c = CCNode:create(), CCNode:create(), CCNode:create()
      parent:addChild(a)
      parent:addChild(b, "5")
      parent:addChild(c, 6, 42)
      return a:getZOrder() .. " " .. b:getZOrder() .. " " .. c:getZOrder() .. " " .. c:getTag()
    end, "0 5 6 42"},
    {function() CCNode:create():addChild(nil, 3) end,
     "error in function 'addChild'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCNode:create():addChild(CCNode:create(), 3, "x") end,
     "error in function 'addChild'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
    {function()
      local origin, point = CCPoint(), CCPoint("1", 2)
      return origin.x .. "," .. origin.y .. " " .. point.x .. "," .. point.y
    end, "0,0 1,2"},
    {function() CCPoint(1) end, "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
    {function() return CCScaleTo:create("1", "2"):getDuration() end, 1},
    {function() CCScaleTo:create(1) end,
     "error in function 'create'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
    {function() return CCLayerColor:create(ccc4(1, 2, 3, 4), 10, 20):getContentSize().width end, 10},
    {function() CCLayerColor:create(ccc4(1, 2, 3, 4), "x") end,
     "error in function 'create'.\n     argument #3 is 'string'; 'number' expected.\n"},
    {function() CCSprite:create(nil) end, "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCSprite:create(1, 2, 3) end,
     "error in function 'create'.\n     argument #3 is 'number'; 'CCRect' expected.\n"},
  }
  for i, case in ipairs(cases) do
    local ok, result = pcall(case[1])
    if not ok then result = error_text(error, result, 0) end
    expect_eq(result, case[2], "case " .. i)
  end
end)
