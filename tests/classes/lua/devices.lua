-- The device services as the game's scripts use them, on the stand-ins. The
-- runner gives frame() (one frame: scheduler and main-thread queue),
-- advance(ms) (the wall clock), setFix(lat, lon), feedError(), channel(what,
-- arg) (the channel's own screens) and DOCUMENTS; the photo library holds a
-- 200 x 150 picture; a green scene of 64 x 48 runs. The checks are the
-- harness's.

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
expect_eq(tolua.type(sdk), "SdkControllerDelegate", "channel type")
assert(sdk == SdkControllerDelegate:sharedSdkControllerDelegate(), "one front")
sdk:initSdk()
sdk:initSdk()
frame()
frame()
expect_eq(channel("calls"), "setAppId 0;setConsoleLogging 0;setLongConnection 1;checkGameUpdate;"
       .. "setLoginViewAfterLogout 1;setDelegate;showLoginView;", "channel calls")
expect_eq(sdk:isLogined(), false, "not logged in")
expect_eq(sdk:getSessionId(), "", "no session")
channel("login", "0123456789abcdef0123456789abcdefXYZ")
expect_eq(sdk:isLogined(), true, "logged in")
expect_eq(#heard, 0, "nothing before the frame")
frame()
expect_eq(heard[1], "login", "login heard")
expect_eq(sdk:getSessionId(), "0123456789abcdef0123456789abcdef", "token cut")
sdk:logout()
expect_eq(sdk:getSessionId(), "", "logout forgets the token")
frame()
expect_eq(heard[2], "fail", "logged off")
sdk:logoutEx()
channel("page", 3)
channel("webpage", 4)
frame()
expect_eq(table.concat(heard, ","), "login,fail,fail,leave,leave", "channel statements")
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
expect_eq(sdk:getLoginUin(), "", "uin")
expect_eq(sdk:getDeviceId(), "", "device id")
expect_eq(sdk:GetPlatformID(), "PP", "platform")
expect_eq(sdk:GetChannelByImsi(), "", "imsi")
expect_eq(error_text(function() sdk.initSdk(nil) end), "invalid 'self' in function 'initSdk'", "channel nil self")
expect_eq(error_text(function() sdk:openLoginViewByType("x", 1) end),
       "error in function 'openLoginViewByType'.\n     argument #2 is 'string'; 'number' expected.\n", "by type")
expect_eq(error_text(function() sdk:getSessionId(1) end),
       "error in function 'getSessionId'.\n     argument #2 is 'number'; '[no object]' expected.\n", "extra")
expect_eq(error_text(function() sdk:setSessionId({}) end),
       "error in function 'setSessionId'.\n     argument #2 is 'table'; 'string' expected.\n", "session type")
startsWith(error_text(function() SdkControllerDelegate.sharedSdkControllerDelegate(sdk) end),
           "error in function 'sharedSdkControllerDelegate'.", "static on an object")

-- Local notifications.
local push = PushService:sharedPushService()
expect_eq(tolua.type(push), "PushService", "push type")
expect_eq(push:getDeviceToken(), "", "no token")
expect_eq(push.deviceToken, "", "token field")
push.deviceToken = "abcd"
expect_eq(push:getDeviceToken(), "abcd", "field set")
push:SetDeviceToken(nil)
expect_eq(push.deviceToken, "", "nil token")
expect_eq(error_text(function() push.deviceToken = {} end),
       "invalid type in variable assignment.\n     value is 'table'; 'string' expected.\n", "field type")
push:PushLocalMsg("Harvest", "harvest", 60)
push:PushLocalMsg("Harvest", "harvest", 120)
expect_eq(push:PushDelayTime("harvest"), 120, "moved later")
push:PushLocalMsg("Harvest", "harvest", 30)
expect_eq(push:PushDelayTime("harvest"), 120, "earlier ignored")
advance(500)
expect_eq(push:PushDelayTime("harvest"), 119.5, "fractional")
push:PushLocalMsg("Troops", "march", 2.9)
expect_eq(push:PushDelayTime("march"), 2, "delay truncated")
expect_eq(push:IsPushExist("march"), true, "exists")
advance(1999)
frame()
expect_eq(push:IsPushExist("march"), true, "not due yet")
advance(1)
frame()
expect_eq(push:IsPushExist("march"), false, "delivered when due")
expect_eq(push:PushDelayTime("march"), -1, "gone")
expect_eq(push:deleteLocalNotification("harvest"), true, "deleted")
expect_eq(push:deleteLocalNotification("harvest"), false, "deleted once")
push:disCountPushMsg(5)
push:PushLocalMsg(nil, nil, 0 / 0)
expect_eq(push:IsPushExist(""), true, "nil key and NaN delay")
frame()
expect_eq(push:IsPushExist(""), false, "NaN is now")
push:PushLocalMsg("far", "far", math.huge)
expect_eq(push:PushDelayTime("far"), 2147483648, "huge delay saturates (as the nearest float)")
push:PushLocalMsg("past", "past", -math.huge)
frame()
expect_eq(push:IsPushExist("past"), false, "a past reminder fires at once")
push:disCountPushMsg(1e300)
expect_eq(error_text(function() push:PushLocalMsg("a", "b") end),
       "error in function 'PushLocalMsg'.\n     argument #4 is '[no object]'; 'number' expected.\n", "missing")
expect_eq(error_text(function() PushService.IsPushExist(nil, "k") end), "invalid 'self' in function 'IsPushExist'", "nil")
expect_eq(error_text(function() push:PushDelayTime("k", 1) end),
       "error in function 'PushDelayTime'.\n     argument #3 is 'number'; '[no object]' expected.\n", "extra")
expect_eq(error_text(function() push.disCountPushMsg(sdk, 1) end),
       "error in function 'disCountPushMsg'.\n     argument #1 is 'SdkControllerDelegate'; 'PushService' expected.\n",
       "wrong self")

-- Photos.
local photos = PhotoService:sharedPhotoService()
expect_eq(photos:GetFilePath(), nil, "no photo yet")
photos:TakePhoto()
frame()
expect_eq(#heard, 5, "no camera: nothing")
photos:OpenLocalPhoto()
frame()
expect_eq(heard[6], "photo", "photo picked")
expect_eq(photos:GetFilePath(), DOCUMENTS, "the folder")
local f = io.open(DOCUMENTS .. "/image.png", "rb")
assert(f, "image.png written")
f:close()
expect_eq(error_text(function() photos.OpenLocalPhoto(nil) end), "invalid 'self' in function 'OpenLocalPhoto'", "photo")
expect_eq(error_text(function() photos:GetFilePath(nil, 1) end),
       "error in function 'GetFilePath'.\n     argument #2 is 'nil'; '[no object]' expected.\n", "photo extra")

-- Location.
local finder = LBSFinder:sharedLBSFinder()
expect_eq(finder:HasFix(), false, "no fix")
expect_eq(finder:GetLatitude(), 0, "latitude before")
finder:startFinder()
frame()
expect_eq(finder:HasFix(), false, "denied")
finder:stopFinder()
feedError()
finder:startFinder()
frame()
expect_eq(finder:HasFix(), false, "an error alone")
finder:stopFinder()
setFix(48.8566, 2.3522)
finder:startFinder()
frame()
expect_eq(finder:HasFix(), true, "fix")
expect_eq(finder:GetLatitude(), 48.8566, "latitude")
expect_eq(finder:GetLongitude(), 2.3522, "longitude")
setFix(1, 1)
finder:startFinder()
frame()
expect_eq(finder:GetLatitude(), 48.8566, "no second fix without a stop")
finder:stopFinder()
finder:startFinder()
frame()
expect_eq(finder:GetLatitude(), 1, "a fresh fix after a stop")
finder:stopFinder()
feedError()
finder:startFinder()
frame()
expect_eq(finder:HasFix(), true, "an error keeps the fix")
expect_eq(finder:GetLongitude(), 1, "an error keeps the coordinates")
finder:stopFinder()
expect_eq(error_text(function() finder:HasFix(true) end),
       "error in function 'HasFix'.\n     argument #2 is 'boolean'; '[no object]' expected.\n", "finder extra")
expect_eq(error_text(function() LBSFinder.GetLongitude(nil) end), "invalid 'self' in function 'GetLongitude'", "finder")

-- Sharing.
local name, saved = ShareHelper:SaveScreenShot("shot.png")
expect_eq(name, "shot.png", "name first")
expect_eq(saved, true, "then the flag")
name, saved = ShareHelper:SaveScreenShot("../x.png")
expect_eq(name, "../x.png", "bad name back")
expect_eq(saved, false, "bad name refused")
expect_eq(error_text(function() ShareHelper:SaveScreenShot({}) end),
       "error in function 'SaveScreenShot'.\n     argument #2 is 'table'; 'string' expected.\n", "screenshot")
local installed, url = ShareHelper:HasInstallApp("nothing://")
expect_eq(installed, false, "not installed")
expect_eq(url, "nothing://", "url back")

local chat = WeChatShareController:sharedController()
expect_eq(chat:isAppOK(), false, "chat absent")
chat:init()
expect_eq(chat:sendText("hello", 1), "hello", "text back")
expect_eq(chat:sendImage("shot.png", 2), "shot.png", "image back")
local a, b, c, d = chat:sendLink("T", nil, "thumb.png", "https://x.invalid/", 0 / 0)
expect_eq(a .. "|" .. b .. "|" .. c .. "|" .. d, "T||thumb.png|https://x.invalid/", "link back")
expect_eq(error_text(function() chat:sendLink("T", "D", "t", "u") end),
       "error in function 'sendLink'.\n     argument #6 is '[no object]'; 'number' expected.\n", "scene missing")
expect_eq(error_text(function() WeChatShareController.isAppOK(nil) end), "invalid 'self' in function 'isAppOK'", "chat")

local weibo = WeiboShareController:sharedController()
expect_eq(weibo:isAppOK(), false, "microblog absent")
weibo:init()
expect_eq(weibo:sendText("hi"), "hi", "weibo text")
a, b = weibo:sendImage("look", "shot.png")
expect_eq(a .. b, "lookshot.png", "weibo image back")
a, b = weibo:sendImageByRes("res", nil)
expect_eq(a .. b, "res", "weibo res back")

local kavel = KavelShareController:sharedController()
kavel:init()
expect_eq(kavel:isAppOK(), false, "no messenger")
expect_eq(kavel:sendText("yo", 1e300), "yo", "messenger text")
a, b = kavel:sendImage("shot.png", "thumb.png", -1)
expect_eq(a .. b, "shot.pngthumb.png", "messenger image back")
a, b, c, d = kavel:sendLink("T", "D", "thumb.png", "https://x.invalid/", 1)
expect_eq(a .. b .. c .. d, "TDthumb.pnghttps://x.invalid/", "messenger link back")
expect_eq(error_text(function() kavel:sendText({}, 1) end),
       "error in function 'sendText'.\n     argument #2 is 'table'; 'string' expected.\n", "kavel type")

-- In-game pages: only http and https.
openInnerUrl("file:///etc/passwd", "x")
openInnerUrl("javascript:alert(1)", "x")

return "done"
