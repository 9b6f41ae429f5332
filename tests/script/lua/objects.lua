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

test("an object destroyed natively leaves an empty script value", function()
  local p = ScriptProbe:create()
  p.note = "peer field"
  expect_eq(tolua.isnull(p), false, "alive")
  ScriptProbe:drainPool()
  expect_eq(tolua.isnull(p), true, "destroyed")
  expect_error(function() p:passInt(1) end, "invalid 'self' in function 'passInt'")
  expect_error(function() p:retain() end, "invalid 'self' in function 'retain'")
  expect_error(function() return p.count end, "invalid 'self' in accessing variable 'count'")
  local q = ScriptProbe:create()
  q:setOther(p)
  expect_eq(q:other(), nil, "a cleared value passes as a null object")
end)

test("an object released by the script leaves an empty script value", function()
  local p = ScriptProbe:create()
  p:retain()
  ScriptProbe:drainPool()
  expect_eq(tolua.isnull(p), false, "kept alive by the script's reference")
  p:release()
  expect_eq(tolua.isnull(p), true, "destroyed by release")
  expect_error(function() p:release() end, "invalid 'self' in function 'release'")
end)

test("a new object at a dead object's address gets a fresh script value", function()
  local seen = {}
  for _ = 1, 50 do
    local p = ScriptProbe:create()
    p.mark = true
    seen[#seen + 1] = p
    ScriptProbe:drainPool()
  end
  for i = 1, 50 do
    local p = ScriptProbe:create()
    expect_eq(p.mark, nil, "no stale peer fields")
    expect_eq(tolua.type(p:asObject()), "ScriptProbe", "type")
    expect_eq(tolua.isnull(seen[i]), true, "old value stays empty")
  end
end)

test("tolua.isnull", function()
  local cases = {{nil, true}, {1, true}, {"x", true}, {{}, true}, {ccColor3B(), false}, {ScriptProbe:create(), false},
    {io.stdout, false}}
  for i, case in ipairs(cases) do
    expect_eq(tolua.isnull(case[1]), case[2], "case " .. i)
  end
end)

test("the collector of a reference-counted class gives up one reference", function()
  local p = ScriptProbe:create()
  p:retain()
  ScriptProbe:drainPool()
  expect_eq(p:retainCount(), 1, "only the script's reference is left")
  local before = ScriptProbe:liveCount()
  tolua.takeownership(p)
  p = nil
  collectgarbage()
  collectgarbage()
  expect_eq(ScriptProbe:liveCount(), before - 1, "released by the collector")

  local held = ScriptProbe:create()
  local holder = ScriptProbe:create()
  holder:setOther(held)
  held:retain()
  tolua.takeownership(held)
  held = nil
  collectgarbage()
  collectgarbage()
  expect_eq(tolua.isnull(holder:other()), false, "still alive for its holder")
  expect_eq(holder:other():retainCount(), 2, "the pool's and the holder's references")
end)

test("a class that passed a type test passes it again, and only it", function()
  local node, sprite = CCNode:create(), CCSprite:create()
  for round = 1, 3 do
    sprite:setPosition(round, 2)
    node:setPosition(round, 2)
    expect_eq(sprite:getPositionX(), round, "a sprite as a node, round " .. round)
    expect_error(function() CCSprite.getTexture(node) end,
      "error in function 'getTexture'.\n     argument #1 is 'CCNode'; 'CCSprite' expected.\n", "round " .. round)
    expect_error(function() CCSprite.getTexture(ScriptProbe:create()) end,
      "error in function 'getTexture'.\n     argument #1 is 'ScriptProbe'; 'CCSprite' expected.\n", "round " .. round)
    expect_error(function() CCSprite.getTexture(round) end,
      "error in function 'getTexture'.\n     argument #1 is 'number'; 'CCSprite' expected.\n", "round " .. round)
  end
end)
