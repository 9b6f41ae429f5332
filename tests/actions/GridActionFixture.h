#pragma once

#include <gtest/gtest.h>

#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCGrid3D.h"
#include "engine/rendering/CCTiledGrid3D.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace gx::test {

/// Grid effects on the offscreen context: the director draws through a
/// 256 x 256 test view, so a new grid's step is 256 / W by 256 / H points.
class GridActionFixture : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(1);
    director->setOpenGLView(new TestGLView(256, 256));
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
  }
  void TearDown() override {
    CCPoolManager::purgePoolManager();
    CCDirector::sharedDirector()->setOpenGLView(nullptr);
    CCDirector::sharedDirector()->setDepthTest(false);
    GLTest::TearDown();
  }

  static CCGrid3D* grid3D(CCNode* node) { return dynamic_cast<CCGrid3D*>(node->getGrid()); }
  static CCTiledGrid3D* tiled(CCNode* node) {
    return dynamic_cast<CCTiledGrid3D*>(node->getGrid());
  }

  /// Makes `v` the original vertex (i, j) of the grid, as a previous effect
  /// folded in by reuse would.
  static void setOriginal(CCGrid3D* grid, int i, int j, const ccVertex3F& v) {
    grid->setVertex(CCPoint(i, j), v);
    const int reuse = grid->getReuseGrid();
    grid->setReuseGrid(1);
    grid->reuse();
    grid->setReuseGrid(reuse);
  }
};

}  // namespace gx::test
