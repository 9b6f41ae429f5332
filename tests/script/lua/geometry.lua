-- Points, sizes and rectangles: constructors, fields, comparisons, rectangle
-- queries, the makers and the point functions.

local function expect_point(p, x, y, what)
  expect_eq(tolua.type(p), "CCPoint", what .. " type")
  expect_eq(p.x, x, what .. " x")
  expect_eq(p.y, y, what .. " y")
end

local F01 = 0.10000000149011612  -- 0.1 narrowed to single precision

test("constructors, fields and views", function()
  expect_point(CCPoint(), 0, 0, "call without arguments")
  expect_point(CCPoint:new_local(3, 4), 3, 4, "new_local")
  local s = CCSize(5, 6)
  expect_eq(s.width + s.height, 11, "size fields")
  local p = CCPoint()
  p.x = 0.1
  expect_eq(p.x, F01, "fields hold floats")

  local r = CCRect(1, 2, 3, 4)
  local origin = r.origin
  origin.x = 5
  expect_eq(r.origin.x, 5, "the origin getter is a view")
  r.size = CCSize(7, 8)
  expect_eq(r.size.height, 8, "assigning a size copies it")

  local cases = {
    {function() CCPoint(1) end, "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
    {function() CCSize:new_local("a", 1) end, "error in function 'new'.\n     argument #2 is 'string'; '[no object]' expected.\n"},
    {function() r.origin = nil end, "invalid type in variable assignment.\n     value is 'nil'; 'value' expected.\n"},
    {function() p.x = "a" end, "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n"},
    {function() return CCRect.origin end, "invalid 'self' in accessing variable 'origin'"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
end)

test("comparisons and rectangle queries", function()
  expect_eq(CCPoint(1, 2):equals(CCPoint(1, 2)), true, "equal points")
  expect_eq(CCPoint(1, 2):equals(CCPoint(1, 2.5)), false, "different points")
  expect_eq(CCSize(1, 2):equals(CCSize(1, 2)), true, "equal sizes")
  local r = CCRect(10, 20, 30, 40)
  local queries = {
    {"getMinX", 10}, {"getMidX", 25}, {"getMaxX", 40},
    {"getMinY", 20}, {"getMidY", 40}, {"getMaxY", 60},
  }
  for _, q in ipairs(queries) do expect_eq(r[q[1]](r), q[2], q[1]) end
  expect_eq(r:equals(CCRect(10, 20, 30, 40)), true, "equal rectangles")
  local contains = {
    {40, 60, true}, {10, 20, true}, {40.01, 30, false}, {25, 19.99, false},
  }
  for _, c in ipairs(contains) do
    expect_eq(r:containsPoint(CCPoint(c[1], c[2])), c[3], "contains " .. c[1] .. "," .. c[2])
  end
  expect_eq(r:intersectsRect(CCRect(40, 60, 5, 5)), true, "touching corners intersect")
  expect_eq(r:intersectsRect(CCRect(41, 0, 5, 5)), false, "apart")
  expect_error(function() r:equals(nil) end, "error in function 'equals'.\n     argument #2 is 'nil'; 'value' expected.\n")
  expect_error(function() CCPoint.equals(CCSize(), CCPoint()) end,
    "error in function 'equals'.\n     argument #1 is 'CCSize'; 'const CCPoint' expected.\n")
end)

test("makers", function()
  expect_point(ccp(1, 2), 1, 2, "ccp")
  expect_point(CCPointMake(0.1, -3), F01, -3, "CCPointMake")
  local s = CCSizeMake(4, 5)
  expect_eq(s.width * 10 + s.height, 45, "CCSizeMake")
  local r = CCRectMake(1, 2, 3, 4)
  expect_eq(r.origin.x + r.origin.y + r.size.width + r.size.height, 10, "CCRectMake")
  expect_error(function() ccp(1) end, "error in function 'ccp'.\n     argument #2 is '[no object]'; 'number' expected.\n")
end)

test("point functions", function()
  local a, b = ccp(3, 4), ccp(1, 2)
  local points = {
    {ccpNeg(a), -3, -4, "ccpNeg"},
    {ccpAdd(a, b), 4, 6, "ccpAdd"},
    {ccpSub(a, b), 2, 2, "ccpSub"},
    {ccpMult(a, 2), 6, 8, "ccpMult"},
    {ccpMidpoint(a, b), 2, 3, "ccpMidpoint"},
    {ccpPerp(a), -4, 3, "ccpPerp"},
    {ccpRPerp(a), 4, -3, "ccpRPerp"},
    {ccpProject(ccp(2, 2), ccp(1, 0)), 2, 0, "ccpProject"},
    {ccpRotate(a, b), 3 - 8, 6 + 4, "ccpRotate"},
    {ccpUnrotate(a, b), 3 + 8, 4 - 6, "ccpUnrotate"},
    {ccpNormalize(ccp(0, 5)), 0, 1, "ccpNormalize"},
    {ccpClamp(ccp(-5, 50), ccp(0, 0), ccp(10, 10)), 0, 10, "ccpClamp"},
    {ccpFromSize(CCSize(7, 8)), 7, 8, "ccpFromSize"},
    {ccpLerp(ccp(0, 0), ccp(10, 20), 0.5), 5, 10, "ccpLerp"},
    {ccpCompMult(a, b), 3, 8, "ccpCompMult"},
    {ccpIntersectPoint(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0)), 1, 1, "ccpIntersectPoint"},
    {ccpIntersectPoint(ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1)), 0, 0, "parallel ccpIntersectPoint"},
  }
  for _, c in ipairs(points) do expect_point(c[1], c[2], c[3], c[4]) end
  local numbers = {
    {ccpDot(a, b), 11, "ccpDot"},
    {ccpCross(a, b), 2, "ccpCross"},
    {ccpLengthSQ(a), 25, "ccpLengthSQ"},
    {ccpDistanceSQ(a, b), 8, "ccpDistanceSQ"},
    {ccpLength(a), 5, "ccpLength"},
    {ccpDistance(ccp(0, 0), ccp(0, -2)), 2, "ccpDistance"},
    {clampf(5, 10, 0), 5, "clampf with swapped bounds"},
    {clampf(-1, 10, 0), 0, "clampf below"},
    {clampf(11, 0, 10), 10, "clampf above"},
    {ccpAngle(ccp(1, 0), ccp(1, 0)), 0, "ccpAngle of equal vectors"},
    {ccpToAngle(ccp(0, 0)), 0, "ccpToAngle"},
  }
  for _, c in ipairs(numbers) do expect_eq(c[1], c[2], c[3]) end
  expect_near(ccpAngleSigned(ccp(1, 0), ccp(0, 1)), math.pi / 2, "ccpAngleSigned", 1e-6)
  local f = ccpForAngle(math.pi / 2)
  expect_near(f.x, 0, "ccpForAngle x", 1e-7)
  expect_near(f.y, 1, "ccpForAngle y", 1e-7)
  local r = ccpRotateByAngle(ccp(2, 1), ccp(1, 1), math.pi)
  expect_near(r.x, 0, "ccpRotateByAngle x", 1e-6)
  expect_near(r.y, 1, "ccpRotateByAngle y", 1e-6)
  expect_eq(ccpFuzzyEqual(ccp(1, 1), ccp(1.5, 0.5), 0.5), true, "fuzzy equal within the variance")
  expect_eq(ccpFuzzyEqual(ccp(1, 1), ccp(1.5, 0.5), 0.25), false, "fuzzy equal outside")
  local z = ccpNormalize(ccp(0, 0))
  expect_eq(z.x ~= z.x or math.abs(z.x) == math.huge, true, "normalizing zero is not finite")
  expect_eq(ccpSegmentIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0)), true, "segments cross")
  expect_eq(ccpSegmentIntersect(ccp(0, 0), ccp(1, 1), ccp(3, 0), ccp(3, 5)), false, "segments apart")
  expect_error(function() ccpAdd(a, nil) end, "error in function 'ccpAdd'.\n     argument #2 is 'nil'; 'value' expected.\n")
  expect_error(function() ccpMult(a, "x") end, "error in function 'ccpMult'.\n     argument #2 is 'string'; 'number' expected.\n")
end)

test("ccpLineIntersect returns its S and T", function()
  local cases = {
    {ccp(0, 0), ccp(2, 0), ccp(1, -1), ccp(1, 1), true, 0.5, 0.5},
    {ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1), false},         -- parallel
    {ccp(1, 1), ccp(1, 1), ccp(0, 0), ccp(0, 1), false, 7, 8},   -- A equals B: S and T come back
  }
  for i, c in ipairs(cases) do
    local hit, s, t = ccpLineIntersect(c[1], c[2], c[3], c[4], 7, 8)
    expect_eq(hit, c[5], "case " .. i .. " hit")
    if c[6] then
      expect_eq(s, c[6], "case " .. i .. " S")
      expect_eq(t, c[7], "case " .. i .. " T")
    end
  end
end)
