-- File utilities, the settings store and the notification centre.

local function write(path, bytes)
  local f = assert(io.open(path, "wb"))
  f:write(bytes)
  f:close()
end

local function read(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local bytes = f:read("*a")
  f:close()
  return bytes
end

test("folders and full paths", function()
  local fu = CCFileUtils:sharedFileUtils()
  expect_eq(fu:getWriteablePath(), test_folder .. "/Documents/", "writeable path")
  expect_eq(fu:getWriteableDataPath(), fu:getWriteablePath(), "writeable data path")
  expect_eq(fu:getCachePath(), test_folder .. "/Caches/", "cache path")

  os.execute("mkdir -p '" .. test_folder .. "/Bundle/res/hd'")
  write(test_folder .. "/Bundle/res/hd/pic.png", "x")
  fu:setResourceDirectory("res")
  fu:addSearchResolutionsOrder("hd")
  local full = test_folder .. "/Bundle/res/hd/pic.png"
  expect_eq(fu:fullPathForFilename("pic.png"), full, "found under the resource directory and resolution")
  expect_eq(fu:fullPathFromRelativePath("pic.png"), full, "relative path")
  expect_eq(fu:fullPathForFilename("missing.png"), "missing.png", "a missing file is its own name")
  expect_eq(fu:fullPathFromRelativeFile("other.plist", "pic.png"), test_folder .. "/Bundle/res/hd/other.plist",
    "beside the relative file")

  local cases = {
    {function() fu:setResourceDirectory(nil) end, "setResourceDirectory", 2},
    {function() fu:addSearchResolutionsOrder(nil) end, "addSearchResolutionsOrder", 2},
    {function() fu:fullPathForFilename(nil) end, "fullPathForFilename", 2},
    {function() fu:fullPathFromRelativePath(nil) end, "fullPathFromRelativePath", 2},
    {function() fu:fullPathFromRelativeFile("a", nil) end, "fullPathFromRelativeFile", 3},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], string.format("error in function '%s'.\n     argument #%d is 'nil'; 'value' expected.\n",
      case[2], case[3]), "case " .. i)
  end
  expect_error(function() CCFileUtils.getCachePath(nil) end, "invalid 'self' in function 'getCachePath'")
end)

test("an update written during the run is found after purgeCachedEntries", function()
  local fu = CCFileUtils:sharedFileUtils()
  local updates = test_folder .. "/Documents/updates"
  local bundled = test_folder .. "/Bundle/level.dat"
  local update = updates .. "/level.dat"
  os.execute("mkdir -p '" .. updates .. "'")
  write(bundled, "bundle")
  fu:setResourceDirectory(updates)
  expect_eq(fu:fullPathForFilename("level.dat"), bundled, "the bundle's file")
  write(update, "update")
  expect_eq(fu:fullPathForFilename("level.dat"), bundled, "the cached path until the purge")
  CCFileUtils:purgeCachedEntries()
  expect_eq(fu:fullPathForFilename("level.dat"), update, "the update after the purge")
  os.remove(update)
  expect_eq(fu:fullPathForFilename("level.dat"), bundled, "the bundle's file once the update is gone")
  write(update, "again")
  fu:purgeCachedEntries()
  expect_eq(fu:fullPathForFilename("level.dat"), update, "purged through the instance too")
  expect_error(function() CCFileUtils.purgeCachedEntries(nil) end, "invalid 'self' in function 'purgeCachedEntries'")
end)

test("settings survive a purge, also through a value fetched before it", function()
  local ud = CCUserDefault:sharedUserDefault()
  local path = CCUserDefault:getXMLFilePath()
  expect_eq(path, test_folder .. "/Documents/UserDefault.xml", "settings file")
  expect_eq(ud:getIntegerForKey("never"), 0, "integer default")
  expect_eq(ud:getStringForKey("never"), "", "string default")
  expect_eq(ud:getBoolForKey("never"), false, "bool default")

  ud:setIntegerForKey("level", 7.9)
  ud:setBoolForKey("music", true)
  ud:setStringForKey("name", "Ann & <Bo>")
  ud:setStringForKey("cleared", nil)
  ud:setDoubleForKey("tiny", 1e-7)
  ud:setDoubleForKey("big", 123456789.123456789)
  ud:setFloatForKey("volume", 0.1)
  ud:setIntegerForKey(nil, 5)
  expect_eq(ud:getIntegerForKey(nil), 0, "a nil key reads the default")
  expect_eq(read(path):find("level", 1, true), nil, "only in memory before a flush or purge")

  CCUserDefault:purgeSharedUserDefault()
  expect_eq(read(path):find("<level>7</level>", 1, true) ~= nil, true, "the purge wrote the file")
  CCUserDefault:purgeSharedUserDefault()

  -- ud was fetched before both purges: it reaches the store's current instance.
  local values = {
    {ud:getIntegerForKey("level"), 7, "integer truncated"},
    {ud:getBoolForKey("music"), true, "bool"},
    {ud:getStringForKey("name"), "Ann & <Bo>", "string"},
    {ud:getStringForKey("cleared"), "", "nil string"},
    {ud:getDoubleForKey("tiny"), 1e-7, "small double kept"},
    {ud:getDoubleForKey("big"), 123456789.123456789, "large double kept"},
    {ud:getFloatForKey("volume"), 0.10000000149011612, "float"},
    {ud:getDoubleForKey("volume"), 0.100000001, "float written with nine digits"},
  }
  for _, v in ipairs(values) do expect_eq(v[1], v[2], v[3]) end
  ud:setIntegerForKey("level", 8)
  ud:flush()
  expect_eq(read(path):find("<level>8</level>", 1, true) ~= nil, true, "flush wrote the file")
  expect_error(function() ud:setIntegerForKey("k", "x") end,
    "error in function 'setIntegerForKey'.\n     argument #3 is 'string'; 'number' expected.\n")
  expect_error(function() CCUserDefault.flush(nil) end, "invalid 'self' in function 'flush'")
end)

test("a script observer receives posted notifications", function()
  local nc = CCNotificationCenter:sharedNotificationCenter()
  local first, second = {}, {}
  nc:registerScriptObserver(function(name) first[#first + 1] = name end)
  nc:postNotification("hello")
  expect_eq(first[1], "hello", "observer called with the name")
  nc:registerScriptObserver(function(name) second[#second + 1] = name end)
  nc:postNotification("again")
  expect_eq(#first, 1, "the replaced observer is not called")
  expect_eq(second[1], "again", "the new observer is")
  nc:unregisterScriptObserver()
  nc:postNotification("unheard")
  expect_eq(#second, 1, "no observer after unregistering")

  local cases = {
    {function() nc:registerScriptObserver(nil) end,
     "error in function 'registerScriptObserver'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() nc:registerScriptObserver(1) end,
     "error in function 'registerScriptObserver'.\n     argument #2 is 'number'; '[not function]' expected.\n"},
    {function() nc:postNotification(nil) end,
     "error in function 'postNotification'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCNotificationCenter.postNotification(nil, "x") end, "invalid 'self' in function 'postNotification'"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
end)
