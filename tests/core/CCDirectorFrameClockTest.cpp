#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "DirectorTest.h"
#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCScene.h"
#include "engine/rendering/CCGLProgram.h"

namespace gx::test {
namespace {

const char* const kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
)";
const char* const kTimeFragment = R"(
void main() { gl_FragColor = CC_Time; }
)";

class CCDirectorFrameClockTest : public DirectorTest {};

TEST_F(CCDirectorFrameClockTest, TimeUniformsRunOnTheDirectorsFrames) {
  director->setAnimationInterval(1.0 / 30);
  director->runWithScene(CCScene::create());
  for (int frame = 0; frame < 45; ++frame) tick(1.0 / 30);

  CCGLProgram* program = CCGLProgram::createWithVertexShaderByteArray(kVertex, kTimeFragment);
  ASSERT_NE(program, nullptr);
  program->addAttribute("a_position", 0);
  ASSERT_TRUE(program->link());
  program->updateUniforms();
  program->use();
  program->setUniformsForBuiltins();

  float time[4] = {};
  glGetUniformfv(program->getProgram(), glGetUniformLocation(program->getProgram(), "CC_Time"), time);
  const float seconds = 45.0f / 30;
  EXPECT_NEAR(time[1], seconds, 1e-4f);
  EXPECT_NEAR(time[0], seconds / 10, 1e-4f);
  CCPoolManager::sharedPoolManager()->pop();
}

}  // namespace
}  // namespace gx::test
