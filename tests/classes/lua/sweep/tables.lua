-- What the sweep covers of the extension and game modules: their binding
-- tables (by the table's file name) and one maker per class that can be a
-- receiver or an object argument. The engine's classes come from the
-- engine sweep's own makers. A table, a class or a skipped row is one line
-- each. Results of the functions named under `owned` belong to the script,
-- which releases them.

local config = dofile(sweep_dir .. "/tables.lua")

local picture = solid_png("sweep_nine.png", 10, 20, 30, 255)

-- An armature of two bones and one movement. The sweep may purge the
-- armature data: the maker loads it again under a new file name, as one
-- name loads once.
local skeleton = '<skeleton name="sweep" version="2.0"><armatures><armature name="sweep">' ..
  '<b name="body" z="0"><d name="body.png"/></b><b name="arm" parent="body" z="1"><d name="arm.png"/></b>' ..
  '</armature></armatures><animations><animation name="sweep"><mov name="walk" dr="4" to="0" drTW="4" ' ..
  'lp="1" twE="0"><b name="arm" sc="1" dl="0"><f gx_x="1" gx_y="2" dr="4" dI="0" z="1" twE="0"/></b></mov>' ..
  '</animation></animations><TextureAtlas name="sweep" width="16" height="16"><SubTexture name="body.png" ' ..
  'width="8" height="8" gx_pX="1" gx_pY="1"/></TextureAtlas></skeleton>'
local loads = 0
local function manager()
  local manager = CCArmatureDataManager:sharedArmatureDataManager()
  if manager:getArmatureData("sweep") == nil or manager:getTextureData("body.png") == nil then
    loads = loads + 1
    manager:addConfigDataFromFile(write_file("sweep" .. loads .. ".xml", skeleton))
  end
  return manager
end
local function armature()
  manager()
  return CCArmature:create("sweep")
end

local vertex = "attribute vec4 a_position; void main() { gl_Position = a_position; }"
local fragment = "void main() { gl_FragColor = vec4(1.0); }"

local function mapArgs()
  local args = MapDefineArgs:new()
  tolua.takeownership(args)
  args.texSize, args.spriteSize, args.totalLevel, args.maxTextureCount = 64, 32, 2, 4
  args.upboundX, args.upboundY = 128, 128
  return args
end

config.tables = {
  "armature",
  "animation",
  "datamanager",
  "scrollview",
  "controls",
  "scale9extra",
  "buttonextra",
  "glprogram",
  "shadercache",
  "editbox",
  "richtext",
  "effects",
  "sound",
  "bigmap",
  "location",
  "channel",
  "push",
  "photo",
  "share",
}
config.skipped = {}
config.owned = {MT_loadFileDataToCCString = true}
-- Rows whose texts are cut to a length, in bytes: a rich text lays out one
-- label per character, and 64 KiB of them take seconds under the sanitizers.
config.text_limits = {["CCRichText:setString"] = 4096, ["CCRichText:setText"] = 4096}

local makers = {
  CCArmature = armature,
  CCBone = function() return armature():getBone("arm") end,
  CCArmatureAnimation = function() return armature():getAnimation() end,
  CCArmatureDataManager = manager,
  CCArmatureData = function() return manager():getArmatureData("sweep") end,
  CCAnimationData = function() return manager():getAnimationData("sweep") end,
  CCTextureData = function() return manager():getTextureData("body.png") end,
  CCScrollView = function() return CCScrollView:create(CCSize(64, 64), CCNode:create()) end,
  CCScale9Sprite = function() return CCScale9Sprite:create(picture) end,
  CCControl = function() return CCControlButton:create() end,
  CCControlButton = function() return CCControlButton:create("b", "Arial", 12) end,
  CCGLProgram = function() return CCGLProgram:createWithVertexShaderByteArray(vertex, fragment) end,
  CCShaderCache = function() return CCShaderCache:sharedShaderCache() end,
  CCEditBox = function() return CCEditBox:create(CCSize(64, 16), CCScale9Sprite:create(picture)) end,
  CCRichText = function() return CCRichText:create(CCSize(64, 64), "Arial", 12) end,
  Effects = function() return Effects:create() end,
  CSound = function() return CSound:sharedSound() end,
  MapDefineArgs = mapArgs,
  BigMapLayer = function() return BigMapLayer:createWithArgs(CCNode:create(), mapArgs()) end,
  LBSFinder = function() return LBSFinder:sharedLBSFinder() end,
  SdkControllerDelegate = function() return SdkControllerDelegate:sharedSdkControllerDelegate() end,
  PushService = function() return PushService:sharedPushService() end,
  PhotoService = function() return PhotoService:sharedPhotoService() end,
  WeChatShareController = function() return WeChatShareController:sharedController() end,
  WeiboShareController = function() return WeiboShareController:sharedController() end,
  KavelShareController = function() return KavelShareController:sharedController() end,
  -- Not a class: the table of numbers the uniform setters read.
  LUA_NUMBERS = function() return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16} end,
}
for class, make in pairs(makers) do config.makers[class] = make end
return config
