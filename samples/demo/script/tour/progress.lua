-- A radial progress timer filling over and over, a bar filling beside it,
-- and a motion streak trailing a point that circles the screen.
return {
  name = "progress",
  item = "Progress",
  title = "Progress timer and motion streak",
  colour = {60, 20, 20},
  transition = "CCTransitionTurnOffTiles",
  build = function(layer)
    local radial = CCProgressTimer:create(CCSprite:create("ball.png"))
    radial:setType(kCCProgressTimerTypeRadial)
    radial:setScale(3)
    radial:setPosition(CCPoint(260, 420))
    radial:runAction(CCRepeatForever:create(CCProgressFromTo:create(2, 0, 100)))
    layer:addChild(radial)

    local bar = CCProgressTimer:create(CCSprite:create("tile.png"))
    bar:setType(kCCProgressTimerTypeBar)
    bar:setMidpoint(CCPoint(0, 0.5))
    bar:setBarChangeRate(CCPoint(1, 0))
    bar:setScaleX(6)
    bar:setPosition(CCPoint(260, 180))
    bar:runAction(CCRepeatForever:create(CCProgressFromTo:create(2, 0, 100)))
    layer:addChild(bar)

    local streak = CCMotionStreak:create(0.8, 4, 24, ccc3(255, 230, 120), "spark.png")
    layer:addChild(streak)
    local angle = 0
    streak:scheduleUpdateWithPriorityLua(function(dt)
      angle = angle + dt * 3
      streak:setPosition(CCPoint(720 + 160 * math.cos(angle), 380 + 160 * math.sin(angle)))
    end, 0)
    demo.log("progress: radial and bar timers, streak of width 24")
  end,
}
