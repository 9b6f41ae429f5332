-- Textures, atlases, the texture cache and render textures from script, with
-- a view of 256 x 256 points.

test("atlas quads go in and come out as copies; indices past the atlas do nothing", function()
  local texture = CCTextureCache:sharedTextureCache():addImage(solid_png("quads.png", 0, 0, 0, 255))
  local atlas = CCTextureAtlas:createWithTexture(texture, 2)
  local quad = ccV3F_C4B_T2F_Quad:new_local()
  quad.tl.vertices.x = 5
  atlas:setQuads(quad)
  quad = nil
  collectgarbage()
  local copy = atlas:getQuads()
  expect_eq(copy.tl.vertices.x, 5, "set quad copied into the atlas")
  copy.tl.vertices.x = 9
  expect_eq(atlas:getQuads().tl.vertices.x, 5, "the result is a copy")
  local other = ccV3F_C4B_T2F_Quad:new_local()
  atlas:updateQuad(other, 7)
  atlas:insertQuad(other, 2)
  atlas:removeQuadAtIndex(9)
  atlas:moveQuadsFromIndex(1, 40, 0)
  atlas:fillWithEmptyQuadsFromIndex(1, 30)
  atlas:insertQuadFromIndex(8, 0)
  atlas:drawNumberOfQuads(50, 3)
  expect_eq(atlas:getTotalQuads(), 0, "out-of-range operations changed nothing")
  expect_eq(error_text(function() atlas:updateQuad(nil, 0) end) ~= nil, true, "nil quad refused")
end)

test("texture data stays the engine's: keepData hands back its pointer, releaseData refuses", function()
  local texture = CCTextureCache:sharedTextureCache():addImage(solid_png("kept.png", 1, 1, 1, 255))
  local node = CCNode:create()
  expect_eq(texture:keepData(nil, 4), nil, "no data, none kept")
  -- A light userdata a script holds may point anywhere: never freed.
  local pointer = texture:keepData(node:getUserData(), 16)
  expect_eq(pointer, node:getUserData(), "the same pointer back")
  expect_error(function() texture:releaseData(nil) end, "precondition failed in function 'releaseData'")
  expect_error(function() texture:releaseData(CCNode:create()) end,
    "precondition failed in function 'releaseData'")
  expect_error(function() texture:keepData(nil) end,
    "error in function 'keepData'.\n     argument #3 is '[no object]'; 'number' expected.\n")
end)

test("texture values and parameters", function()
  local texture = CCTextureCache:sharedTextureCache():addImage(solid_png("values.png", 1, 1, 1, 255))
  expect_eq(texture:getPixelsWide() * 1000 + texture:getPixelsHigh(), 16016, "pixels")
  expect_eq(texture:bitsPerPixelForFormat(2), 16, "RGB565")
  expect_eq(texture:bitsPerPixelForFormat(10), 4294967295, "unknown format")
  expect_eq(texture:stringForFormat(), "RGBA8888", "own format")
  expect_eq(error_text(function() texture:setTexParameters(nil) end),
    "error in function 'setTexParameters'.\n     argument #2 is 'nil'; 'value' expected.\n", "nil parameters")
  local params = ccTexParams:new_local()
  params.minFilter, params.magFilter, params.wrapS, params.wrapT = 9728, 9728, 33071, 33071
  texture:setTexParameters(params)
  expect_eq(CCTextureCache:sharedTextureCache():textureForKey("no such key"), nil, "no texture")
end)

test("a render texture's image becomes a cached texture", function()
  local target = CCRenderTexture:create(8, 8)
  target:beginWithClear(1, 0, 0, 1)
  target:endToLua()
  local image = target:newCCImage()
  local texture = CCTextureCache:sharedTextureCache():addUIImage(image, "drawn")
  expect_eq(texture:getPixelsWide(), 8, "texture of the image")
  expect_eq(CCTextureCache:sharedTextureCache():textureForKey("drawn"), texture, "cached under the key")
  image = nil
  collectgarbage()
  draw_frame()
  expect_eq(error_text(function() CCRenderTexture.endToLua(nil) end), "invalid 'self' in function 'end'", "end")
end)

test("a render texture saves to a full path, and under a name with an image format box", function()
  local target = CCRenderTexture:create(4, 4)
  target:beginWithClear(0, 1, 0, 1)
  target:endToLua()
  local full = CCFileUtils:sharedFileUtils():getWriteablePath() .. "gx_saved_by_path.png"
  os.remove(full)
  expect_eq(target:saveToFile(full), true, "saved to the full path")
  local saved = io.open(full, "rb")
  expect_eq(saved and saved:read(4), "\137PNG", "a PNG at the full path")
  if saved then saved:close() end
  os.remove(full)
  -- No engine row makes a format box; the probe does, as a native would.
  local png = ScriptProbe:imageFormat(kCCImageFormatPNG)
  expect_eq(tolua.type(png), "tCCImageFormat", "a format box")
  local name = "gx_saved_with_format.png"
  local path = CCFileUtils:sharedFileUtils():getWriteablePath() .. name
  os.remove(path)
  expect_eq(target:saveToFile(name, png), true, "saved")
  local file = io.open(path, "rb")
  expect_eq(file and file:read(4), "\137PNG", "a PNG in the writable folder")
  if file then file:close() end
  os.remove(path)
  expect_eq(target:saveToFile("../escape.png", png), false, "a name must stay in the folder")
  -- A plain number is no format box: neither form takes it.
  expect_error(function() target:saveToFile(name, kCCImageFormatPNG) end,
    "error in function 'saveToFile'.\n     argument #3 is 'number'; '[no object]' expected.\n")
  expect_error(function() target:saveToFile(name, nil) end,
    "error in function 'saveToFile'.\n     argument #3 is 'nil'; '[no object]' expected.\n")
end)
