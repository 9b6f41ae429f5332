-- Test cases of one script file. The runner calls run_file(path) through the
-- engine: the file registers its cases with test(), each case runs, and the
-- failure texts and the number of cases run are left in test_failures and
-- test_count.

local cases = {}

function test(name, fn)
  cases[#cases + 1] = {name = name, fn = fn}
end

local function show(v)
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end

function expect_eq(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: expected %s, got %s", what or "value", show(expected), show(actual)), 2)
  end
end

function expect_near(actual, expected, what, tolerance)
  if type(actual) ~= "number" or math.abs(actual - expected) > (tolerance or 1e-6) then
    error(string.format("%s: expected about %s, got %s", what or "value", show(expected), show(actual)), 2)
  end
end

-- The error text that calling fn raises, without the "chunk:line: " position
-- that Lua's error function puts before it; nil when fn succeeds.
function error_text(fn, ...)
  local ok, message = pcall(fn, ...)
  if ok then return nil end
  return (string.gsub(tostring(message), "^[^\n]-:%d+: ", "", 1))
end

function expect_error(fn, expected, what)
  local message = error_text(fn)
  if message ~= expected then
    error(string.format("%s: expected error %s, got %s", what or "error", show(expected), show(message)), 2)
  end
end

function run_file(path)
  test_failures, test_count = {}, 0
  local ok, message = pcall(dofile, path)
  if not ok then
    test_failures[1] = "loading " .. path .. ": " .. tostring(message)
    return
  end
  for _, case in ipairs(cases) do
    local ok, message = xpcall(case.fn, debug.traceback)
    if not ok then
      test_failures[#test_failures + 1] = case.name .. ": " .. tostring(message)
    end
  end
  test_count = #cases
end
