-- Particles: two built-in presets and one system read from a definition
-- file written at build time.
return {
  name = "particles",
  item = "Particles",
  title = "Particles",
  colour = {10, 10, 30},
  transition = "CCTransitionFlipX",
  build = function(layer)
    local fire = CCParticleFire:create()
    fire:setPosition(CCPoint(220, 200))
    layer:addChild(fire)

    local galaxy = CCParticleGalaxy:create()
    galaxy:setPosition(CCPoint(512, 460))
    layer:addChild(galaxy)

    local fountain = CCParticleSystemQuad:create("fountain.plist")
    fountain:setPosition(CCPoint(800, 160))
    layer:addChild(fountain)

    -- Half a second in, each system should be emitting.
    layer:runAction(CCSequence:createWithTwoActions(CCDelayTime:create(0.5), CCCallFunc:create(function()
      local counts = {fire:getParticleCount(), galaxy:getParticleCount(), fountain:getParticleCount()}
      demo.log(string.format("particles: fire %d, galaxy %d, fountain %d", counts[1], counts[2], counts[3]))
      if counts[1] > 0 and counts[2] > 0 and counts[3] > 0 then
        demo.log("particles: all three emitting")
      end
    end)))
  end,
}
