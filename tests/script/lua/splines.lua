-- Control-point arrays: points copied in and out, indexes from 0.

local function points_of(array)
  local out = {}
  for i = 0, array:count() - 1 do
    local p = array:getControlPointAtIndex(i)
    out[#out + 1] = p.x .. "," .. p.y
  end
  return table.concat(out, " ")
end

test("points go in by copy and come out by copy", function()
  local a = CCPointArray:create(8)
  expect_eq(a:count(), 0, "a new array is empty whatever the capacity")
  local p = ccp(1, 2)
  a:addControlPoint(p)
  p.x = 99
  a:addControlPoint(ccp(5, 6))
  a:insertControlPoint(ccp(3, 4), 1)
  expect_eq(points_of(a), "1,2 3,4 5,6", "added and inserted")
  a:replaceControlPoint(ccp(7, 8), 0)
  local got = a:getControlPointAtIndex(0)
  got.x = -1
  expect_eq(points_of(a), "7,8 3,4 5,6", "replaced; a fetched point is the script's own")
  local last = a:getControlPointAtIndex(10)
  expect_eq(last.x .. "," .. last.y, "5,6", "past the end gives the last point")
  a:removeControlPointAtIndex(1)
  expect_eq(points_of(a), "7,8 5,6", "removed")
end)

test("reverse makes a new array, reverseInline turns this one", function()
  local a = CCPointArray:create(0)
  for i = 1, 3 do a:addControlPoint(ccp(i, 0)) end
  local r = a:reverse()
  expect_eq(points_of(r), "3,0 2,0 1,0", "reversed copy")
  expect_eq(points_of(a), "1,0 2,0 3,0", "original order kept")
  a:reverseInline()
  expect_eq(points_of(a), "3,0 2,0 1,0", "reversed in place")
  expect_eq(a:initWithCapacity(4), true, "initWithCapacity")
  expect_eq(a:count(), 0, "initWithCapacity empties the array")
end)

test("indexes outside the array raise script errors and change nothing", function()
  local a = CCPointArray:create(0)
  local refused = "precondition failed in function '%s'"
  local cases = {
    {"getControlPointAtIndex", function() a:getControlPointAtIndex(0) end},
    {"replaceControlPoint", function() a:replaceControlPoint(ccp(3, 3), 1) end},
    {"removeControlPointAtIndex", function() a:removeControlPointAtIndex(1) end},
    {"insertControlPoint", function() a:insertControlPoint(ccp(2, 2), 2) end},
    {"replaceControlPoint", function() a:replaceControlPoint(ccp(3, 3), 2 ^ 32) end},
  }
  expect_error(cases[1][2], string.format(refused, "getControlPointAtIndex"), "empty array")
  a:addControlPoint(ccp(1, 1))
  for i = 2, #cases do
    expect_error(cases[i][2], string.format(refused, cases[i][1]), "case " .. i)
  end
  a:insertControlPoint(ccp(2, 2), 1)
  a:replaceControlPoint(ccp(3, 3), 1)
  expect_eq(points_of(a), "1,1 3,3", "at the end and inside the limits")
  a:removeControlPointAtIndex(0)
  expect_eq(points_of(a), "3,3", "removed inside the limits")
end)

test("the point list can only be read", function()
  local a = CCPointArray:create(0)
  local list = a:getControlPoints()
  expect_eq(tolua.type(list), "const std::vector<CCPoint*>", "pushed as a constant list")
  expect_error(function() a:setControlPoints(list) end,
    "error in function 'setControlPoints'.\n     argument #2 is 'const std::vector<CCPoint*>'; " ..
    "'std::vector<CCPoint*>' expected.\n")
  expect_error(function() a:setControlPoints(nil) end,
    "error in function 'setControlPoints'.\n     argument #2 is 'nil'; 'value' expected.\n")
end)

test("argument errors", function()
  local a = CCPointArray:create(0)
  local cases = {
    {function() a:addControlPoint(nil) end,
     "error in function 'addControlPoint'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() a:insertControlPoint(nil, 0) end,
     "error in function 'insertControlPoint'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCPointArray.count(nil) end,
     "invalid 'self' in function 'count'"},
    {function() CCNode:create():addChild(CCPointArray:create(0)) end,
     "error in function 'addChild'.\n     argument #2 is 'CCPointArray'; 'CCNode' expected.\n"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
end)
