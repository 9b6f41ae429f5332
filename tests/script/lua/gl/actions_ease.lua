-- Spline actions and eases built in Lua.

local function points(n)
  local array = CCPointArray:create(n)
  for i = 1, n do array:addControlPoint(CCPoint(i * 10, 0)) end
  return array
end

test("spline actions keep their point arrays", function()
  local array = points(4)
  local spline = CCCardinalSplineTo:create(1, array, 0.5)
  expect_eq(spline:getPoints(), array, "the action's array")
  local before = array:retainCount()
  spline:setPoints(array)
  expect_eq(array:retainCount(), before, "the same array again stays alive and counted once")
  local other = points(2)
  spline:setPoints(other)
  expect_eq(array:retainCount(), before - 1, "the old array released")
  expect_eq(spline:getPoints(), other, "the new array")
  local copy = spline:copyWithZone(nil)
  expect_eq(tolua.type(copy), "CCCardinalSplineTo", "a spline's copy is a spline")
  copy:release()
  expect_eq(CCCatmullRomTo:create(1, points(3)):getDuration(), 1, "Catmull-Rom to")
  expect_eq(CCCatmullRomBy:create(1, points(3)):getDuration(), 1, "Catmull-Rom by")
  expect_eq(CCCardinalSplineBy:create(1, points(3), 0.2):reverse():getDuration(), 1, "reverse")
end)

test("eases take their inner action's duration; the elastic period defaults", function()
  local cases = {
    CCActionEase, CCEaseExponentialIn, CCEaseExponentialOut, CCEaseExponentialInOut, CCEaseSineIn,
    CCEaseSineOut, CCEaseSineInOut, CCEaseElastic, CCEaseElasticIn, CCEaseElasticOut, CCEaseElasticInOut,
    CCEaseBounce, CCEaseBounceIn, CCEaseBounceOut, CCEaseBounceInOut, CCEaseBackIn, CCEaseBackOut,
    CCEaseBackInOut,
  }
  for i, class in ipairs(cases) do
    local ease = class:create(CCDelayTime:create(2))
    expect_eq(ease:getDuration(), 2, "ease " .. i)
    local back = ease:reverse()
    if class == CCEaseElastic then
      expect_eq(back, nil, "the plain elastic ease has no reverse")
    else
      expect_eq(back and back:getDuration(), 2, "reversed ease " .. i)
    end
    local copy = ease:copyWithZone(nil)
    copy:release()
  end
  for _, class in ipairs({CCEaseRateAction, CCEaseIn, CCEaseOut, CCEaseInOut}) do
    expect_eq(class:create(CCDelayTime:create(3), 2):getDuration(), 3, "rate ease")
  end
  local elastic = CCEaseElasticOut:create(CCDelayTime:create(1))
  expect_near(elastic:getPeriod(), 0.3, "default period", 1e-7)
  elastic:setPeriod(0.5)
  expect_eq(elastic:getPeriod(), 0.5, "period written")
  expect_eq(CCEaseIn:create(CCDelayTime:create(1), 2) ~= nil, true, "rate ease made")
end)

test("a tension, rate or period that is no finite number is refused", function()
  local nan = 0 / 0
  expect_eq(CCCardinalSplineTo:create(0.5, points(3), nan), nil, "spline to")
  expect_eq(CCCardinalSplineBy:create(0.5, points(3), math.huge), nil, "spline by")
  for _, class in ipairs({CCEaseRateAction, CCEaseIn, CCEaseOut, CCEaseInOut}) do
    for _, rate in ipairs({nan, math.huge, -math.huge, -2}) do
      expect_eq(class:create(CCMoveBy:create(1, CCPoint(10, 0)), rate), nil, "rate " .. rate)
    end
  end
  local elastic = CCEaseElasticIn:create(CCMoveBy:create(1, CCPoint(10, 0)), nan)
  expect_near(elastic:getPeriod(), 0.3, "a period that is no number stays the default", 1e-7)
  elastic:setPeriod(-math.huge)
  expect_near(elastic:getPeriod(), 0.3, "and so does one set later", 1e-7)
end)

test("an ease's value is cleared when it dies", function()
  local ease = CCEaseIn:create(CCDelayTime:create(1), 2)
  drain_pool()
  expect_error(function() ease:getDuration() end, "invalid 'self' in function 'getDuration'")
end)

test("misuse raises script errors", function()
  local cases = {
    {function() CCEaseElasticOut:create(CCDelayTime:create(1), nil) end,
     "error in function 'create'.\n     argument #3 is 'nil'; 'number' expected.\n"},
    {function() CCEaseSineIn:create(nil) end,
     "error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() CCCatmullRomTo:create(1, nil) end,
     "error in function 'create'.\n     argument #3 is 'nil'; 'value' expected.\n"},
    {function() CCCardinalSplineTo:create(1, points(2), 0.5):setPoints(nil) end,
     "error in function 'setPoints'.\n     argument #2 is 'nil'; 'value' expected.\n"},
  }
  for i, case in ipairs(cases) do expect_error(case[1], case[2], "case " .. i) end
end)
