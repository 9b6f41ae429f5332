#include <benchmark/benchmark.h>

#include "engine/core/CCDirector.h"
#include "engine/core/CCArray.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"

namespace gx {
namespace {

// The visibility questions of a tap on a deep screen: a menu of 2,000 items
// in a scroll view, `range(0)` nodes below the scene, asks whether it is
// visible, then each item it tries (as `CCMenu::touchBegan` does).
void BM_TapOnDeepMenu(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  CCNode* root = CCNode::create();
  root->retain();
  CCNode* parent = root;
  for (int level = 0; level < depth - 3; ++level) {
    CCNode* node = CCNode::create();
    parent->addChild(node);
    parent = node;
  }
  auto* view = extension::CCScrollView::create(CCSize(1024, 768));
  parent->addChild(view);
  CCMenu* menu = CCMenu::create();
  menu->setPosition(0, 0);
  view->getContainer()->addChild(menu);
  for (int i = 0; i < 2000; ++i) {
    auto* item = new CCMenuItem();
    item->autorelease();
    item->setContentSize(CCSize(40, 40));
    item->setPosition(static_cast<float>(20 + (i % 20) * 50), static_cast<float>(20 + (i / 20) * 50));
    menu->addChild(item);
  }
  root->onEnter();
  // What a tap asks of visibility: the menu, then each item it tries.
  CCArray* items = menu->getChildren();
  for (auto _ : state) {
    bool shown = menu->isVisible();
    for (unsigned int i = 0; i < items->count(); ++i) {
      shown = static_cast<CCNode*>(items->objectAtIndex(i))->isVisible() && shown;
    }
    benchmark::DoNotOptimize(shown);
  }
  root->onExit();
  root->release();
  CCDirector::sharedDirector()->release();
}
BENCHMARK(BM_TapOnDeepMenu)->Arg(12)->Arg(16)->Arg(20)->Arg(26)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
