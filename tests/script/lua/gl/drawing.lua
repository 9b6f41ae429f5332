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

-- A point of the cardinal spline segment from p1 to p2 in Hermite form:
-- tangents (1 - tension) / 2 times p2 - p0 and p3 - p1.
local function spline_point(p0, p1, p2, p3, tension, t)
  local s = (1 - tension) / 2
  local t2, t3 = t * t, t * t * t
  local h00, h10 = 2 * t3 - 3 * t2 + 1, t3 - 2 * t2 + t
  local h01, h11 = -2 * t3 + 3 * t2, t3 - t2
  local function axis(k)
    return h00 * p1[k] + h10 * s * (p2[k] - p0[k]) + h01 * p2[k] + h11 * s * (p3[k] - p1[k])
  end
  return axis(1), axis(2)
end

-- A one-pixel line lights, in each column (or row) it crosses, the pixel
-- whose centre is nearest to it along the other axis: within 0.5 there and
-- within 0.5 more along the line's own slope (at most 1), so a lit pixel lies
-- within one pixel of the pixel holding any point of the curve. With 100
-- vertices per segment the chords stay far below a pixel from the curve.
local function lit_near(x, y)
  local cx, cy = math.floor(x), math.floor(y)
  for dx = -1, 1 do
    for dy = -1, 1 do
      local r, g, b = read_pixel(cx + dx, cy + dy)
      if r + g + b > 0 then return true end
    end
  end
  return false
end

-- The least distance from (x, y) to the spline A-B-C, sampled finely.
local function distance_to_spline(x, y, A, B, C, tension)
  local best = math.huge
  for _, seg in ipairs({{A, A, B, C}, {A, B, C, C}}) do
    for k = 0, 400 do
      local px, py = spline_point(seg[1], seg[2], seg[3], seg[4], tension, k / 400)
      best = math.min(best, math.sqrt((px - x) ^ 2 + (py - y) ^ 2))
    end
  end
  return best
end

local function point_array(points)
  local array = CCPointArray:create(#points)
  for _, p in ipairs(points) do array:addControlPoint(ccp(p[1], p[2])) end
  return array
end

test("splines pass through the spline formula's points", function()
  local A, B, C = {20, 60}, {120, 60}, {220, 200}
  for _, case in ipairs({
    {"Catmull-Rom", 0.5, function(array) ccDrawCatmullRom(array, 300) end},
    {"cardinal", 0.2, function(array) ccDrawCardinalSpline(array, 0.2, 300) end},
  }) do
    local name, tension, draw = case[1], case[2], case[3]
    local checked_wrong = 0
    fresh()
    ccDrawColor4F(1, 1, 1, 1)
    draw(point_array({A, B, C}))
    -- The first segment is led by the first point itself, the second by A.
    for _, t in ipairs({0.25, 0.5, 0.75}) do
      local x, y = spline_point(A, A, B, C, tension, t)
      if not lit_near(x, y) then error(string.format("%s: first segment at t=%g (%.1f, %.1f) not drawn", name, t, x, y)) end
      x, y = spline_point(A, B, C, C, tension, t)
      if not lit_near(x, y) then error(string.format("%s: second segment at t=%g (%.1f, %.1f) not drawn", name, t, x, y)) end
      -- Led by the last point, the first segment would dip below A-B. The
      -- window of lit_near reaches pixel centres 2.2 from the point, a lit
      -- pixel lies within 1 of the curve: where the true curve stays over
      -- 3.5 away, that window must be dark.
      local wx, wy = spline_point(C, A, B, C, tension, t)
      if distance_to_spline(wx, wy, A, B, C, tension) > 3.5 then
        checked_wrong = checked_wrong + 1
        if lit_near(wx, wy) then
          error(string.format("%s: first segment bends toward the last point at t=%g", name, t))
        end
      end
    end
    expect_eq(checked_wrong > 0, true, name .. ": some point of the wrong curve lies apart")
    if not lit_near(C[1], C[2]) then error(name .. ": the spline does not reach the last point") end
  end
end)

test("splines refuse fewer than two points and no segments", function()
  fresh()
  ccDrawColor4F(1, 1, 1, 1)
  ccDrawCatmullRom(point_array({}), 100)
  ccDrawCardinalSpline(point_array({{128.5, 128.5}}), 0.5, 100)
  expect_pixel(128, 128, BLACK, "one point draws nothing")
  for _, segments in ipairs({0, -5}) do
    ccDrawCatmullRom(point_array({{10, 40.5}, {250, 40.5}}), segments)
  end
  expect_pixel(128, 40, BLACK, "no spline without segments")
  ccDrawCardinalSpline(point_array({{10, 40.5}, {250, 40.5}}), 0.5, 1e12)
  expect_pixel(100, 40, WHITE, "a huge count is capped and drawn")
end)
