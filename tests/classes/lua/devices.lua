-- The device services as the game's scripts use them, on the stand-ins. The
-- runner gives frame() (one frame: scheduler and main-thread queue),
-- advance(ms) (the wall clock), setFix(lat, lon), feedError(), channel(what,
-- arg) (the channel's own screens) and DOCUMENTS; the photo library holds a
-- 200 x 150 picture; a green scene of 64 x 48 runs.

local function errorOf(f, ...)
  local ok, message = pcall(f, ...)
  assert(not ok, "no error")
  return (message:gsub("^[^\n]-:%d+: ", ""))
end

local function expect(actual, expected, what)
  if actual ~= expected then
    error(what .. ": got " .. tostring(actual) .. ", expected " .. tostring(expected), 2)
  end
end

local function startsWith(text, prefix, what)
  if text:sub(1, #prefix) ~= prefix then
    error(what .. ": got " .. text, 2)
  end
end

local heard = {}
function SdkLoginSuccessfully() heard[#heard + 1] = "login" end
function SdkLoginFail() heard[#heard + 1] = "fail" end
function LeaveSdkPlatform() heard[#heard + 1] = "leave" end
function LeavePhotoSelect() heard[#heard + 1] = "photo" end

-- Store channel.
local sdk = SdkControllerDelegate:sharedSdkControllerDelegate()
expect(tolua.type(sdk), "SdkControllerDelegate", "channel type")
assert(sdk == SdkControllerDelegate:sharedSdkControllerDelegate(), "one front")
sdk:initSdk()
sdk:initSdk()
frame()
frame()
expect(channel("calls"), "setAppId 0;setConsoleLogging 0;setLongConnection 1;checkGameUpdate;"
       .. "setLoginViewAfterLogout 1;setDelegate;showLoginView;", "channel calls")
expect(sdk:isLogined(), false, "not logged in")
expect(sdk:getSessionId(), "", "no session")
channel("login", "0123456789abcdef0123456789abcdefXYZ")
expect(sdk:isLogined(), true, "logged in")
expect(#heard, 0, "nothing before the frame")
frame()
expect(heard[1], "login", "login heard")
expect(sdk:getSessionId(), "0123456789abcdef0123456789abcdef", "token cut")
sdk:logout()
expect(sdk:getSessionId(), "", "logout forgets the token")
frame()
expect(heard[2], "fail", "logged off")
sdk:logoutEx()
channel("page", 3)
channel("webpage", 4)
frame()
expect(table.concat(heard, ","), "login,fail,fail,leave,leave", "channel statements")
sdk:openLoginView()
sdk:openAccountView()
sdk:openLoginViewByType(1, 2)
sdk:openLoginViewByType(0 / 0, -math.huge)
sdk:openPauseView()
sdk:queryFriendList()
sdk:setSessionId("s")
sdk:setSessionId(nil)
sdk:setAccessToken("t")
sdk:QuitGame()
sdk:SetUserInfo(nil)
sdk:setVivoSignature("v")
expect(sdk:getLoginUin(), "", "uin")
expect(sdk:getDeviceId(), "", "device id")
expect(sdk:GetPlatformID(), "PP", "platform")
expect(sdk:GetChannelByImsi(), "", "imsi")
expect(errorOf(function() sdk.initSdk(nil) end), "invalid 'self' in function 'initSdk'", "channel nil self")
expect(errorOf(function() sdk:openLoginViewByType("x", 1) end),
       "error in function 'openLoginViewByType'.\n     argument #2 is 'string'; 'number' expected.\n", "by type")
expect(errorOf(function() sdk:getSessionId(1) end),
       "error in function 'getSessionId'.\n     argument #2 is 'number'; '[no object]' expected.\n", "extra")
expect(errorOf(function() sdk:setSessionId({}) end),
       "error in function 'setSessionId'.\n     argument #2 is 'table'; 'string' expected.\n", "session type")
startsWith(errorOf(function() SdkControllerDelegate.sharedSdkControllerDelegate(sdk) end),
           "error in function 'sharedSdkControllerDelegate'.", "static on an object")

-- Local notifications.
local push = PushService:sharedPushService()
expect(tolua.type(push), "PushService", "push type")
expect(push:getDeviceToken(), "", "no token")
expect(push.deviceToken, "", "token field")
push.deviceToken = "abcd"
expect(push:getDeviceToken(), "abcd", "field set")
push:SetDeviceToken(nil)
expect(push.deviceToken, "", "nil token")
expect(errorOf(function() push.deviceToken = {} end),
       "invalid type in variable assignment.\n     value is 'table'; 'string' expected.\n", "field type")
push:PushLocalMsg("Harvest", "harvest", 60)
push:PushLocalMsg("Harvest", "harvest", 120)
expect(push:PushDelayTime("harvest"), 120, "moved later")
push:PushLocalMsg("Harvest", "harvest", 30)
expect(push:PushDelayTime("harvest"), 120, "earlier ignored")
advance(500)
expect(push:PushDelayTime("harvest"), 119.5, "fractional")
push:PushLocalMsg("Troops", "march", 2.9)
expect(push:PushDelayTime("march"), 2, "delay truncated")
expect(push:IsPushExist("march"), true, "exists")
advance(1999)
frame()
expect(push:IsPushExist("march"), true, "not due yet")
advance(1)
frame()
expect(push:IsPushExist("march"), false, "delivered when due")
expect(push:PushDelayTime("march"), -1, "gone")
expect(push:deleteLocalNotification("harvest"), true, "deleted")
expect(push:deleteLocalNotification("harvest"), false, "deleted once")
push:disCountPushMsg(5)
push:PushLocalMsg(nil, nil, 0 / 0)
expect(push:IsPushExist(""), true, "nil key and NaN delay")
frame()
expect(push:IsPushExist(""), false, "NaN is now")
push:PushLocalMsg("far", "far", math.huge)
expect(push:PushDelayTime("far"), 2147483648, "huge delay saturates (as the nearest float)")
push:PushLocalMsg("past", "past", -math.huge)
frame()
expect(push:IsPushExist("past"), false, "a past reminder fires at once")
push:disCountPushMsg(1e300)
expect(errorOf(function() push:PushLocalMsg("a", "b") end),
       "error in function 'PushLocalMsg'.\n     argument #4 is '[no object]'; 'number' expected.\n", "missing")
expect(errorOf(function() PushService.IsPushExist(nil, "k") end), "invalid 'self' in function 'IsPushExist'", "nil")
expect(errorOf(function() push:PushDelayTime("k", 1) end),
       "error in function 'PushDelayTime'.\n     argument #3 is 'number'; '[no object]' expected.\n", "extra")
expect(errorOf(function() push.disCountPushMsg(sdk, 1) end),
       "error in function 'disCountPushMsg'.\n     argument #1 is 'SdkControllerDelegate'; 'PushService' expected.\n",
       "wrong self")

-- Photos.
local photos = PhotoService:sharedPhotoService()
expect(photos:GetFilePath(), nil, "no photo yet")
photos:TakePhoto()
frame()
expect(#heard, 5, "no camera: nothing")
photos:OpenLocalPhoto()
frame()
expect(heard[6], "photo", "photo picked")
expect(photos:GetFilePath(), DOCUMENTS, "the folder")
local f = io.open(DOCUMENTS .. "/image.png", "rb")
assert(f, "image.png written")
f:close()
expect(errorOf(function() photos.OpenLocalPhoto(nil) end), "invalid 'self' in function 'OpenLocalPhoto'", "photo")
expect(errorOf(function() photos:GetFilePath(nil, 1) end),
       "error in function 'GetFilePath'.\n     argument #2 is 'nil'; '[no object]' expected.\n", "photo extra")

-- Location.
local finder = LBSFinder:sharedLBSFinder()
expect(finder:HasFix(), false, "no fix")
expect(finder:GetLatitude(), 0, "latitude before")
finder:startFinder()
frame()
expect(finder:HasFix(), false, "denied")
finder:stopFinder()
feedError()
finder:startFinder()
frame()
expect(finder:HasFix(), false, "an error alone")
finder:stopFinder()
setFix(48.8566, 2.3522)
finder:startFinder()
frame()
expect(finder:HasFix(), true, "fix")
expect(finder:GetLatitude(), 48.8566, "latitude")
expect(finder:GetLongitude(), 2.3522, "longitude")
setFix(1, 1)
finder:startFinder()
frame()
expect(finder:GetLatitude(), 48.8566, "no second fix without a stop")
finder:stopFinder()
finder:startFinder()
frame()
expect(finder:GetLatitude(), 1, "a fresh fix after a stop")
finder:stopFinder()
feedError()
finder:startFinder()
frame()
expect(finder:HasFix(), true, "an error keeps the fix")
expect(finder:GetLongitude(), 1, "an error keeps the coordinates")
finder:stopFinder()
expect(errorOf(function() finder:HasFix(true) end),
       "error in function 'HasFix'.\n     argument #2 is 'boolean'; '[no object]' expected.\n", "finder extra")
expect(errorOf(function() LBSFinder.GetLongitude(nil) end), "invalid 'self' in function 'GetLongitude'", "finder")

-- Sharing.
local name, saved = ShareHelper:SaveScreenShot("shot.png")
expect(name, "shot.png", "name first")
expect(saved, true, "then the flag")
name, saved = ShareHelper:SaveScreenShot("../x.png")
expect(name, "../x.png", "bad name back")
expect(saved, false, "bad name refused")
expect(errorOf(function() ShareHelper:SaveScreenShot({}) end),
       "error in function 'SaveScreenShot'.\n     argument #2 is 'table'; 'string' expected.\n", "screenshot")
local installed, url = ShareHelper:HasInstallApp("nothing://")
expect(installed, false, "not installed")
expect(url, "nothing://", "url back")

local chat = WeChatShareController:sharedController()
expect(chat:isAppOK(), false, "chat absent")
chat:init()
expect(chat:sendText("hello", 1), "hello", "text back")
expect(chat:sendImage("shot.png", 2), "shot.png", "image back")
local a, b, c, d = chat:sendLink("T", nil, "thumb.png", "https://x.invalid/", 0 / 0)
expect(a .. "|" .. b .. "|" .. c .. "|" .. d, "T||thumb.png|https://x.invalid/", "link back")
expect(errorOf(function() chat:sendLink("T", "D", "t", "u") end),
       "error in function 'sendLink'.\n     argument #6 is '[no object]'; 'number' expected.\n", "scene missing")
expect(errorOf(function() WeChatShareController.isAppOK(nil) end), "invalid 'self' in function 'isAppOK'", "chat")

local weibo = WeiboShareController:sharedController()
expect(weibo:isAppOK(), false, "microblog absent")
weibo:init()
expect(weibo:sendText("hi"), "hi", "weibo text")
a, b = weibo:sendImage("look", "shot.png")
expect(a .. b, "lookshot.png", "weibo image back")
a, b = weibo:sendImageByRes("res", nil)
expect(a .. b, "res", "weibo res back")

local kavel = KavelShareController:sharedController()
kavel:init()
expect(kavel:isAppOK(), false, "no messenger")
expect(kavel:sendText("yo", 1e300), "yo", "messenger text")
a, b = kavel:sendImage("shot.png", "thumb.png", -1)
expect(a .. b, "shot.pngthumb.png", "messenger image back")
a, b, c, d = kavel:sendLink("T", "D", "thumb.png", "https://x.invalid/", 1)
expect(a .. b .. c .. d, "TDthumb.pnghttps://x.invalid/", "messenger link back")
expect(errorOf(function() kavel:sendText({}, 1) end),
       "error in function 'sendText'.\n     argument #2 is 'table'; 'string' expected.\n", "kavel type")

-- In-game pages: only http and https.
openInnerUrl("file:///etc/passwd", "x")
openInnerUrl("javascript:alert(1)", "x")

return "done"
