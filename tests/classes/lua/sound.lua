-- CSound as the game's scripts use it, on the recording kit. The runner
-- writes the project "m" (events theme and battle, looping, and click) and
-- gives event(name), listener() and category() to read what the kit saw.
-- The checks are the harness's.

-- The constants and the single instance.
expect_eq(G_All, 0, "G_All")
expect_eq(G_Music, 1, "G_Music")
expect_eq(G_Sound, 2, "G_Sound")
expect_eq(CHANNEL_ALL, 0, "CHANNEL_ALL")
expect_eq(CHANNEL_MUSIC, 1, "CHANNEL_MUSIC")
expect_eq(CHANNEL_SOUND, 2, "CHANNEL_SOUND")
local sound = CSound:sharedSound()
assert(sound ~= nil and sound == CSound:sharedSound(), "one instance")
expect_eq(tolua.type(sound), "CSound", "type")

-- Only player 1 exists.
expect_eq(sound:playMusic(2, "theme", "m"), 1, "player 2")
expect_eq(event("theme"), nil, "nothing played by player 2")

-- Music on key 1 (channel 1 by default for playMusic).
expect_eq(sound:playMusic(1, "theme", "m", 100, 1), 0, "playMusic")
expect_eq(event("theme").starts, 1, "theme started")
expect_eq(event("theme").volume, 1, "theme volume")

-- setVolume on channel 0 (the default) changes nothing; on the music channel it does.
sound:setVolume(50)
expect_eq(event("theme").volume, 1, "channel 0")
sound:setVolume(50, CHANNEL_MUSIC)
expect_eq(event("theme").volume, 0.5, "music channel at 50")

-- musicSwitch truncates its number: 0.9 is 0, off.
sound:musicSwitch(0.9)
expect_eq(event("theme").volume, 0, "music off")
sound:musicSwitch(1)
expect_eq(event("theme").volume, 0.5, "music on")

-- stopMusic stops key 1 by default; a second call finds no owner.
expect_eq(sound:stopMusic(), 0, "stopMusic")
expect_eq(event("theme").stops, 1, "theme stopped")
expect_eq(sound:stopMusic(), 1, "second stopMusic")

-- playSound plays once on key 0 and channel 2; switching samples off does
-- not silence a playing one, but later plays start at volume 0.
expect_eq(sound:playSound(1, "click", "m"), 0, "playSound")
expect_eq(event("click").starts, 1, "click started")
expect_eq(event("click").volume, 1, "click volume")
sound:sampleSwitch(0)
expect_eq(event("click").volume, 1, "playing click kept")
sound:playSound(1, "click", "m", 80)
expect_eq(event("click").starts, 2, "click again")
expect_eq(event("click").volume, 0, "sound channel off")
sound:sampleSwitch(1)

-- 3D: the event's position, and the listener's at each update.
expect_eq(sound:play3DMusic(1, "battle", "m", 1.5, -2, 3, 50, 2), 0, "play3DMusic")
local battle = event("battle")
expect_eq(battle.x, 1.5, "battle x")
expect_eq(battle.y, -2, "battle y")
expect_eq(battle.z, 3, "battle z")
expect_eq(battle.volume, 0.25, "battle volume (the music channel is at 50)")
sound:set3DAttributes("click", "m", 4, 5, 6)
expect_eq(event("click").y, 5, "click placed")
expect_eq(sound:update(7, 8, 9), nil, "update answers nothing")
local x, y, z = listener()
expect_eq(x + y + z, 24, "listener")

-- pauseAll fades out over the updates; resumeAll fades back in.
sound:pauseAll()
sound:update(0, 0, 0)
local volume, paused = category()
assert(volume < 1 and not paused, "fading out")
sound:resumeAll()
sound:update(0, 0, 0)
assert(category() > volume, "fading in")

-- Argument errors name the function.
local sig = "error in function 'playMusic'.\n     argument #"
expect_eq(error_text(function() sound:playMusic("one", "theme", "m") end),
       sig .. "2 is 'string'; 'number' expected.\n", "player id")
expect_eq(error_text(function() sound:playMusic(1, "theme") end),
       sig .. "4 is '[no object]'; 'string' expected.\n", "project missing")
expect_eq(error_text(function() sound:playMusic(1, "theme", "m", 100, 1, 1, 1) end),
       sig .. "8 is 'number'; '[no object]' expected.\n", "extra argument")
expect_eq(error_text(function() CSound.playMusic(nil, 1, "theme", "m") end),
       "invalid 'self' in function 'playMusic'", "nil self")
expect_eq(error_text(function() sound:update(1, 2) end),
       "error in function 'update'.\n     argument #4 is '[no object]'; 'number' expected.\n", "update")
expect_eq(error_text(function() sound.stopMusic({}) end),
       "error in function 'stopMusic'.\n     argument #1 is 'table'; 'CSound' expected.\n", "bad self")

-- After release every play answers 1 and nothing plays or crashes.
sound:release()
expect_eq(sound:playMusic(1, "theme", "m"), 1, "play after release")
expect_eq(sound:playSound(1, "click", "m"), 1, "sound after release")
expect_eq(sound:play3DMusic(1, "theme", "m", 0, 0, 0), 1, "3D after release")
expect_eq(sound:stopMusic(2), 1, "stop after release")
sound:update(0, 0, 0)
sound:set3DAttributes("theme", "m", 1, 2, 3)
sound:pauseAll()
sound:resumeAll()
return "done"
