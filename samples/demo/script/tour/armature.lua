-- Skeletal animation: a robot exported at build time (an atlas, its
-- sprite-frame list and the armature export) waving its arm.
return {
  name = "armature",
  item = "Skeleton",
  title = "Skeletal animation",
  colour = {50, 40, 30},
  transition = "CCTransitionMoveInR",
  build = function(layer)
    local manager = CCArmatureDataManager:sharedArmatureDataManager()
    manager:addArmatureFileInfo("robot.png", "robot.plist", "robot.xml")
    local robot = CCArmature:create("robot")
    robot:setPosition(CCPoint(512, 384))
    robot:setScale(3)
    layer:addChild(robot)
    robot:getAnimation():play("wave")
    demo.log(string.format("armature: robot of %d movements playing \"wave\"", robot:getAnimation():getMovementCount()))
  end,
}
