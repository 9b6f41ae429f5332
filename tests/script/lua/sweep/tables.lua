-- What the sweep covers: the binding tables (by area name, the table's file
-- name) and one maker per class that can be a receiver or an object
-- argument (a new, live object of that class; the sweep drains the pool to
-- kill it). A table or a class is one line each. Results of the functions
-- named under `owned` belong to the script, which releases them.

local function sprite() return CCSprite:create() end
local function points()
  local array = CCPointArray:create(4)
  for i = 1, 4 do array:addControlPoint(CCPoint(i * 10, i * 5)) end
  return array
end
-- Files of the node kinds: a 32 x 16 image of two tiles, a bitmap font on
-- it, a two-layer map over it (of each orientation in turn) and a 2 x 2 TGA
-- tile map.
local tiles = rgba_png("sweep_tiles.png", 32, 16, string.rep("\255\255\255\255", 32 * 16))
local fnt = write_file("sweep.fnt", "info face=\"T\" size=16\ncommon lineHeight=16 base=13 scaleW=32 " ..
  "scaleH=16 pages=1\npage id=0 file=\"sweep_tiles.png\"\nchars count=1\nchar id=65 x=0 y=0 width=8 " ..
  "height=16 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n")
local orientations = {"orthogonal", "isometric", "hexagonal"}
local made_maps = 0
local function tmx()
  made_maps = made_maps + 1
  return '<map version="1.0" orientation="' .. orientations[made_maps % 3 + 1] .. '" width="2" height="2" ' ..
    'tilewidth="16" tileheight="16">' ..
    '<tileset firstgid="1" name="s" tilewidth="16" tileheight="16"><image source="sweep_tiles.png" ' ..
    'width="32" height="16"/></tileset><layer name="l" width="2" height="2"><data encoding="base64">' ..
    'AQAAAAIAAAABAACAAgAAAA==</data></layer><objectgroup name="g"><object name="o" x="1" y="2"/>' ..
    '</objectgroup></map>'
end
local folder = string.match(tiles, "^(.*)/[^/]*$")
local tga = write_file("sweep.tga", string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0) ..
  string.rep(string.char(0, 0, 1), 4))
local function map() return CCTMXTiledMap:createWithXML(tmx(), folder) end
local function mapInfo() return CCTMXMapInfo:formatWithXML(tmx(), folder) end
local function quad()
  local system = CCParticleSystemQuad:create()
  return system
end
local function fontItem() return CCMenuItemFont:create("i") end
local function texture() return CCTextureCache:sharedTextureCache():addImage(solid_png("sweep.png", 1, 2, 3, 255)) end

local config = {
  tables = {
    "actions_base",
    "actions_interval",
    "actions_instant",
    "actions_ease",
    "actions_grid",
    "animation",
    "labels",
    "menus",
    "particles",
    "progress",
    "tilemaps",
    "audio",
    "application",
    "constants",
    "containers",
    "device",
    "director",
    "files",
    "geometry",
    "layer",
    "node",
    "sprite",
    "texture",
    "transforms",
    "transitions",
    "values",
  },
  -- Rows that end what the sweep runs in, by design: the process
  -- (ExitGame) and the director with its frame loop (endToLua).
  skipped = {ExitGame = true, endToLua = true,
             -- The script's own share of the reference count: an unmatched
             -- call frees what others hold, or keeps an object for ever.
             ["CCObject:release"] = true, ["CCObject:retain"] = true, ["CCObject:autorelease"] = true},
  -- Rows whose boolean says whether the container releases what it lets
  -- go: false hands that reference to the script, which has no handle to
  -- give it back, so the sweep always passes true.
  releasing = {removeLastObject = true, removeObject = true, removeObjectAtIndex = true,
               replaceObjectAtIndex = true},
  owned = {copyWithZone = true, ["CCAnimation:copy"] = true, ["CCObject:copy"] = true,
           ["CCAnimationFrame:new"] = true, ["CCCamera:new"] = true, ["CCParticleSystemQuad:new"] = true},
  makers = {
    CCNode = function() return CCNode:create() end,
    ccGLServerState = function() return CCNode:create():getGLServerState() end,
    -- No engine row makes an image format box; the test probe does.
    tCCImageFormat = function() return ScriptProbe:imageFormat(kCCImageFormatPNG) end,
    CCSprite = sprite,
    CCArray = function() return CCArray:createWithObject(CCDelayTime:create(1)) end,
    CCAnimation = function() return new_animation() end,
    CCSet = function() return CCDirector:sharedDirector():getActionManager():pauseAllRunningActions() end,
    CCTimer = function() return CCTimer:timerWithScriptHandler(function() end, 1) end,
    CCScheduler = function() return CCDirector:sharedDirector():getScheduler() end,
    CCActionManager = function() return CCDirector:sharedDirector():getActionManager() end,
    CCActionInterval = function() return CCActionInterval.create(CCDelayTime:create(1), 2) end,
    CCSpeed = function() return CCSpeed:create(CCDelayTime:create(1), 2) end,
    CCFollow = function() return CCFollow:create(sprite()) end,
    CCSequence = function() return CCSequence:createWithTwoActions(CCDelayTime:create(1), CCDelayTime:create(1)) end,
    CCRepeat = function() return CCRepeat:create(CCDelayTime:create(1), 2) end,
    CCRepeatForever = function() return CCRepeatForever:create(CCDelayTime:create(1)) end,
    CCSpawn = function() return CCSpawn:createWithTwoActions(CCDelayTime:create(1), CCDelayTime:create(1)) end,
    CCRotateTo = function() return CCRotateTo:create(1, 90) end,
    CCRotateBy = function() return CCRotateBy:create(1, 90) end,
    CCMoveTo = function() return CCMoveTo:create(1, CCPoint(1, 2)) end,
    CCMoveBy = function() return CCMoveBy:create(1, CCPoint(1, 2)) end,
    CCSkewTo = function() return CCSkewTo:create(1, 1, 2) end,
    CCSkewBy = function() return CCSkewBy:create(1, 1, 2) end,
    CCJumpBy = function() return CCJumpBy:create(1, CCPoint(1, 2), 3, 2) end,
    CCJumpTo = function() return CCJumpTo:create(1, CCPoint(1, 2), 3, 2) end,
    ccBezierConfig = function() return ccBezierConfig() end,
    CCBezierBy = function() return CCBezierBy:create(1, ccBezierConfig()) end,
    CCBezierTo = function() return CCBezierTo:create(1, ccBezierConfig()) end,
    CCScaleTo = function() return CCScaleTo:create(1, 2) end,
    CCScaleBy = function() return CCScaleBy:create(1, 2) end,
    CCBlink = function() return CCBlink:create(1, 3) end,
    CCFadeIn = function() return CCFadeIn:create(1) end,
    CCFadeOut = function() return CCFadeOut:create(1) end,
    CCFadeTo = function() return CCFadeTo:create(1, 100) end,
    CCTintTo = function() return CCTintTo:create(1, 1, 2, 3) end,
    CCTintBy = function() return CCTintBy:create(1, 1, 2, 3) end,
    CCDelayTime = function() return CCDelayTime:create(1) end,
    CCReverseTime = function() return CCReverseTime:create(CCMoveBy:create(1, CCPoint(1, 1))) end,
    CCAnimate = function() return CCAnimate:create(new_animation()) end,
    CCTargetedAction = function() return CCTargetedAction:create(sprite(), CCDelayTime:create(1)) end,
    CCShow = function() return CCShow:create() end,
    CCHide = function() return CCHide:create() end,
    CCToggleVisibility = function() return CCToggleVisibility:create() end,
    CCFlipX = function() return CCFlipX:create(true) end,
    CCFlipY = function() return CCFlipY:create(true) end,
    CCPlace = function() return CCPlace:create(CCPoint(1, 2)) end,
    CCCallFunc = function() return CCCallFunc:create(function() end) end,
    CCCallFuncN = function() return CCCallFuncN:create(function() end) end,
    CCOrbitCamera = function() return CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0) end,
    CCPointArray = points,
    CCCardinalSplineTo = function() return CCCardinalSplineTo:create(1, points(), 0.5) end,
    CCCardinalSplineBy = function() return CCCardinalSplineBy:create(1, points(), 0.5) end,
    CCCatmullRomTo = function() return CCCatmullRomTo:create(1, points()) end,
    CCCatmullRomBy = function() return CCCatmullRomBy:create(1, points()) end,
    CCActionEase = function() return CCActionEase:create(CCDelayTime:create(1)) end,
    CCEaseRateAction = function() return CCEaseRateAction:create(CCDelayTime:create(1), 2) end,
    CCEaseIn = function() return CCEaseIn:create(CCDelayTime:create(1), 2) end,
    CCEaseOut = function() return CCEaseOut:create(CCDelayTime:create(1), 2) end,
    CCEaseInOut = function() return CCEaseInOut:create(CCDelayTime:create(1), 2) end,
    CCEaseExponentialIn = function() return CCEaseExponentialIn:create(CCDelayTime:create(1)) end,
    CCEaseExponentialOut = function() return CCEaseExponentialOut:create(CCDelayTime:create(1)) end,
    CCEaseExponentialInOut = function() return CCEaseExponentialInOut:create(CCDelayTime:create(1)) end,
    CCEaseSineIn = function() return CCEaseSineIn:create(CCDelayTime:create(1)) end,
    CCEaseSineOut = function() return CCEaseSineOut:create(CCDelayTime:create(1)) end,
    CCEaseSineInOut = function() return CCEaseSineInOut:create(CCDelayTime:create(1)) end,
    CCEaseElastic = function() return CCEaseElastic:create(CCDelayTime:create(1)) end,
    CCEaseElasticIn = function() return CCEaseElasticIn:create(CCDelayTime:create(1)) end,
    CCEaseElasticOut = function() return CCEaseElasticOut:create(CCDelayTime:create(1)) end,
    CCEaseElasticInOut = function() return CCEaseElasticInOut:create(CCDelayTime:create(1)) end,
    CCEaseBounce = function() return CCEaseBounce:create(CCDelayTime:create(1)) end,
    CCEaseBounceIn = function() return CCEaseBounceIn:create(CCDelayTime:create(1)) end,
    CCEaseBounceOut = function() return CCEaseBounceOut:create(CCDelayTime:create(1)) end,
    CCEaseBounceInOut = function() return CCEaseBounceInOut:create(CCDelayTime:create(1)) end,
    CCEaseBackIn = function() return CCEaseBackIn:create(CCDelayTime:create(1)) end,
    CCEaseBackOut = function() return CCEaseBackOut:create(CCDelayTime:create(1)) end,
    CCEaseBackInOut = function() return CCEaseBackInOut:create(CCDelayTime:create(1)) end,
    CCMotionStreak = function() return CCMotionStreak:create(1, 2, 3, ccc3(1, 2, 3), tiles) end,
    CCAnimationFrame = function()
      local animation = CCAnimation:create()
      animation:addSpriteFrameWithFileName(tiles)
      return tolua.cast(animation:getFrames():objectAtIndex(0), "CCAnimationFrame")
    end,
    CCAnimationCache = function() return CCAnimationCache:sharedAnimationCache() end,
    CCAtlasNode = function() return CCAtlasNode:create(tiles, 8, 16, 4) end,
    CCCamera = function() return CCNode:create():getCamera() end,
    CCLabelAtlas = function() return CCLabelAtlas:create("01", tiles, 8, 16, 48) end,
    CCLabelBMFont = function() return CCLabelBMFont:create("A", fnt) end,
    CCLabelTTF = function() return CCLabelTTF:create("t", "Arial", 12) end,
    CCMenu = function() return CCMenu:createWithItem(fontItem()) end,
    CCMenuItemLabel = function() return CCMenuItemLabel:create(CCLabelTTF:create("l", "Arial", 12)) end,
    CCMenuItemAtlasFont = function() return CCMenuItemAtlasFont:create("0", tiles, 8, 16, 48) end,
    CCMenuItemFont = fontItem,
    CCMenuItemSprite = function() return CCMenuItemSprite:create(sprite(), sprite()) end,
    CCMenuItemImage = function() return CCMenuItemImage:create(tiles, tiles) end,
    CCMenuItemToggle = function() return CCMenuItemToggle:create(fontItem()) end,
    CCParallaxNode = function() return CCParallaxNode:create() end,
    CCParticleSystemQuad = quad,
    CCParticleSun = function() return CCParticleSun:create() end,
    CCParticleRain = function() return CCParticleRain:create() end,
    CCParticleBatchNode = function() return CCParticleBatchNode:create(tiles, 10) end,
    CCProgressTimer = function() return CCProgressTimer:create(sprite()) end,
    CCTextFieldTTF = function() return CCTextFieldTTF:textFieldWithPlaceHolder("p", "Arial", 12) end,
    CCTileMapAtlas = function() return CCTileMapAtlas:create(tiles, tga, 16, 16) end,
    CCTMXTiledMap = map,
    CCTMXLayer = function() return map():layerNamed("l") end,
    CCTMXObjectGroup = function() return map():objectGroupNamed("g") end,
    CCTMXMapInfo = mapInfo,
    CCTMXLayerInfo = function() return tolua.cast(mapInfo():getLayers():objectAtIndex(0), "CCTMXLayerInfo") end,
    CCTMXTilesetInfo = function() return tolua.cast(mapInfo():getTilesets():objectAtIndex(0), "CCTMXTilesetInfo") end,
    CCTouch = function() return new_touch(1, 2, 3) end,
    SimpleAudioEngine = function() return SimpleAudioEngine:sharedEngine() end,
    CCAffineTransform = function() return CCAffineTransformMake(1, 0, 0, 1, 0, 0) end,
    CCApplication = function() return CCApplication:sharedApplication() end,
    CCDictionary = function() return CCDictionary:create() end,
    CCString = function() return CCString:create("text") end,
    CCEGLViewProtocol = function() return CCDirector:sharedDirector():getOpenGLView() end,
    CCTouchDispatcher = function() return CCDirector:sharedDirector():getTouchDispatcher() end,
    CCDirector = function() return CCDirector:sharedDirector() end,
    CCFileUtils = function() return CCFileUtils:sharedFileUtils() end,
    CCUserDefault = function() return CCUserDefault:sharedUserDefault() end,
    CCNotificationCenter = function() return CCNotificationCenter:sharedNotificationCenter() end,
    CCLayer = function() return CCLayer:create() end,
    CCLayerColor = function() return CCLayerColor:create(ccColor4B(), 8, 8) end,
    CCLayerGradient = function() return CCLayerGradient:create(ccColor4B(), ccColor4B()) end,
    CCLayerMultiplex = function() return CCLayerMultiplex:createWithLayer(CCLayer:create()) end,
    CCScene = function() return CCScene:create() end,
    CCTransitionScene = function() return CCTransitionScene:create(1, CCScene:create()) end,
    CCTransitionSceneOriented = function() return CCTransitionSceneOriented:create(1, CCScene:create(), 0) end,
    CCTransitionRotoZoom = function() return CCTransitionRotoZoom:create(1, CCScene:create()) end,
    CCTransitionJumpZoom = function() return CCTransitionJumpZoom:create(1, CCScene:create()) end,
    CCTransitionMoveInL = function() return CCTransitionMoveInL:create(1, CCScene:create()) end,
    CCTransitionMoveInR = function() return CCTransitionMoveInR:create(1, CCScene:create()) end,
    CCTransitionMoveInT = function() return CCTransitionMoveInT:create(1, CCScene:create()) end,
    CCTransitionMoveInB = function() return CCTransitionMoveInB:create(1, CCScene:create()) end,
    CCTransitionSlideInL = function() return CCTransitionSlideInL:create(1, CCScene:create()) end,
    CCTransitionSlideInR = function() return CCTransitionSlideInR:create(1, CCScene:create()) end,
    CCTransitionSlideInB = function() return CCTransitionSlideInB:create(1, CCScene:create()) end,
    CCTransitionSlideInT = function() return CCTransitionSlideInT:create(1, CCScene:create()) end,
    CCTransitionShrinkGrow = function() return CCTransitionShrinkGrow:create(1, CCScene:create()) end,
    CCTransitionFlipX = function() return CCTransitionFlipX:create(1, CCScene:create()) end,
    CCTransitionFlipY = function() return CCTransitionFlipY:create(1, CCScene:create()) end,
    CCTransitionFlipAngular = function() return CCTransitionFlipAngular:create(1, CCScene:create()) end,
    CCTransitionZoomFlipX = function() return CCTransitionZoomFlipX:create(1, CCScene:create()) end,
    CCTransitionZoomFlipY = function() return CCTransitionZoomFlipY:create(1, CCScene:create()) end,
    CCTransitionZoomFlipAngular = function() return CCTransitionZoomFlipAngular:create(1, CCScene:create()) end,
    CCTransitionFade = function() return CCTransitionFade:create(1, CCScene:create()) end,
    CCTransitionCrossFade = function() return CCTransitionCrossFade:create(1, CCScene:create()) end,
    CCTransitionTurnOffTiles = function() return CCTransitionTurnOffTiles:create(1, CCScene:create()) end,
    CCTransitionSplitCols = function() return CCTransitionSplitCols:create(1, CCScene:create()) end,
    CCTransitionSplitRows = function() return CCTransitionSplitRows:create(1, CCScene:create()) end,
    CCTransitionFadeTR = function() return CCTransitionFadeTR:create(1, CCScene:create()) end,
    CCTransitionFadeBL = function() return CCTransitionFadeBL:create(1, CCScene:create()) end,
    CCTransitionFadeUp = function() return CCTransitionFadeUp:create(1, CCScene:create()) end,
    CCTransitionFadeDown = function() return CCTransitionFadeDown:create(1, CCScene:create()) end,
    CCTransitionProgressRadialCCW = function() return CCTransitionProgressRadialCCW:create(1, CCScene:create()) end,
    CCTransitionProgressRadialCW = function() return CCTransitionProgressRadialCW:create(1, CCScene:create()) end,
    CCTransitionProgress = function() return CCTransitionProgress:create(1, CCScene:create()) end,
    CCTransitionProgressHorizontal = function() return CCTransitionProgressHorizontal:create(1, CCScene:create()) end,
    CCTransitionProgressVertical = function() return CCTransitionProgressVertical:create(1, CCScene:create()) end,
    CCTransitionProgressInOut = function() return CCTransitionProgressInOut:create(1, CCScene:create()) end,
    CCTransitionProgressOutIn = function() return CCTransitionProgressOutIn:create(1, CCScene:create()) end,
    CCTransitionPageTurn = function() return CCTransitionPageTurn:create(1, CCScene:create(), true) end,
    CCSpriteBatchNode = function() return CCSpriteBatchNode:createWithTexture(texture(), 4) end,
    CCSpriteFrame = function() return CCSpriteFrame:createWithTexture(texture(), CCRect(0, 0, 2, 2)) end,
    CCSpriteFrameCache = function() return CCSpriteFrameCache:sharedSpriteFrameCache() end,
    CCTexture2D = texture,
    CCTextureAtlas = function() return CCTextureAtlas:createWithTexture(texture(), 4) end,
    CCTextureCache = function() return CCTextureCache:sharedTextureCache() end,
    CCRenderTexture = function()
      -- Its pixel size follows the content scale, which a swept call may have set to 0.
      CCDirector:sharedDirector():setContentScaleFactor(1)
      return CCRenderTexture:create(4, 4)
    end,
  },
}

-- The grid, tile and progress actions: the makers of their own test.
for name, make in pairs(dofile(sweep_dir .. "/../shared/grid_makers.lua")(CCPoint(5, 5), 10)) do
  config.makers[name] = make
end
return config
