-- Sound: a looping background tune and an effect on each tap of "Beep".
local screen = require("tour.screen")

local audio = SimpleAudioEngine:sharedEngine()

return {
  name = "sound",
  item = "Sound",
  title = "Sound",
  colour = {40, 40, 40},
  transition = "CCTransitionShrinkGrow",
  build = function(layer)
    audio:playBackgroundMusic("tune.wav", true)
    local status = screen.label("Music playing", 32, 512, 300)
    layer:addChild(status)
    layer:addChild(screen.menu({{"Beep", 512, 460, function()
      local id = audio:playEffect("beep.wav")
      status:setString("Effect " .. id)
      demo.log("sound: effect " .. id .. " playing")
    end}}))
    demo.log("sound: music " .. (audio:isBackgroundMusicPlaying() and "playing" or "silent"))
  end,
  leave = function()
    audio:stopBackgroundMusic()
  end,
}
