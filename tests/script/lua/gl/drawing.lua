-- The drawing functions draw into the offscreen context under the director's
-- 2D projection (one point is one pixel, origin bottom-left). Pixel centres
-- are at half units, so lines and points are placed on them.

local function expect_pixel(x, y, expected, what)
  local r, g, b, a = read_pixel(x, y)
  local got = {r, g, b, a}
  for i = 1, 4 do
    if math.abs(got[i] - expected[i]) > 1 then  -- one step of 8-bit rounding
      error(string.format("%s: pixel (%d, %d) is %d,%d,%d,%d", what, x, y, r, g, b, a), 2)
    end
  end
end

local BLACK, RED, WHITE = {0, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}

local function fresh()
  CCDirector:sharedDirector():setProjection(kCCDirectorProjection2D)
  clear_screen()
end

test("a line, a polygon and a circle", function()
  fresh()
  ccDrawColor4F(1, 0, 0, 1)
  ccDrawLine(ccp(10, 20.5), ccp(200, 20.5))
  expect_pixel(100, 20, RED, "on the line")
  expect_pixel(100, 22, BLACK, "beside the line")

  ccDrawSolidRect(ccp(30, 40), ccp(60, 80), ccc4f(0, 0, 1, 1))
  expect_pixel(45, 60, {0, 0, 255, 255}, "inside the polygon")
  expect_pixel(61, 60, BLACK, "outside the polygon")
  ccDrawLine(ccp(10, 100.5), ccp(20, 100.5))
  expect_pixel(15, 100, RED, "the solid polygon left the primitive colour")

  ccDrawColor4B(255, 255, 255, 255)
  ccDrawCircle(ccp(128.5, 128.5), 50, 0, 360, true)
  expect_pixel(178, 129, WHITE, "on the circle")
  expect_pixel(150, 128, WHITE, "the line to the centre")
  expect_pixel(128, 150, BLACK, "inside the circle")
  expect_pixel(200, 129, BLACK, "outside the circle")
  ccDrawRect(ccp(200.5, 200.5), ccp(240.5, 240.5))
  expect_pixel(220, 200, WHITE, "the rectangle's bottom edge")
  expect_pixel(220, 220, BLACK, "the outline only")
end)

test("colours keep their float components", function()
  fresh()
  ccDrawColor4F(0.5, 0.5, 0.5, 1)
  ccDrawLine(ccp(10, 20.5), ccp(200, 20.5))
  expect_pixel(100, 20, {128, 128, 128, 255}, "half grey, not black")
  ccDrawColor4B(255, 128, 0, 255)
  ccDrawLine(ccp(10, 30.5), ccp(200, 30.5))
  expect_pixel(100, 30, {255, 128, 0, 255}, "bytes over 255")
end)

test("points, one script point at a time", function()
  fresh()
  ccDrawColor4F(1, 1, 1, 1)
  ccPointSize(4)
  ccDrawPoint(ccp(20, 200))
  expect_pixel(19, 199, WHITE, "a 4-pixel point")
  expect_pixel(23, 199, BLACK, "beside the point")
  ccDrawPoints(ccp(60, 200), 1)
  expect_pixel(60, 200, WHITE, "one point of ccDrawPoints")
  ccDrawPoly(ccp(100, 200), 1, true)
  ccDrawSolidPoly(ccp(100, 200), 0, ccc4f(1, 1, 1, 1))
  ccPointSize(1)
end)

test("curves and the segment checks", function()
  fresh()
  ccDrawColor4F(1, 1, 1, 1)
  ccDrawQuadBezier(ccp(10, 50.5), ccp(60, 50.5), ccp(110, 50.5), 1)
  expect_pixel(80, 50, WHITE, "one segment is the straight line")
  ccDrawCubicBezier(ccp(10, 70.5), ccp(40, 70.5), ccp(80, 70.5), ccp(110, 70.5), 8)
  expect_pixel(80, 70, WHITE, "cubic curve")
  for _, segments in ipairs({0, -5}) do
    ccDrawCircle(ccp(128.5, 128.5), 50, 0, segments, true)
    ccDrawQuadBezier(ccp(10, 150.5), ccp(60, 150.5), ccp(110, 150.5), segments)
  end
  expect_pixel(150, 128, BLACK, "no circle without segments")
  expect_pixel(80, 150, BLACK, "no curve without segments")
  ccDrawCircle(ccp(128.5, 128.5), 50, 0, 1e12, true)
  expect_pixel(150, 128, WHITE, "a huge count is capped and drawn")
end)

test("the primitives follow a rebuilt shader cache", function()
  fresh()
  ccDrawColor4F(1, 0, 0, 1)
  ccDrawLine(ccp(10, 20.5), ccp(200, 20.5))
  purge_shaders()
  clear_screen()
  ccDrawLine(ccp(10, 20.5), ccp(200, 20.5))
  expect_pixel(100, 20, RED, "drawn with the rebuilt program")
end)
