-- Events fired while script code runs: from inside a bound call and inside a coroutine.

test("an event fired from inside a bound call leaves the stack as it was", function()
  local p = ScriptProbe:create()
  local got
  local result = p:fireSchedule(function(dt) got = dt return 7 end, 0.5)
  expect_eq(got, 0.5, "handler argument")
  expect_eq(result, 7, "handler result")
  expect_eq(ScriptProbe:lastStackChange(), 0, "stack height")
  expect_eq(p:passInt(3), 3, "the binding frame survived")
end)

test("an event fired inside a coroutine leaves both stacks as they were", function()
  local p = ScriptProbe:create()
  local order = {}
  local co = coroutine.create(function(a, b)
    order[#order + 1] = "start"
    local r = p:fireSchedule(function(dt) order[#order + 1] = "handler" return dt * 2 end, 1.5)
    local y = coroutine.yield(r + a + b)
    order[#order + 1] = "resumed"
    return y
  end)
  local ok, value = coroutine.resume(co, 1, 2)
  expect_eq(ok, true, "first resume")
  expect_eq(value, 6, "value across the event")
  expect_eq(ScriptProbe:lastStackChange(), 0, "stack height")
  local ok2, value2 = coroutine.resume(co, "done")
  expect_eq(ok2, true, "second resume")
  expect_eq(value2, "done", "coroutine finished")
  expect_eq(table.concat(order, ","), "start,handler,resumed", "order")
end)

test("a failing handler inside a bound call reaches the traceback and leaves the stack", function()
  local p = ScriptProbe:create()
  local messages = {}
  __G__TRACKBACK__ = function(message) messages[#messages + 1] = message return "ignored" end
  local result = p:fireSchedule(function() error("boom") end, 0)
  __G__TRACKBACK__ = nil
  expect_eq(result, 0, "result of a failed handler")
  expect_eq(#messages, 1, "traceback called once")
  expect_eq(string.match(messages[1], "boom$") ~= nil, true, "with the error message")
  expect_eq(ScriptProbe:lastStackChange(), 0, "stack height")
end)

test("a handler's result becomes an integer", function()
  local p = ScriptProbe:create()
  local cases = {{true, 1}, {false, 0}, {3.7, 3}, {-2.5, -2}, {"5", 5}, {nil, 0}, {{}, 0}, {1e12, 2147483647}}
  for i, case in ipairs(cases) do
    expect_eq(p:fireSchedule(function() return case[1] end, 0), case[2], "case " .. i)
  end
end)

test("a native assertion ends the script call that reached it", function()
  expect_error(function() ScriptProbe:assertFailed("bad input") end, "ASSERT FAILED ON LUA EXECUTE: bad input")
  expect_error(function() ScriptProbe:assertFailed(nil) end, "ASSERT FAILED ON LUA EXECUTE: unknown")
  local long = string.rep("a long message that lives on the heap ", 4)
  expect_error(function() ScriptProbe:assertFailedWith(long) end, "ASSERT FAILED ON LUA EXECUTE: " .. long)
  local longer = string.rep("x", 5000)
  expect_error(function() ScriptProbe:assertFailed(longer) end, "ASSERT FAILED ON LUA EXECUTE: " .. longer)
  local co = coroutine.create(function()
    ScriptProbe:assertFailed("in a coroutine")
    return "not reached"
  end)
  local ok, message = coroutine.resume(co)
  expect_eq(ok, false, "the coroutine failed")
  expect_eq(message, "ASSERT FAILED ON LUA EXECUTE: in a coroutine", "on its own state")
  expect_eq(coroutine.status(co), "dead", "status")
  expect_eq(ScriptProbe:create():passInt(4), 4, "later calls run normally")
end)

test("node events reach the handler as a table with the event name", function()
  local cases = {
    {0, "enter"}, {1, "exit"}, {2, nil}, {3, nil}, {4, nil}, {5, "scrolldidscroll"}, {6, "scrolldidscale"},
    {7, "scrolldidscrollend"}, {8, "scrolldidtouchend"}, {9, nil}, {-1, nil},
  }
  for _, case in ipairs(cases) do
    local seen
    local result = ScriptProbe:fireNodeEvent(function(event) seen = event.name return 1 end, case[1])
    expect_eq(seen, case[2], "event " .. case[1])
    expect_eq(result, case[2] and 1 or 0, "result of event " .. case[1])
    expect_eq(ScriptProbe:lastStackChange(), 0, "stack height, event " .. case[1])
  end
end)

test("a node event fired inside a coroutine", function()
  local co = coroutine.wrap(function()
    local names = {}
    ScriptProbe:fireNodeEvent(function(event) names[#names + 1] = event.name end, 0)
    coroutine.yield(names[1])
    return "after"
  end)
  expect_eq(co(), "enter", "fired")
  expect_eq(ScriptProbe:lastStackChange(), 0, "stack height")
  expect_eq(co(), "after", "resumed")
end)
