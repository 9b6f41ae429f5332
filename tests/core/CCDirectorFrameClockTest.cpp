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

// A node that reads the time its draw is given.
class TimeReader : public CCNode {
 public:
  explicit TimeReader(CCGLProgram* program) : m_program(program) { m_program->retain(); }
  ~TimeReader() override { m_program->release(); }
  void draw() override {
    m_program->use();
    m_program->setUniformsForBuiltins();
    glGetUniformfv(m_program->getProgram(), glGetUniformLocation(m_program->getProgram(), "CC_Time"), m_seen);
  }
  float seen() const { return m_seen[1]; }

 private:
  CCGLProgram* m_program;
  float m_seen[4] = {};
};

// The frame drawn again (at a stop, before a window's copy) reads the time
// the frame it repeats was drawn with, so shaders that run on the time draw
// the same picture; the next frame moves on as it would have.
TEST_F(CCDirectorFrameClockTest, TheFrameDrawnAgainReadsTheTimeOfTheFrameItRepeats) {
  director->setAnimationInterval(1.0 / 30);
  CCGLProgram* program = CCGLProgram::createWithVertexShaderByteArray(kVertex, kTimeFragment);
  ASSERT_NE(program, nullptr);
  program->addAttribute("a_position", 0);
  ASSERT_TRUE(program->link());
  program->updateUniforms();
  CCScene* scene = CCScene::create();
  auto* reader = new TimeReader(program);
  reader->autorelease();
  scene->addChild(reader);
  director->runWithScene(scene);
  for (int frame = 0; frame < 10; ++frame) tick(1.0 / 30);
  const float drawn = reader->seen();
  director->drawSceneAgain();
  EXPECT_EQ(reader->seen(), drawn);
  tick(1.0 / 30);
  EXPECT_NEAR(reader->seen(), drawn + 1.0f / 30, 1e-4f);
  CCPoolManager::sharedPoolManager()->pop();
}

}  // namespace
}  // namespace gx::test
