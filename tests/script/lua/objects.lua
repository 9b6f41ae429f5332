-- Reference counting of engine objects from scripts.

test("retain, release and the reference count", function()
  local p = ScriptProbe:create()
  expect_eq(p:retainCount(), 1, "after create")
  expect_eq(p:isSingleReference(), true, "single")
  p:retain()
  expect_eq(p:retainCount(), 2, "after retain")
  expect_eq(p:isSingleReference(), false, "not single")
  p:release()
  expect_eq(p:retainCount(), 1, "after release")
end)

test("isEqual is identity", function()
  local p, q = ScriptProbe:create(), ScriptProbe:create()
  expect_eq(p:isEqual(p), true, "itself")
  expect_eq(p:isEqual(q), false, "another")
  expect_eq(p:isEqual(nil), false, "nil")
  expect_error(function() p:isEqual(1) end, "error in function 'isEqual'.\n     argument #2 is 'number'; 'const CCObject' expected.\n")
end)

test("copy hands the script a new object it owns", function()
  local p = ScriptProbe:create()
  p.count = 5
  local before = ScriptProbe:liveCount()
  local c = p:copy()
  expect_eq(tolua.type(c), "CCObject", "pushed as CCObject")
  expect_eq(c == p, false, "a different value")
  expect_eq(c:retainCount(), 1, "one reference")
  expect_eq(tolua.cast(c, "ScriptProbe").count, 5, "copied state")
  expect_eq(ScriptProbe:liveCount(), before + 1, "one more probe")
  c:release()
  expect_eq(ScriptProbe:liveCount(), before, "released")
  expect_eq(ScriptProbe:plainObject():copy(), nil, "a class that does not copy")
end)

test("autorelease returns the receiver", function()
  local p = ScriptProbe:create()
  p:retain()
  -- The pool now holds both references and gives them up when drained.
  expect_eq(p:autorelease() == p, true, "same value")
  expect_eq(p:retainCount(), 2, "count unchanged")
end)

test("receiver errors of CCObject methods", function()
  local cases = {"release", "retain", "isSingleReference", "retainCount", "copy", "autorelease"}
  for _, name in ipairs(cases) do
    expect_error(function() CCObject[name](nil) end, "invalid 'self' in function '" .. name .. "'", name)
    expect_error(function() CCObject[name]({}) end,
      "error in function '" .. name .. "'.\n     argument #1 is 'table'; 'CCObject' expected.\n", name)
  end
end)
