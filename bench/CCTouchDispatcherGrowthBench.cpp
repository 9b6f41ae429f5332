#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/nodes/CCLayer.h"

namespace gx {
namespace {

// `range(0)` layers on a running stage: their touches switched on, each
// given a new priority (out of order) and then moved by the dispatcher as a
// menu moves itself, one tap, their touches switched off.
void BM_TouchLayersEnabledAndReprioritised(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CCDirector* director = CCDirector::sharedDirector();
  CCTouchDispatcher* dispatcher = director->getTouchDispatcher();
  CCNode* stage = CCNode::create();
  stage->retain();
  stage->onEnter();
  std::vector<CCLayer*> layers(static_cast<size_t>(count));
  for (CCLayer*& layer : layers) {
    layer = CCLayer::create();
    stage->addChild(layer);
  }
  std::vector<int> priorities(static_cast<size_t>(count));
  std::iota(priorities.begin(), priorities.end(), 0);
  std::shuffle(priorities.begin(), priorities.end(), std::mt19937(7));
  CCTouch* touch = new CCTouch();
  touch->setTouchInfo(0, 10, 10);
  CCSet* tap = new CCSet();
  tap->addObject(touch);
  for (auto _ : state) {
    for (CCLayer* layer : layers) layer->setTouchEnabled(true);
    for (size_t i = 0; i < layers.size(); ++i) layers[i]->setTouchPriority(priorities[i]);
    for (size_t i = 0; i < layers.size(); ++i) dispatcher->setPriority(-priorities[i], layers[i]);
    dispatcher->touchesBegan(tap, nullptr);
    dispatcher->touchesEnded(tap, nullptr);
    for (CCLayer* layer : layers) layer->setTouchEnabled(false);
  }
  tap->release();
  touch->release();
  stage->onExit();
  stage->release();
  director->release();
}
BENCHMARK(BM_TouchLayersEnabledAndReprioritised)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
