-- The second entry script: builds the first scene and runs it.
--
-- The scene is made of what the engine's script module binds; each part
-- below takes its bindings as they come.
local scene = require("scene")

local application = CCApplication:sharedApplication()
demo.log("language " .. application:getCurrentLanguage() .. ", platform " .. application:getTargetPlatform())

scene.run()

-- The life cycle: the application delegate calls these by name.
function applicationDidEnterBackground()
  demo.backgrounds = demo.backgrounds + 1
  demo.log("entered the background")
end

function applicationWillEnterForeground()
  demo.foregrounds = demo.foregrounds + 1
  demo.log("back in the foreground")
end
