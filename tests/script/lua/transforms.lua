-- Affine transforms and the argument checks of the drawing functions (their
-- pixels are tested with a GL view by DrawingScriptTest).

local function expect_transform(t, expected, what)
  local names = {"a", "b", "c", "d", "tx", "ty"}
  for i, name in ipairs(names) do expect_eq(t[name], expected[i], what .. " " .. name) end
end

test("makers, application and composition", function()
  local t = CCAffineTransformMake(1, 2, 3, 4, 5, 6)
  expect_eq(CCAffineTransformEqualToTransform(t, __CCAffineTransformMake(1, 2, 3, 4, 5, 6)), true, "both makers")
  expect_eq(CCAffineTransformEqualToTransform(t, CCAffineTransformMake(1, 2, 3, 4, 5, 7)), false, "unequal")
  expect_transform(CCAffineTransformMakeIdentity(), {1, 0, 0, 1, 0, 0}, "identity")
  local p = CCPointApplyAffineTransform(ccp(3, -2), CCAffineTransformMakeIdentity())
  expect_eq(p.x * 10 + p.y, 28, "identity keeps the point")
  p = __CCPointApplyAffineTransform(ccp(1, 1), t)
  expect_eq(p.x, 1 + 3 + 5, "mapped x")
  expect_eq(p.y, 2 + 4 + 6, "mapped y")
  local s = CCSizeApplyAffineTransform(CCSize(1, 1), t)
  expect_eq(s.width, 4, "size ignores tx")
  expect_eq(__CCSizeApplyAffineTransform(CCSize(1, 1), t).height, 6, "size ignores ty")

  local concat = CCAffineTransformConcat(CCAffineTransformMake(1, 0, 0, 1, 10, 0), CCAffineTransformMake(2, 0, 0, 2, 0, 0))
  expect_eq(CCPointApplyAffineTransform(ccp(0, 0), concat).x, 20, "translate then scale")
  expect_transform(CCAffineTransformTranslate(CCAffineTransformMake(2, 0, 0, 3, 1, 1), 1, 1), {2, 0, 0, 3, 3, 4}, "translate")
  expect_transform(CCAffineTransformScale(CCAffineTransformMake(1, 2, 3, 4, 5, 6), 2, 3), {2, 4, 9, 12, 5, 6}, "scale")
  local r = CCAffineTransformRotate(CCAffineTransformMakeIdentity(), math.pi / 2)
  local q = CCPointApplyAffineTransform(ccp(1, 0), r)
  expect_near(q.x, 0, "rotated x", 1e-7)
  expect_near(q.y, 1, "rotated y", 1e-7)
  local box = CCRectApplyAffineTransform(CCRect(0, 0, 2, 1), r)
  expect_near(box.origin.x, -1, "bounding box x", 1e-6)
  expect_near(box.size.width, 1, "bounding box width", 1e-6)
  expect_near(box.size.height, 2, "bounding box height", 1e-6)
  expect_transform(CCAffineTransformInvert(CCAffineTransformMake(2, 0, 0, 4, 2, 4)), {0.5, 0, 0, 0.25, -1, -1}, "invert")
  local singular = CCAffineTransformInvert(CCAffineTransformMake(1, 2, 2, 4, 0, 0))
  expect_eq(singular.a ~= singular.a or math.abs(singular.a) == math.huge, true, "determinant 0 is not finite")
  t.tx = 0.1
  expect_eq(t.tx, 0.10000000149011612, "fields hold floats")
end)

test("argument errors", function()
  local t = CCAffineTransformMakeIdentity()
  local cases = {
    {function() CCAffineTransformInvert(nil) end,
     "error in function 'CCAffineTransformInvert'.\n     argument #1 is 'nil'; 'value' expected.\n"},
    {function() CCPointApplyAffineTransform(CCSize(), t) end,
     "error in function 'CCPointApplyAffineTransform'.\n     argument #1 is 'CCSize'; 'CCPoint' expected.\n"},
    {function() CCAffineTransformScale(t, 1) end,
     "error in function 'CCAffineTransformScale'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
    {function() t.a = "x" end, "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n"},
    {function() return CCAffineTransform.ty end, "invalid 'self' in accessing variable 'ty'"},
    {function() ccDrawPoly(ccp(0, 0), 3, true) end,
     "error in function 'ccDrawPoly'.\n     argument #2 is 3; at most 1 expected.\n"},
    {function() ccDrawSolidPoly(ccp(0, 0), 2, ccc4f(1, 1, 1, 1)) end,
     "error in function 'ccDrawSolidPoly'.\n     argument #2 is 2; at most 1 expected.\n"},
    {function() ccDrawPoints(ccp(0, 0), 4) end,
     "error in function 'ccDrawPoints'.\n     argument #2 is 4; at most 1 expected.\n"},
    {function() ccDrawPoly(nil, 1, true) end,
     "error in function 'ccDrawPoly'.\n     argument #1 is 'nil'; 'value' expected.\n"},
    {function() ccDrawLine(ccp(0, 0), nil) end,
     "error in function 'ccDrawLine'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() ccDrawCircle(ccp(0, 0), 1, 0, 8) end,
     "error in function 'ccDrawCircle'.\n     argument #5 is '[no object]'; 'boolean' expected.\n"},
    {function() ccDrawCatmullRom(nil, 10) end,
     "error in function 'ccDrawCatmullRom'.\n     argument #1 is 'nil'; 'value' expected.\n"},
    {function() ccDrawCardinalSpline(CCPointArray:create(2), "x", 10) end,
     "error in function 'ccDrawCardinalSpline'.\n     argument #2 is 'string'; 'number' expected.\n"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
end)
