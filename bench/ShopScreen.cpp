/*
 * Builds a fixed scene from textures filled in memory, with no image files, and times the director
 * drawing it. The scene and its textures are autoreleased, so drawFrames hands the scene to the
 * director before it first drains the pool.
 */
#include "ShopScreen.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCScene.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"

namespace gx::bench {

namespace {

CCTexture2D* solidTexture(int side, unsigned char shade) {
  // The shade fills all four channels, alpha included, so 40 is mostly transparent as well as
  // dark.
  std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, shade);
  auto* texture = new CCTexture2D();
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, side, side,
                        CCSize(static_cast<float>(side), static_cast<float>(side)));
  texture->autorelease();
  return texture;
}

}  // namespace

CCScene* makeShopScreen(int glows) {
  CCScene* scene = CCScene::create();
  CCSprite* backdrop = CCSprite::createWithTexture(solidTexture(64, 40));
  // 64 * 16 = 1024 and 64 * 12 = 768, so the square texture spans the screen.
  backdrop->setScaleX(1024.0f / 64);
  backdrop->setScaleY(768.0f / 64);
  backdrop->setPosition(CCPoint(512, 384));
  scene->addChild(backdrop);
  CCTexture2D* item = solidTexture(96, 200);
  for (int i = 0; i < 25; ++i) {
    CCSprite* sprite = CCSprite::createWithTexture(item);
    // Five columns 200 apart, rows 140 apart: item 7 is column 2, row 1, at (512, 240).
    sprite->setPosition(CCPoint(112 + static_cast<float>(i % 5) * 200, 100 + static_cast<float>(i / 5) * 140));
    // A count of 0 or less lights none, 25 or more lights all.
    sprite->setShadow(i < glows);
    scene->addChild(sprite);
  }
  return scene;
}

void drawFrames(CCScene* scene, benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  if (director->getRunningScene()) {
    director->replaceScene(scene);
  } else {
    director->runWithScene(scene);
  }
  unsigned char pixel[4];
  for (int warm = 0; warm < 3; ++warm) {
    director->drawScene();
    CCPoolManager::sharedPoolManager()->pop();
  }
  for (auto _ : state) {
    director->drawScene();
    gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    CCPoolManager::sharedPoolManager()->pop();
  }
}

}  // namespace gx::bench
