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

-- Every member of every record, with its kind: a number member converts what
-- a script writes as its native type does, a record member is a value of its
-- record type that assignment copies. A member that is not bound would land in
-- the value's peer table and read back unchanged.
local BYTE, FLOAT, UNSIGNED = "byte", "float", "unsigned"
local RECORDS = {
  {"ccColor3B", {r = BYTE, g = BYTE, b = BYTE}},
  {"ccColor4B", {r = BYTE, g = BYTE, b = BYTE, a = BYTE}},
  {"ccColor4F", {r = FLOAT, g = FLOAT, b = FLOAT, a = FLOAT}},
  {"ccVertex2F", {x = FLOAT, y = FLOAT}},
  {"ccVertex3F", {x = FLOAT, y = FLOAT, z = FLOAT}},
  {"ccTex2F", {u = FLOAT, v = FLOAT}},
  {"ccPointSprite", {pos = "ccVertex2F", color = "ccColor4B", size = FLOAT}},
  {"ccQuad2", {tl = "ccVertex2F", tr = "ccVertex2F", bl = "ccVertex2F", br = "ccVertex2F"}},
  {"ccQuad3", {bl = "ccVertex3F", br = "ccVertex3F", tl = "ccVertex3F", tr = "ccVertex3F"}},
  {"ccV2F_C4B_T2F", {vertices = "ccVertex2F", colors = "ccColor4B", texCoords = "ccTex2F"}},
  {"ccV2F_C4F_T2F", {vertices = "ccVertex2F", colors = "ccColor4F", texCoords = "ccTex2F"}},
  {"ccV3F_C4B_T2F", {vertices = "ccVertex3F", colors = "ccColor4B", texCoords = "ccTex2F"}},
  {"ccV2F_C4B_T2F_Quad", {bl = "ccV2F_C4B_T2F", br = "ccV2F_C4B_T2F", tl = "ccV2F_C4B_T2F", tr = "ccV2F_C4B_T2F"}},
  {"ccV3F_C4B_T2F_Quad", {tl = "ccV3F_C4B_T2F", bl = "ccV3F_C4B_T2F", tr = "ccV3F_C4B_T2F", br = "ccV3F_C4B_T2F"}},
  {"ccV2F_C4F_T2F_Quad", {bl = "ccV2F_C4F_T2F", br = "ccV2F_C4F_T2F", tl = "ccV2F_C4F_T2F", tr = "ccV2F_C4F_T2F"}},
  {"ccBlendFunc", {src = UNSIGNED, dst = UNSIGNED}},
  {"ccT2F_Quad", {bl = "ccTex2F", br = "ccTex2F", tl = "ccTex2F", tr = "ccTex2F"}},
  {"ccAnimationFrameData", {texCoords = "ccT2F_Quad", delay = FLOAT, size = "CCSize"}},
  {"ccBezierConfig", {endPosition = "CCPoint", controlPoint_1 = "CCPoint", controlPoint_2 = "CCPoint"}},
}
-- What each kind of number member reads back after a write.
local WRITTEN = {
  [BYTE] = {300, 44},
  [FLOAT] = {0.1, 0.10000000149011612},
  [UNSIGNED] = {-1, 0},
}

test("every record class answers its members", function()
  for _, record in ipairs(RECORDS) do
    local class, members = record[1], record[2]
    local r = _G[class]()
    expect_eq(tolua.type(r), class, class)
    for name, kind in pairs(members) do
      local what = class .. "." .. name
      local written = WRITTEN[kind]
      if written then
        expect_eq(r[name], 0, what .. " starts at 0")
        r[name] = written[1]
        expect_eq(r[name], written[2], what .. " converted")
      else
        expect_eq(tolua.type(r[name]), kind, what .. " type")
        local value = _G[kind]()
        r[name] = value
        expect_eq(rawequal(r[name], value), false, what .. " is copied in")
        expect_eq(tolua.type(r[name]), kind, what .. " type after assignment")
      end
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
    local path = ccBezierConfig()
    path.controlPoint_2.y = 1
  end
  collectgarbage()
  collectgarbage()
end)

test("the text alignment constants", function()
  expect_eq(kCCTextAlignmentRight, 2, "right")
  expect_eq(kCCVerticalTextAlignmentBottom, 2, "bottom")
  expect_eq(kCCTextAlignmentLeft + kCCVerticalTextAlignmentTop, 0, "zeros")
end)
