-- Arrays, dictionaries and string objects.

local function str(text) return CCString:create(text) end

test("array contents, indexes and removal", function()
  local a = CCArray:create()
  local x, y, z = str("x"), str("y"), str("z")
  a:addObject(x)
  a:addObject(y)
  a:insertObject(z, 0)
  expect_eq(a:count(), 3, "count")
  expect_eq(a:objectAtIndex(0), z, "inserted first")
  expect_eq(a:objectAtIndex(1.9), x, "index truncated")
  expect_eq(a:lastObject(), y, "last")
  expect_eq(a:indexOfObject(str("w")), 4294967295, "absent index")
  expect_eq(a:containsObject(y), true, "contains")
  a:exchangeObjectAtIndex(0, 2)
  expect_eq(a:objectAtIndex(0), y, "exchanged")
  a:reverseObjects()
  expect_eq(a:objectAtIndex(0), z, "reversed")

  local w = str("w")
  a:addObject(w)
  local held = w:retainCount()
  a:removeLastObject(false)
  expect_eq(w:retainCount(), held, "removal with false keeps the reference")
  w:release()
  a:addObject(w)
  held = w:retainCount()
  a:removeLastObject()
  expect_eq(w:retainCount(), held - 1, "removal releases by default")

  local copy = CCArray:createWithArray(a)
  expect_eq(copy:isEqualToArray(a), true, "equal arrays")
  copy:addObject(x)
  expect_eq(a:isEqualToArray(copy), false, "a shorter array is not equal")
  expect_eq(copy:isEqualToArray(a), false, "a longer array is not equal")
  local empty = CCArray:createWithCapacity(4)
  expect_eq(empty:lastObject(), nil, "empty last")
  expect_eq(empty:randomObject(), nil, "empty random")
  local owned = a:copyWithZone(nil)
  expect_eq(owned:retainCount(), 1, "a copy is the script's")
  owned:release()
end)

test("out-of-range indexes are refused without touching the array", function()
  local a = CCArray:createWithObject(str("only"))
  local cases = {
    function() return a:objectAtIndex(1) end,
    function() a:removeObjectAtIndex(5) end,
    function() a:fastRemoveObjectAtIndex(-1 + 2) end,
    function() a:exchangeObjectAtIndex(0, 9) end,
    function() a:replaceObjectAtIndex(3, str("new")) end,
    function() a:insertObject(str("far"), 7) end,
  }
  for i, case in ipairs(cases) do
    expect_eq(case(), nil, "case " .. i)
    expect_eq(a:count(), 1, "case " .. i .. " count")
    expect_eq(a:objectAtIndex(0):getCString(), "only", "case " .. i .. " element")
  end
end)

test("nil objects are refused where the array stores them", function()
  local a = CCArray:create()
  local cases = {
    {function() a:addObject(nil) end, "addObject", 2},
    {function() a:insertObject(nil, 0) end, "insertObject", 2},
    {function() a:replaceObjectAtIndex(0, nil) end, "replaceObjectAtIndex", 3},
    {function() a:exchangeObject(str("a"), nil) end, "exchangeObject", 3},
    {function() CCArray:createWithObject(nil) end, "createWithObject", 2},
    {function() CCString:create(nil) end, "create", 2},
    {function() CCString:createWithData(nil, 3) end, "createWithData", 2},
    {function() CCDictionary:create():setObject(nil, "k") end, "setObject", 2},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], string.format("error in function '%s'.\n     argument #%d is 'nil'; 'value' expected.\n",
      case[2], case[3]), "case " .. i)
  end
  expect_eq(a:count(), 0, "nothing stored")
  expect_error(function() a:objectAtIndex("x") end,
    "error in function 'objectAtIndex'.\n     argument #2 is 'string'; 'number' expected.\n")
  expect_error(function() CCArray.count(nil) end, "invalid 'self' in function 'count'")
  expect_error(function() CCArray.count(str("s")) end,
    "error in function 'count'.\n     argument #1 is 'CCString'; 'CCArray' expected.\n")
end)

test("dictionary keys: a script string stays a text key", function()
  local d = CCDictionary:create()
  local v = str("value")
  expect_eq(d:setObject(v, "12"), "12", "the text form gives its key back")
  local found, key = d:objectForKey("12")
  expect_eq(found, v, "a numeric-looking text finds its entry")
  expect_eq(key, "12", "and gives its key")
  d:setObject(str("seven"), "007")
  expect_eq(d:objectForKey("7"), nil, "007 and 7 are different keys")
  expect_eq(d:objectForKey("007"):getCString(), "seven", "007 is kept")
  expect_eq(d:objectForKey(12), v, "a number finds the text key through its decimal text")
  local missing, missingKey = d:objectForKey(nil)
  expect_eq(missing, nil, "the empty key")
  expect_eq(missingKey, "", "the empty key text")
  expect_eq(d:count(), 2, "count")
  expect_eq(d:removeObjectForKey("007"), "007", "removal gives its key")
  expect_eq(d:count(), 1, "removed")

  local ints = CCDictionary:create()
  expect_eq(ints:setObject(v, 5), nil, "the integer form gives nothing")
  expect_eq(ints:objectForKey(5.7), v, "integer key truncated")
  expect_eq(ints:allKeys():count(), 1, "integer keys")
  expect_eq(ints:allKeysForObject(v):count(), 1, "keys of the object")
  expect_error(function() d:objectForKey({}) end,
    "error in function 'objectForKey'.\n     argument #2 is 'table'; 'string' expected.\n")
end)

test("dictionary keys: a number on text keys is its decimal text, and back", function()
  local d = CCDictionary:create()
  local a, b = str("a"), str("b")
  d:setObject(a, "a")
  d:setObject(b, 7)
  expect_eq(d:count(), 2, "count")
  expect_eq(d:objectForKey(7), b, "found by the number")
  expect_eq(d:objectForKey("7"), b, "found by its text")
  expect_eq(tolua.cast(d:allKeys():objectAtIndex(1), "CCString"):getCString(), "7", "kept as its text")
  d:removeObjectForKey(7)
  expect_eq(d:count(), 1, "removed by the number")

  local ints = CCDictionary:create()
  ints:setObject(a, 1)
  ints:setObject(b, "12")
  expect_eq(ints:objectForKey(12), b, "a numeric text on integer keys is its number")
  expect_eq(ints:objectForKey("12"), b, "and is found by its text")
  ints:setObject(str("c"), "twelve")
  expect_eq(ints:count(), 2, "a text that is no number is not stored")
  expect_eq(ints:objectForKey("twelve"), nil, "nor found")
end)

test("valueForKey answers a string object", function()
  local d = CCDictionary:create()
  d:setObject(str("3.5"), "n")
  local value, key = d:valueForKey("n")
  expect_eq(value:floatValue(), 3.5, "stored string")
  expect_eq(key, "n", "key text")
  local missing = d:valueForKey("nothing")
  expect_eq(missing:getCString(), "", "missing key gives the empty text")
  expect_eq(missing:length(), 0, "of length 0")
  expect_eq(tolua.type(missing), "const CCString", "const form")
  expect_error(function() missing:isEqual(str("")) end,
    "error in function 'isEqual'.\n     argument #1 is 'const CCString'; 'CCString' expected.\n")
  local keys = CCArray:create()
  keys:addObject(str("n"))
  d:removeObjectsForKeys(keys)
  expect_eq(d:count(), 0, "removed by key array")
  local copy = CCDictionary:createWithDictionary(CCDictionary:create())
  expect_eq(copy:allKeys(), nil, "no keys of an empty dictionary")
end)

test("string objects", function()
  local bools = {{"0", false}, {"", false}, {"false", false}, {"no", true}, {"1", true}}
  for _, c in ipairs(bools) do expect_eq(str(c[1]):boolValue(), c[2], "boolValue of " .. c[1]) end
  local s = str("-42.5")
  expect_eq(s:intValue(), -42, "intValue")
  expect_eq(s:doubleValue(), -42.5, "doubleValue")
  expect_eq(str("4294967295"):uintValue(), 4294967295, "uintValue")
  expect_eq(str("b"):compare("a") > 0, true, "compare after")
  expect_eq(str("a"):compare("b") < 0, true, "compare before")
  expect_eq(str("a"):compare("a"), 0, "compare same")
  expect_eq(str("a"):isEqual(CCArray:create()), false, "isEqual with a non-string")
  expect_eq(str("a"):isEqual(str("a")), true, "isEqual")
  local data = {
    {"hello", 3, "hel"}, {"hello", 5, "hello"}, {"hello", 99, "hello"}, {"a\0b", 3, "a\0b"}, {"x", -1, ""},
  }
  for _, c in ipairs(data) do
    expect_eq(CCString:createWithData(c[1], c[2]):getCString(), (c[3]:gsub("%z.*", "")), "createWithData " .. c[2])
    expect_eq(CCString:createWithData(c[1], c[2]):length(), #c[3], "createWithData length " .. c[2])
  end
  expect_error(function() str("a"):compare(nil) end,
    "error in function 'compare'.\n     argument #2 is 'nil'; 'value' expected.\n")
end)
