/*
 * Lets menu tests drive touches through the GL view and read back what happened as one line of
 * text. Touches enter at the view, and the items, the recorder and the back layer append their
 * entries to one global log, which takeLog returns and empties. The order of entries is thus the
 * order of the calls. A test needs a scene running before its nodes can take part, and scene()
 * starts one on first use.
 */
#include "MenuFixture.h"

#include <cstdio>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCScene.h"
#include "engine/rendering/CCSprite.h"
#include "support/TestGLView.h"

namespace gx::test {

std::string g_menuLog;

class BackLayer : public CCLayer {
 public:
  static BackLayer* create() {
    auto* layer = new BackLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }
  // Returning true claims the touch, so a "layer" entry in the log shows that nothing ahead of
  // this layer swallowed it.
  bool touchBegan(CCTouch*, CCEvent*) override {
    g_menuLog += "layer ";
    return true;
  }
};

ProbeItem* ProbeItem::create(const char* name, float width, float height, CCObject* listener,
                             SEL_MenuHandler selector) {
  auto* item = new ProbeItem();
  item->initItem(listener, selector);
  item->m_name = name;
  item->setContentSize(CCSize(width, height));
  item->autorelease();
  return item;
}

void ProbeItem::selected() {
  CCMenuItem::selected();
  g_menuLog += m_name + "+ ";
}

void ProbeItem::unselected() {
  CCMenuItem::unselected();
  g_menuLog += m_name + "- ";
}

void TapRecorder::tapped(CCObject* object) {
  // The cast is unchecked: the selector may only be wired to menu items. Entries carry the item's
  // tag, so tag 3 at scale 1.5 logs "3!@1.5", or "3!" without the scale.
  auto* item = static_cast<CCMenuItem*>(object);
  char text[64];
  if (logScale) {
    std::snprintf(text, sizeof text, "%d!@%g ", item->getTag(), item->getScale());
  } else {
    std::snprintf(text, sizeof text, "%d! ", item->getTag());
  }
  g_menuLog += text;
}

void MenuTest::SetUp() {
  LabelTest::SetUp();
  // The log is global and outlives a test, so leftovers of the previous one must go.
  g_menuLog.clear();
  useView(256, 256);
  // The design size equals the window size, so the exact fit scales by 1 and touch coordinates
  // need no conversion but the flip of y.
  m_view->setDesignResolutionSize(256, 256, kResolutionExactFit);
  CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  m_recorder = new TapRecorder();
}

void MenuTest::TearDown() {
  LabelTest::TearDown();
  // The recorder is released after the base teardown, so it is still alive while the director and
  // its nodes go.
  m_recorder->release();
}

CCScene* MenuTest::scene() {
  CCDirector* director = CCDirector::sharedDirector();
  if (!director->getRunningScene()) {
    director->runWithScene(CCScene::create());
    director->drawScene();
  }
  return director->getRunningScene();
}

void MenuTest::touch(void (CCEGLViewProtocol::*phase)(int, const intptr_t[], const float[],
                                                      const float[]),
                     intptr_t id, float x, float y) {
  const intptr_t ids[] = {id};
  const float xs[] = {x};
  // View pixels count y from the top and GL points from the bottom: GL y 200 is sent as 56.
  const float ys[] = {256 - y};
  (m_view->*phase)(1, ids, xs, ys);
}

void MenuTest::frame(float seconds) {
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  scheduler->update(0);
  scheduler->update(seconds);
}

void MenuTest::addBackLayer() {
  BackLayer* layer = BackLayer::create();
  layer->setTouchMode(kCCTouchesOneByOne);
  layer->setTouchEnabled(true);
  scene()->addChild(layer, -1);
}

CCSprite* MenuTest::solidSprite(const std::string& name, Rgba color) {
  return CCSprite::createWithTexture(solidTexture(m_folder, name, color, 16));
}

void MenuTest::drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

std::string MenuTest::takeLog() {
  std::string text = g_menuLog;
  g_menuLog.clear();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace gx::test
