-- The big map bindings: the definition record, the layer and the file function.

local function expect_error_with(fn, parts, what)
  local message = error_text(fn)
  if not message then error((what or "call") .. ": no error", 2) end
  for _, part in ipairs(parts) do
    if not message:find(part, 1, true) then
      error(string.format("%s: %q lacks %q", what or "error", message, part), 2)
    end
  end
end

test("a new record has maxTextureCount 8 and every other field 0", function()
  for _, args in ipairs({MapDefineArgs:new_local(), MapDefineArgs()}) do
    expect_eq(args.maxTextureCount, 8, "maxTextureCount")
    for _, field in ipairs({"texSize", "spriteSize", "totalLevel", "lowerBoundX", "lowerBoundY", "upboundX",
                            "upboundY"}) do
      expect_eq(args[field], 0, field)
    end
  end
end)

test("integer fields truncate, float fields keep their value, strings are refused", function()
  local args = MapDefineArgs()
  args.maxTextureCount = 9.8
  expect_eq(args.maxTextureCount, 9)
  args.totalLevel = -1.5
  expect_eq(args.totalLevel, -1)
  args.texSize = 512.5
  expect_eq(args.texSize, 512.5)
  args.upboundY = -3.25
  expect_eq(args.upboundY, -3.25)
  expect_error_with(function() args.texSize = "big" end,
                    {"invalid type in variable assignment.", "value is 'string'; 'number' expected."})
  expect_error_with(function() args.totalLevel = "many" end, {"'number' expected"})
  expect_eq(args.texSize, 512.5, "after the refused assignment")
end)

test("a layer made from a record names its tiles", function()
  local args = MapDefineArgs()
  args.texSize = 512
  args.spriteSize = 256
  args.totalLevel = 12
  local layer = BigMapLayer:createWithArgs(nil, args)
  assert(layer, "no layer")
  layer:setResourcePrefix("m_")
  expect_eq(layer:getTextureFilename(1, 1, 2), "m_01-001-002.pvr.ccz")
  layer:setResourcePrefix("t_")
  expect_eq(layer:getTextureFilename(0, 1234, 5), "t_00-1234-005.pvr.ccz")
  -- A missing tile is refused by the texture cache, not by the layer.
  layer:loadTexture(1, 0, 0)
  -- The layer's base is CCLayer: node functions reach it.
  layer:setPosition(10, 20)
  expect_eq(layer:getPositionX(), 10)
end)

test("bad records, levels and names are refused", function()
  local cases = {
    {"sizes 0", 0, 0}, {"NaN", 0 / 0, 32}, {"sprite 0.3", 64, 0.3}, {"texture below sprite", 16, 32},
    {"infinite", math.huge, 1},
  }
  for _, case in ipairs(cases) do
    local args = MapDefineArgs()
    args.texSize = case[2]
    args.spriteSize = case[3]
    expect_eq(BigMapLayer:createWithArgs(nil, args), nil, case[1])
  end
  expect_error_with(function() BigMapLayer:createWithArgs(nil, nil) end,
                    {"error in function 'createWithArgs'.", "argument #3"})
  local args = MapDefineArgs()
  args.texSize = 64
  args.spriteSize = 32
  local layer = BigMapLayer:createWithArgs(nil, args)
  expect_eq(layer:getTextureFilename(8, 0, 0), "", "level 8")
  expect_eq(layer:getTextureFilename(-1, 0, 0), "", "level -1")
  layer:loadTexture(8, 0, 0)
  layer:loadTexture(-1, 0, 0)
  layer:loadTexture(1, 70000, 0)
  expect_error_with(function() layer:setResourcePrefix(nil) end, {"error in function 'setResourcePrefix'."})
  expect_error_with(function() layer:getTextureFilename("one", 0, 0) end, {"error in function 'getTextureFilename'."})
  expect_error_with(function() BigMapLayer.loadTexture(nil, 1, 0, 0) end, {"loadTexture"})
end)

test("MT_loadFileDataToCCString hands the script the only reference", function()
  write_file("data.txt", "line one\nline two\n")
  write_file("binary.bin", "a\0b\255")
  local text = MT_loadFileDataToCCString("data.txt")
  expect_eq(text:getCString(), "line one\nline two\n")
  expect_eq(text:retainCount(), 1)
  local binary = MT_loadFileDataToCCString("binary.bin")
  expect_eq(binary:length(), 4)
  expect_eq(binary:getCString(), "a")
  expect_eq(MT_loadFileDataToCCString("missing.txt"), nil)
  text:release()
  expect_eq(tolua.isnull(text), true, "after its release")
  binary:release()
  expect_error_with(function() MT_loadFileDataToCCString(nil) end, {"MT_loadFileDataToCCString"})
end)
