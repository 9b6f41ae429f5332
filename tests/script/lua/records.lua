-- Value records: constructors, members, member records and collection.

test("constructors give zero-filled records of their class", function()
  for _, make in ipairs({
    function() return ccColor3B() end,
    function() return ccColor3B:new_local() end,
  }) do
    local c = make()
    expect_eq(tolua.type(c), "ccColor3B", "type")
    expect_eq(c.r + c.g + c.b, 0, "members")
  end
  local data = ccAnimationFrameData()
  expect_eq(data.size.width, 0, "size.width")
  expect_eq(data.texCoords.tl.v, 0, "texCoords.tl.v")
  -- new gives a record that is never collected; hand it to the collector here.
  local kept = ccBlendFunc:new()
  expect_eq(kept.src, 0, "new src")
  tolua.takeownership(kept)
end)

test("every record class answers its members", function()
  local members = {
    ccColor3B = {"r", "g", "b"},
    ccColor4B = {"r", "g", "b", "a"},
    ccColor4F = {"r", "g", "b", "a"},
    ccVertex2F = {"x", "y"},
    ccVertex3F = {"x", "y", "z"},
    ccTex2F = {"u", "v"},
    ccPointSprite = {"size"},
    ccBlendFunc = {"src", "dst"},
    ccAnimationFrameData = {"delay"},
  }
  for class, names in pairs(members) do
    local r = _G[class]()
    for i, name in ipairs(names) do
      r[name] = i
      expect_eq(r[name], i, class .. "." .. name)
    end
  end
end)

test("byte members keep the low 8 bits of the truncated number", function()
  local c = ccColor4B()
  local cases = {{300, 44}, {-1, 255}, {2.9, 2}, {-2.9, 254}, {256, 0}, {1e12, 255}, {0 / 0, 0}, {"7", 7}}
  for _, case in ipairs(cases) do
    c.a = case[1]
    expect_eq(c.a, case[2], "a = " .. tostring(case[1]))
  end
end)

test("unsigned members clamp negative and huge numbers", function()
  local f = ccBlendFunc()
  local cases = {{-1, 0}, {770, 770}, {4294967296, 4294967295}, {3.99, 3}, {0 / 0, 0}}
  for _, case in ipairs(cases) do
    f.dst = case[1]
    expect_eq(f.dst, case[2], "dst = " .. tostring(case[1]))
  end
end)

test("float members hold the nearest float", function()
  local v = ccVertex2F()
  v.x = 0.1
  expect_eq(v.x, 0.10000000149011612, "0.1 as float")
  v.y = 1e300
  expect_eq(v.y, math.huge, "out of float range")
end)

test("record members are views into their owner", function()
  local q = ccQuad2()
  q.tl.x = 5
  expect_eq(q.tl.x, 5, "through the view")
  local quad = ccV3F_C4B_T2F_Quad()
  quad.br.colors.a = 200
  expect_eq(quad.br.colors.a, 200, "two levels deep")
  expect_eq(quad.tl.colors.a, 0, "other corner untouched")
end)

test("assigning a record member copies the record", function()
  local q = ccQuad3()
  local v = vertex3(1, 2, 3)
  q.bl = v
  v.x = 9
  expect_eq(q.bl.x, 1, "copied, not shared")
  expect_eq(q.bl.z, 3, "z")
  local sprite = ccPointSprite()
  sprite.color = ccc4(1, 2, 3, 4)
  expect_eq(sprite.color.a, 4, "colour member")
end)

test("member errors", function()
  local c = ccColor3B()
  local q = ccQuad2()
  local cases = {
    {function() c.r = "x" end, "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n"},
    {function() c.r = nil end, "invalid type in variable assignment.\n     value is 'nil'; 'number' expected.\n"},
    {function() q.tl = nil end, "invalid type in variable assignment.\n     value is 'nil'; 'value' expected.\n"},
    {function() q.tl = vertex3(1, 2, 3) end,
     "invalid type in variable assignment.\n     value is 'ccVertex3F'; 'ccVertex2F' expected.\n"},
    {function() ccColor3B(1) end, "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
    {function() ccColor3B.new_local(1) end,
     "error in function 'new'.\n     argument #1 is 'number'; 'ccColor3B' expected.\n"},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], case[2], "case " .. i)
  end
end)

test("the constructor functions", function()
  local c3 = ccc3(300, -1, 2.9)
  expect_eq(c3.r, 44, "ccc3 r")
  expect_eq(c3.g, 255, "ccc3 g")
  expect_eq(c3.b, 2, "ccc3 b")
  local c4 = ccc4(256, 0, 0, 0)
  expect_eq(c4.r + c4.g + c4.b + c4.a, 0, "ccc4 members independent")
  local f = ccc4FFromccc3B(ccc3(255, 0, 51))
  expect_eq(f.r, 1, "r")
  expect_eq(f.g, 0, "g")
  expect_eq(f.b, 0.20000000298023224, "b as float")
  expect_eq(f.a, 1, "a")
  local g = ccc4FFromccc4B(ccc4(0, 51, 255, 102))
  expect_eq(g.g, 0.20000000298023224, "g as float")
  expect_eq(g.a, 0.4000000059604645, "a as float")
  local v2, v3, t = vertex2(1, 2), vertex3(1, 2, 3), tex2(0.5, 0.25)
  expect_eq(v2.y + v3.z + t.u + t.v, 5.75, "vertex and tex")
  local p = ccc4f(0.5, 0.25, 0, 1)
  expect_eq(p.g, 0.25, "ccc4f")
end)

test("ccc4FEqual compares members as floats", function()
  expect_eq(ccc4FEqual(ccc4f(1, 2, 3, 4), ccc4f(1, 2, 3, 4)), true, "equal")
  expect_eq(ccc4FEqual(ccc4f(1, 2, 3, 4), ccc4f(1, 2, 3, 5)), false, "different")
  expect_eq(ccc4FEqual(ccc4f(0 / 0, 0, 0, 0), ccc4f(0 / 0, 0, 0, 0)), false, "NaN")
  expect_eq(ccc4f(1, 1, 1, 1) == ccc4f(1, 1, 1, 1), false, "== compares identity")
end)

test("constructor function errors", function()
  local cases = {
    {function() ccc3(1, 2) end, "error in function 'ccc3'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
    {function() ccc3(1, 2, 3, 4) end, "error in function 'ccc3'.\n     argument #4 is 'number'; '[no object]' expected.\n"},
    {function() ccc4FFromccc3B(nil) end,
     "error in function 'ccc4FFromccc3B'.\n     argument #1 is 'nil'; 'value' expected.\n"},
    {function() ccc4FFromccc3B(ccc4(1, 2, 3, 4)) end,
     "error in function 'ccc4FFromccc3B'.\n     argument #1 is 'ccColor4B'; 'ccColor3B' expected.\n"},
    {function() ccc4FEqual(ccc4f(1, 1, 1, 1), {}) end,
     "error in function 'ccc4FEqual'.\n     argument #2 is 'table'; 'ccColor4F' expected.\n"},
    {function() vertex2("a", 1) end, "error in function 'vertex2'.\n     argument #1 is 'string'; 'number' expected.\n"},
    {function() tex2(1, ccColor3B) end,
     "error in function 'tex2'.\n     argument #2 is 'class ccColor3B'; 'number' expected.\n"},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], case[2], "case " .. i)
  end
end)

test("collected records are freed by their collector", function()
  for _ = 1, 1000 do
    local q = ccV2F_C4F_T2F_Quad()
    q.tr.colors.r = 1
  end
  collectgarbage()
  collectgarbage()
end)

test("the text alignment constants", function()
  expect_eq(kCCTextAlignmentRight, 2, "right")
  expect_eq(kCCVerticalTextAlignmentBottom, 2, "bottom")
  expect_eq(kCCTextAlignmentLeft + kCCVerticalTextAlignmentTop, 0, "zeros")
end)
