-- How every generated binding tests, converts and pushes (through the test probe).

test("numbers reach native parameters truncated and saturated", function()
  local p = ScriptProbe:create()
  local cases = {
    {"passInt", 2.9, 2}, {"passInt", -2.9, -2}, {"passInt", 3e9, 2147483647}, {"passInt", -3e9, -2147483648},
    {"passInt", 0 / 0, 0}, {"passInt", math.huge, 2147483647}, {"passInt", "12", 12},
    {"passUnsigned", -1, 0}, {"passUnsigned", 1e20, 4294967295}, {"passUnsigned", 4294967295.5, 4294967295},
    {"passUnsigned", 0 / 0, 0},
    {"passByte", 300, 44}, {"passByte", -1, 255}, {"passByte", 1e10, 255},
    {"passShort", 40000, -25536}, {"passShort", -1.5, -1},
    {"passFloat", 0.1, 0.10000000149011612}, {"passFloat", "2.5", 2.5},
  }
  for _, case in ipairs(cases) do
    expect_eq(p[case[1]](p, case[2]), case[3], case[1] .. "(" .. tostring(case[2]) .. ")")
  end
  local nan = p:passFloat(0 / 0)
  expect_eq(nan ~= nan, true, "NaN float stays NaN")
end)

test("booleans, texts and strings", function()
  local p = ScriptProbe:create()
  expect_eq(p:passBool(true), true, "true")
  expect_eq(p:passBool(false), false, "false")
  expect_eq(p:passBool(nil), false, "nil")
  expect_eq(p:passText("abc"), "abc", "text")
  expect_eq(p:passText(12), "12", "number as text")
  expect_eq(p:passText(nil), nil, "nil text")
  expect_eq(p:passString(nil), "", "nil string")
  expect_eq(p:passString("a\0b"), "a", "a string stops at its first zero byte")
end)

test("argument and receiver errors", function()
  local p = ScriptProbe:create()
  local cases = {
    {function() p:passInt("x") end, "error in function 'passInt'.\n     argument #2 is 'string'; 'number' expected.\n"},
    {function() p:passInt() end, "error in function 'passInt'.\n     argument #2 is '[no object]'; 'number' expected.\n"},
    {function() p:passInt(1, 2) end, "error in function 'passInt'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
    {function() p:passBool(0) end, "error in function 'passBool'.\n     argument #2 is 'number'; 'boolean' expected.\n"},
    {function() p:passText({}) end, "error in function 'passText'.\n     argument #2 is 'table'; 'string' expected.\n"},
    {function() p.passInt() end, "error in function 'passInt'.\n     argument #1 is '[no object]'; 'ScriptProbe' expected.\n"},
    {function() p.passInt(ccColor3B(), 1) end,
     "error in function 'passInt'.\n     argument #1 is 'ccColor3B'; 'ScriptProbe' expected.\n"},
    {function() ScriptProbe.passInt(nil, 1) end, "invalid 'self' in function 'passInt'"},
    {function() p.lastHandler(ccColor3B()) end,
     "error in function 'lastHandler'.\n     argument #1 is 'ccColor3B'; 'const ScriptProbe' expected.\n"},
    {function() p:setOther(ccColor3B()) end,
     "error in function 'setOther'.\n     argument #2 is 'ccColor3B'; 'ScriptProbe' expected.\n"},
    {function() ScriptProbe.create(p) end,
     "error in function 'create'.\n     argument #1 is 'ScriptProbe'; 'ScriptProbe' expected.\n"},
    {function() p:setHandler(1) end,
     "error in function 'setHandler'.\n     argument #2 is 'number'; '[not function]' expected.\n"},
    {function() p:setHandler(nil) end, "error in function 'setHandler'.\n     argument #2 is 'nil'; 'value' expected.\n"},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], case[2], "case " .. i)
  end
end)

test("an overload chain tries the later overload first and reports the first", function()
  local p = ScriptProbe:create()
  p:setPair(CCPoint(1, 2))
  expect_eq(p:lastOverload(), "point", "record overload")
  p:setPair(3, 4)
  expect_eq(p:lastOverload(), "numbers", "number overload")
  expect_error(function() p:setPair("a", 2) end,
    "error in function 'setPair'.\n     argument #2 is 'string'; 'number' expected.\n")
  expect_error(function() p:setPair(p:pairRef()) end,
    "error in function 'setPair'.\n     argument #2 is 'const CCPoint'; 'number' expected.\n")
  expect_error(function() p:setPair(nil) end,
    "error in function 'setPair'.\n     argument #2 is 'nil'; 'number' expected.\n")
end)

test("optional arguments take their defaults", function()
  local p = ScriptProbe:create()
  expect_eq(p:sum(1), 6, "two defaults")
  expect_eq(p:sum(1, 10), 14, "one default")
  expect_eq(p:sum(1, 10, 100), 111, "none")
  expect_error(function() p:sum(1, "x") end, "error in function 'sum'.\n     argument #3 is 'string'; 'number' expected.\n")
end)

test("reference and pointer parameters come back as extra results", function()
  local p = ScriptProbe:create()
  p:setPair(5, 6)
  local x, y = p:getPair()
  expect_eq(x, 5, "x")
  expect_eq(y, 6, "y")
  local n = select("#", p:getPair(1, 2))
  expect_eq(n, 2, "result count")
end)

test("record results: copies the script owns, references into the owner", function()
  local p = ScriptProbe:create()
  p:setPair(1, 2)
  local copy = p:pair()
  expect_eq(tolua.type(copy), "CCPoint", "copy type")
  copy.x = 9
  expect_eq(p:pair().x, 1, "copy is independent")
  local ref = p:pairRef()
  expect_eq(tolua.type(ref), "const CCPoint", "reference type")
  p:setPair(7, 8)
  expect_eq(ref.y, 8, "reference follows the owner")
end)

test("object results are pushed once per object", function()
  local p = ScriptProbe:create()
  local q = ScriptProbe:create()
  p:setOther(q)
  expect_eq(p:other() == q, true, "same script value")
  expect_eq(p:asObject() == p, true, "base push keeps the value")
  expect_eq(tolua.type(p:asObject()), "ScriptProbe", "keeps the more derived type")
  q.note = "peer"
  expect_eq(p:other().note, "peer", "peer fields seen through both")
  expect_eq(p:constOther() == q, true, "a const result is the same value")
  p:setOther(nil)
  expect_eq(p:other(), nil, "null object is nil")
end)

test("script functions become new handler ids", function()
  local p = ScriptProbe:create()
  local f = function() end
  p:setHandler(f)
  local first = p:lastHandler()
  p:setHandler(f)
  expect_eq(p:lastHandler(), first + 1, "a new id for the same function")
  expect_eq(first > 0, true, "ids are positive")
end)

test("a failed call stores no script function", function()
  local p = ScriptProbe:create()
  p:setHandler(function() end)
  local before = p:lastHandler()
  expect_error(function() ScriptProbe.setHandler(nil, function() end) end, "invalid 'self' in function 'setHandler'")
  p:setHandler(function() end)
  expect_eq(p:lastHandler(), before + 1, "no id was taken by the failed call")
end)

test("fields and native expressions", function()
  local p = ScriptProbe:create()
  p.count = 4.7
  expect_eq(p.count, 4, "int field")
  p:raw(21)
  expect_eq(p.count, 42, "native expression")
  expect_error(function() p.count = "x" end, "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n")
  expect_error(function() ScriptProbe.count = 1 end, "invalid 'self' in accessing variable 'count'")
end)

test("a guarded call raises the precondition error and stores no script function", function()
  local p = ScriptProbe:create()
  p:setHandler(function() end)
  local before = p:lastHandler()
  expect_error(function() p:setHandlerAt(function() end, 1) end, "precondition failed in function 'setHandlerAt'")
  expect_eq(p:lastHandler(), before, "nothing stored")
  p:setHandlerAt(function() end, 0)
  expect_eq(p:lastHandler(), before + 1, "no id was taken by the refused call")
end)

test("a record member view keeps its owner alive", function()
  local origin = CCRect(1, 2, 3, 4).origin
  collectgarbage()
  collectgarbage()
  expect_eq(origin.x + origin.y, 3, "read through the view after the owner was dropped")
  origin.x = 5
  expect_eq(origin.x, 5, "written through the view")
end)

test("an object the native needs refuses nil and an object that has died", function()
  local p = ScriptProbe:create()
  p:retain()
  local q = ScriptProbe:create()
  ScriptProbe:drainPool()
  expect_error(function() p:keepOther(q) end,
    "error in function 'keepOther'.\n     argument #2 is 'ScriptProbe'; 'value' expected.\n")
  expect_error(function() p:keepOther(nil) end,
    "error in function 'keepOther'.\n     argument #2 is 'nil'; 'value' expected.\n")
  p:setOther(q)
  expect_eq(p:other(), nil, "where nil has a meaning, a dead object reaches the native as null")
  p:release()
end)
