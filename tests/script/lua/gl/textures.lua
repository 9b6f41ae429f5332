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
  expect_eq(CCTexture2D.releaseData, nil, "texture data cannot be freed from script")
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
