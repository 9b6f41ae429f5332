-- The seeded sweep of the bound functions: every row of the swept tables
-- (listed in the config, a tables file such as tables.lua) is called with
-- good arguments, edge numbers and texts (empty, and 64 KiB: longer than
-- any path) also in the fields of records (sizes, points, rectangles,
-- colours), wrong kinds, nil, a missing or an extra argument, and on a
-- receiver that has died; a node receiver is drawn after the call; record
-- member views are read after their owner was dropped and collected. Every
-- call must return or raise a script error (a string, and no native
-- exception); the sanitizers catch the rest. Before each call its text goes
-- to sweep_note, which the runner prints with the seed if the process dies
-- in it.
--
-- Globals read: sweep_manifests (paths of the generated manifests whose
-- rows are swept), sweep_known_manifests (paths of manifests read only for
-- their classes' bases), sweep_config (path of the tables file), sweep_dir,
-- sweep_seed, sweep_calls_wanted, sweep_note(text), sweep_reset(),
-- drain_pool(), advance(dt).

local config = dofile(sweep_config)
local manifest = {}
for _, path in ipairs(sweep_manifests) do
  for _, row in ipairs(dofile(path)) do manifest[#manifest + 1] = row end
end

local swept = {}
for _, name in ipairs(config.tables) do swept[name] = true end

-- The fields of every record class, from all manifests: {name, kind}.
local record_fields = {}
local function note_field(row)
  if row.kind ~= "field" then return end
  record_fields[row.class] = record_fields[row.class] or {}
  table.insert(record_fields[row.class], {row.name, row.result})
end

local bases = {}
for _, path in ipairs(sweep_known_manifests or {}) do
  for _, row in ipairs(dofile(path)) do
    if row.kind == "class" then bases[row.class] = row.base end
    note_field(row)
  end
end
for _, row in ipairs(manifest) do note_field(row) end
for _, row in ipairs(manifest) do
  if row.kind == "class" and (row.base ~= "" or bases[row.class] == nil) then bases[row.class] = row.base end
end

-- The makers of objects that are a `type` (the type's own and its subclasses').
local function is_a(class, type)
  while class and class ~= "" do
    if class == type then return true end
    class = bases[class]
  end
  return false
end

local candidates = {}
local function makers_of(type)
  if candidates[type] == nil then
    local list = {}
    for class, maker in pairs(config.makers) do
      if is_a(class, type) or class == type then list[#list + 1] = class end
    end
    table.sort(list)
    candidates[type] = list
  end
  return candidates[type]
end

local NAN = 0 / 0
local EDGES = {0, -1, NAN, math.huge, -math.huge, 2 ^ 31, 3e9, 2 ^ 32, -1e10, 1e300}
local HUGE_TEXT = string.rep("x", 65536)
local PLAIN = {0, 1, 2, 3, 0.5}

local function show(v)
  if type(v) == "string" and #v > 80 then return string.format("(a text of %d bytes)", #v) end
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) == "number" then
    if v ~= v then return "nan" end
    return tostring(v)
  end
  if type(v) == "userdata" then return (tolua.type(v) or "userdata") end
  return type(v)
end

local function pick(list)
  return list[math.random(#list)]
end

local failures = {}
local swept_classes, failed_makers = {}, {}
for _, row in ipairs(manifest) do
  if row.kind ~= "class" and swept[row.table] then swept_classes[row.class] = true end
end

-- A new object of the class; nil when its maker fails, which is a failure
-- when the class is swept (a maker of a class bound elsewhere may need rows
-- not bound yet).
local function make(class)
  local ok, object = pcall(config.makers[class])
  if ok then return object end
  if swept_classes[class] and not failed_makers[class] then
    failed_makers[class] = true
    failures[#failures + 1] = string.format("the maker of %s fails: %s", class, tostring(object))
  end
  return nil
end

-- A value of the declared kind; edge numbers and texts when asked, a
-- record then holding them in some of its number fields (those of its
-- record fields too) and plain numbers in the rest.
local function good(kind, edge)
  kind = string.gsub(kind, "%?$", "")
  if kind == "number" then return pick(edge and EDGES or PLAIN) end
  if kind == "boolean" then return math.random(2) == 1 end
  if kind == "string" then return edge and pick({"", HUGE_TEXT}) or "a" end
  if kind == "function" then return function() end end
  if kind == "userdata" then return nil end
  local category, type = string.match(kind, "^(%a+):(.+)$")
  if category == "record" then
    local record = (config.makers[type] or _G[type])()
    for _, field in ipairs(edge and record_fields[type] or {}) do
      local name, field_kind = field[1], field[2]
      if field_kind == "number" then
        record[name] = pick(math.random(2) == 1 and EDGES or PLAIN)
      elseif string.match(field_kind, "^record:") then
        record[name] = good(field_kind, true)
      end
    end
    return record
  end
  local list = makers_of(type)
  if #list == 0 then return nil end
  return make(pick(list))
end

local WRONG = {
  function() return nil end,
  function() return "text" end,
  function() return {} end,
  function() return true end,
  function() return 7 end,
  function() return function() end end,
  function() return CCPoint(1, 2) end,
  function() return CCNode:create() end,
  function() return CCArray:create() end,
}

local function wrong()
  return pick(WRONG)()
end

local MODES = {"good", "edge", "wrong", "nil", "missing", "extra", "dead"}

local calls = 0

local function call(text, owned, drawn, fn, ...)
  calls = calls + 1
  sweep_note(text)
  local ok, message = pcall(fn, ...)
  if not ok and type(message) ~= "string" then
    failures[#failures + 1] = string.format("seed %d: %s raised a %s", sweep_seed, text, type(message))
  elseif not ok and string.find(message, "C++ exception", 1, true) then
    -- The text the script host gives a native exception that crossed into it.
    failures[#failures + 1] = string.format("seed %d: %s let a native exception through", sweep_seed, text)
  end
  if ok and owned and message ~= nil then message:release() end
  if calls % 100000 == 0 then
    io.stderr:write(string.format("sweep seed %d: %d calls so far\n", sweep_seed, calls))
  end
  if drawn ~= nil then
    -- A node is drawn in whatever state the call left it.
    sweep_note(text .. " (and drawing the node)")
    pcall(function() drawn:visit() end)
  end
  if calls % 40 == 0 then
    sweep_note(text .. " (and the frame after it)")
    advance(1 / 60)
    drain_pool()
    sweep_reset()
  end
end

-- The arguments of one call of `row` in `mode`, and their text.
local function arguments(row, mode)
  local args, n = {}, #row.params
  local target = math.random(math.max(n, 1))
  for i, kind in ipairs(row.params) do
    if (mode == "wrong" and i == target) then
      args[i] = wrong()
    elseif mode == "nil" and i == target then
      args[i] = nil
    else
      args[i] = good(kind, mode == "edge")
    end
  end
  if config.releasing[row.name] then
    for i, kind in ipairs(row.params) do
      if string.match(kind, "^boolean") then args[i] = true end
    end
  end
  local limit = config.text_limits and config.text_limits[row.class .. ":" .. row.name]
  for i = 1, limit and n or 0 do
    if type(args[i]) == "string" then args[i] = string.sub(args[i], 1, limit) end
  end
  if mode == "missing" and n > 0 then n = n - 1 end
  if mode == "extra" then
    n = n + 1
    args[n] = pick({1, "x", CCPoint(0, 0)})
  end
  local texts = {}
  for i = 1, n do texts[i] = show(args[i]) end
  return args, n, table.concat(texts, ", ")
end

local function sweep_row(row, mode)
  local class = _G[row.class]
  if row.kind == "field" then
    local maker = config.makers[row.class] or function() return class() end
    local object = maker()
    local value = mode == "wrong" and wrong() or good(row.result, mode == "edge")
    call(row.class .. "." .. row.name .. " read", false, nil, function() return object[row.name] end)
    call(row.class .. "." .. row.name .. " = " .. show(value), false, nil, function() object[row.name] = value end)
    if string.find(row.result, "^record:") then
      -- A view held past the script's last reference to its owner.
      local view = object[row.name]
      object = nil
      collectgarbage()
      call(row.class .. "." .. row.name .. " view after its owner", false, nil, function() return tostring(view.x) end)
    end
    return
  end
  local args, n, text = arguments(row, mode)
  local owned = config.owned[row.name] or config.owned[row.class .. ":" .. row.name]
  local fn = (row.class == "" and _G or class)[row.name]
  if row.kind == "method" then
    -- A class without a maker of its own (a base such as CCAction) takes
    -- the object of one of its subclasses.
    local makers = config.makers[row.class] and {row.class} or makers_of(row.class)
    if #makers == 0 then return end
    local maker = pick(makers)
    local receiver = make(maker)
    text = maker .. ":" .. row.name .. "(" .. text .. ")"
    if mode == "dead" then
      drain_pool()
      text = "dead " .. text
    end
    local drawn = mode ~= "dead" and receiver ~= nil and is_a(maker, "CCNode") and receiver or nil
    call(text, owned, drawn, fn, receiver, unpack(args, 1, n))
  elseif row.kind == "new" and row.name == ".call" then
    call(row.class .. "(" .. text .. ")", false, nil, function(...) return class(...) end, unpack(args, 1, n))
  elseif row.kind == "new" and row.name == "new" then
    -- What new makes is the script's to free: deleted at once where the
    -- class has a delete, else left to the collector.
    call(row.class .. ":new(" .. text .. ")", false, nil, function(...)
      local record = fn(class, ...)
      if record == nil then return end
      if rawget(class, "delete") then record:delete() else tolua.takeownership(record) end
    end, unpack(args, 1, n))
  elseif row.kind == "static" or row.kind == "new" then
    call(row.class .. ":" .. row.name .. "(" .. text .. ")", owned, nil, fn, class, unpack(args, 1, n))
  elseif row.kind == "function" then
    call(row.name .. "(" .. text .. ")", owned, nil, fn, unpack(args, 1, n))
  end
end

math.randomseed(sweep_seed)
local rows = {}
for _, row in ipairs(manifest) do
  if row.kind ~= "class" and row.kind ~= "constant" and row.kind ~= "array" and swept[row.table] and
     not config.skipped[row.name] and not config.skipped[row.class .. ":" .. row.name] then
    rows[#rows + 1] = row
  end
end
for _, row in ipairs(rows) do
  for _, mode in ipairs(MODES) do
    sweep_row(row, mode)
  end
end
-- Then the same rows in a seeded order and random modes, until the calls
-- asked for (sweep_calls_wanted, at least three per row) are made.
local wanted = math.max(sweep_calls_wanted or 0, calls + #rows * 3)
while calls < wanted do
  sweep_row(pick(rows), pick(MODES))
end
drain_pool()
sweep_note("")

sweep_calls = calls
sweep_failures = failures
