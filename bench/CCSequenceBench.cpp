#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {
namespace {

// A node with a colour and an opacity, as fades need.
class ColouredNode : public CCNode, public CCRGBAProtocol {
 public:
  void setColor(const ccColor3B& color) override { m_color = color; }
  ccColor3B getColor() override { return m_color; }
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacity(unsigned char opacity) override { m_opacity = opacity; }
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

 private:
  ccColor3B m_color{255, 255, 255};
  unsigned char m_opacity = 255;
};

// One frame of 10,000 nodes, each running a sequence of a move, a fade and a
// rotation, repeated forever (so frames that restart the sequence count too).
// Each node runs a copy of one template, started a frame apart.
void BM_SequenceFrame(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCActionManager* manager = director->getActionManager();
  constexpr float kFrame = 1 / 60.0f;
  CCSequence* pattern = CCSequence::create(CCMoveBy::create(0.5f, CCPoint(40, 10)),
                                           CCFadeTo::create(0.5f, 64),
                                           CCRotateBy::create(0.5f, 90), nullptr);
  pattern->retain();
  std::vector<CCNode*> nodes;
  for (int i = 0; i < 10000; ++i) {
    auto* node = new ColouredNode();
    node->onEnter();
    auto* copy = static_cast<CCActionInterval*>(pattern->copy());
    node->runAction(CCRepeatForever::create(copy));
    copy->release();
    nodes.push_back(node);
    if (i % 100 == 0) manager->update(kFrame);  // spread the phases
  }
  for (int i = 0; i < 120; ++i) manager->update(kFrame);

  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    manager->update(kFrame);
  }
  bench::reportAllocationsPerFrame(state, start);
  state.SetItemsProcessed(state.iterations() * 10000);

  for (CCNode* node : nodes) {
    node->onExit();
    node->cleanup();
    node->release();
  }
  pattern->release();
  director->release();
}
BENCHMARK(BM_SequenceFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
