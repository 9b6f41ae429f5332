/*
 * Runs the shader cache and its programs against a GL context and checks the GL objects that come
 * out. The tests share one table of default keys, which expectDefaultPrograms walks to compare
 * each program's attribute locations. Build and delete counts come from the GL call counters, so a
 * test resets them just before the step it measures. Each test starts with no shared cache, and
 * TearDown purges it again, so builds on demand start from nothing.
 */
#include "engine/rendering/CCShaderCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "QuadDrawing.h"
#include "engine/core/CCPoolManager.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "engine/rendering/ccShaders.h"

namespace gx::test {
namespace {

// kLowerTex stands apart from kAll: it marks programs whose attribute is spelled "a_texcoord", and
// a program here has at most one of the two spellings.
enum Attrib { kPos = 1, kCol = 2, kTex = 4, kLowerTex = 8, kAll = kPos | kCol | kTex };

const struct {
  const char* key;
  int attributes;
} kDefaults[] = {
    {"ShaderPositionTextureColor", kAll},
    {"ShaderPositionTextureColorAlphaTest", kAll},
    {"ShaderPositionColor", kPos | kCol},
    {"ShaderPositionTexture", kPos | kTex},
    {"ShaderPositionTexture_uColor", kPos | kTex},
    {"ShaderPositionTextureA8Color", kAll},
    {"ShaderPosition_uColor", kPos},
    {"ShaderPositionLengthTextureColor", kPos | kCol | kLowerTex},
    {"ShaderPositionTextureColorSelect", kAll},
    {"ShaderPositionTextureColorEtc", kPos | kTex},  // no vertex colour: "a_color" is inactive
    {"ShaderPositionTextureColorSelection", kAll},
    {"ShaderPositionTextureColorMapping", kAll},
    {"ShaderPositionTextureColorSelectionX2", kAll},
    {"ShaderPositionTextureColorMappingX2", kAll},
    {"ShaderPositionTextureColorSelectionX3", kAll},
    {"ShaderPositionTextureColorMappingX3", kAll},
};

// The second field of statm is the resident size in pages. The division drops the fraction: 25,700
// pages of 4,096 bytes are 100.39 MiB and give 100. If the read fails, the result is 0.
long residentMiB() {
  long size = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

bool linked(GLuint program) {
  // GL leaves status untouched when the name is not a program, so starting from GL_FALSE makes
  // such a name count as not linked.
  GLint status = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  return status == GL_TRUE;
}

// Each default key answers a linked program with the attribute bindings of
// its kind (which tells the kinds apart).
void expectDefaultPrograms(CCShaderCache* cache) {
  for (const auto& d : kDefaults) {
    SCOPED_TRACE(d.key);
    CCGLProgram* program = cache->programForKey(d.key);
    ASSERT_NE(program, nullptr);
    const GLuint name = program->getProgram();
    EXPECT_TRUE(linked(name));
    const struct {
      int flag;
      const char* attribute;
      GLint index;
    } bindings[] = {{kPos, "a_position", 0},
                    {kCol, "a_color", 1},
                    {kTex, "a_texCoord", 2},
                    {kLowerTex, "a_texcoord", 2}};
    for (const auto& b : bindings) {
      // GL answers -1 for an attribute that is not active, so unwanted attributes are checked too.
      // kPos | kTex is 5: a_position expects 0, a_color -1, a_texCoord 2 and a_texcoord -1.
      const GLint expected = (d.attributes & b.flag) ? b.index : -1;
      EXPECT_EQ(glGetAttribLocation(name, b.attribute), expected) << b.attribute;
    }
  }
}

class ShaderCacheTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ccGLStateInvalidate();
    CCShaderCache::purgeSharedShaderCache();
    // Objects autoreleased by the test land in this pool, which TearDown drains before it purges
    // the cache and ends the GL test.
    CCPoolManager::sharedPoolManager()->push();
  }
  void TearDown() override {
    CCPoolManager::sharedPoolManager()->pop();
    CCShaderCache::purgeSharedShaderCache();
    GLTest::TearDown();
  }

  // Draws a green quad with the program and reports whether it shows.
  static bool drawsGreen(CCGLProgram* program) {
    resetFrame({0, 0, 255, 255});
    Quad quad;
    quad.color = {0, 255, 0, 255};
    drawQuad(program, 0, quad);
    return colorNear(readPixel(128, 128), {0, 255, 0, 255});
  }
};

TEST_F(ShaderCacheTest, EveryDefaultKeyAnswersALinkedProgramWithItsAttributes) {
  // Starts before the cache exists, so that anything printed while programs are built is caught.
  testing::internal::CaptureStdout();
  CCShaderCache* cache = CCShaderCache::sharedShaderCache();
  expectDefaultPrograms(cache);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no program failed";
  // A set drops duplicates, so a size of 16 means that no two keys share a GL program.
  std::set<GLuint> names;
  for (const auto& d : kDefaults) names.insert(cache->programForKey(d.key)->getProgram());
  EXPECT_EQ(names.size(), std::size(kDefaults));
  EXPECT_EQ(cache->programForKey("ShaderPositionTextureA8"), nullptr);
  EXPECT_EQ(cache->programForKey(nullptr), nullptr);
}

// The shared cache builds a default program when its key is first asked
// for, once; a reload rebuilds only the programs built so far, and the others
// are still built when asked for afterwards.
TEST_F(ShaderCacheTest, DefaultProgramsAreBuiltWhenFirstAskedFor) {
  resetGLCallCounts();
  CCShaderCache* cache = CCShaderCache::sharedShaderCache();
  EXPECT_EQ(glCallCount(GLCall::CreateProgram), 0u) << "nothing built at creation";
  CCGLProgram* color = cache->programForKey(kCCShader_PositionColor);
  ASSERT_NE(color, nullptr);
  EXPECT_TRUE(linked(color->getProgram()));
  EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), color);
  CCGLProgram* textured = cache->programForKey(kCCShader_PositionTextureColor);
  ASSERT_NE(textured, nullptr);
  // A miss must build nothing either: the count below stays at 2, one for each of the two keys
  // that exist.
  EXPECT_EQ(cache->programForKey("ShaderNoSuchDefault"), nullptr);
  EXPECT_EQ(glCallCount(GLCall::CreateProgram), 2u) << "one build per key asked for";

  const GLuint oldColor = color->getProgram();
  resetGLCallCounts();
  cache->reloadDefaultShaders();
  EXPECT_EQ(glCallCount(GLCall::CreateProgram), 2u) << "the two built programs only";
  EXPECT_NE(color->getProgram(), oldColor);
  EXPECT_TRUE(drawsGreen(color));

  resetGLCallCounts();
  expectDefaultPrograms(cache);
  // The helper asks for all 16 keys; two are built already, which leaves 14 builds.
  EXPECT_EQ(glCallCount(GLCall::CreateProgram), std::size(kDefaults) - 2);
}

TEST_F(ShaderCacheTest, ReloadRebuildsEveryProgramInPlace) {
  CCShaderCache* cache = CCShaderCache::sharedShaderCache();
  // A program stored under a default key is rebuilt into that key's default.
  auto* own = new CCGLProgram();
  // Stored before the loop below asks for this key and without any shaders of its own, so passing
  // the later checks depends on the reload building it.
  cache->addProgram(own, kCCShader_Position_uColor);
  own->release();
  std::vector<CCGLProgram*> before;
  std::vector<GLuint> oldNames;
  for (const auto& d : kDefaults) {
    before.push_back(cache->programForKey(d.key));
    oldNames.push_back(before.back()->getProgram());
  }
  cache->reloadDefaultShaders();
  for (size_t i = 0; i < std::size(kDefaults); ++i) {
    SCOPED_TRACE(kDefaults[i].key);
    CCGLProgram* program = cache->programForKey(kDefaults[i].key);
    EXPECT_EQ(program, before[i]) << "holders keep a valid pointer";
    EXPECT_NE(program->getProgram(), oldNames[i]);
  }
  expectDefaultPrograms(cache);
  // GL keeps a deleted program while it is in use, so this also requires that none of the old ones
  // is still current.
  for (GLuint name : oldNames) EXPECT_FALSE(glIsProgram(name)) << "the old program is deleted";
  EXPECT_TRUE(drawsGreen(cache->programForKey(kCCShader_PositionColor)));
}

// Each reload used to leave sixteen programs (about 4.4 MB in the driver)
// behind: 300 reloads grew the process by 1,314 MB.
TEST_F(ShaderCacheTest, ReloadsKeepTheProgramCountAndMemoryFlat) {
  CCShaderCache* cache = CCShaderCache::sharedShaderCache();
  expectDefaultPrograms(cache);
  cache->reloadDefaultShaders();
  // Taken after one reload, so that first builds and one-time allocations are part of the
  // baseline.
  const long before = residentMiB();
  resetGLCallCounts();
  const int reloads = 300;
  for (int i = 0; i < reloads; ++i) cache->reloadDefaultShaders();
  // 300 x 16 gives 4,800 programs created, as many deleted, and 9,600 shaders deleted, a vertex
  // and a fragment shader for each program.
  EXPECT_EQ(glCallCount(GLCall::CreateProgram), reloads * std::size(kDefaults));
  EXPECT_EQ(glCallCount(GLCall::DeleteProgram), glCallCount(GLCall::CreateProgram));
  EXPECT_EQ(glCallCount(GLCall::DeleteShader), 2 * glCallCount(GLCall::CreateProgram));
  // Without the deletes the driver keeps 300 x 4.4 MB. Freed memory is not
  // all handed back at once: the address sanitizer holds up to 256 MB of it
  // in quarantine, and the heap keeps some for reuse.
  EXPECT_LT(residentMiB() - before, 256 + 64);
  expectDefaultPrograms(cache);
}

// After the context that made them is gone, the old names mean nothing (or
// something else) in the current context: they are forgotten, not deleted.
TEST_F(ShaderCacheTest, ProgramsOfALostContextAreForgottenNotDeleted) {
  // Created outside the block, because it has to outlive the context that the unique_ptr destroys
  // at the closing brace.
  auto* program = new CCGLProgram();
  {
    std::unique_ptr<GLContext> lost(GLContext::createOffscreen(4, 4));
    ASSERT_NE(lost, nullptr);
    ccGLStateInvalidate();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(ccPosition_uColor_vert, ccPosition_uColor_frag));
  }
  ASSERT_TRUE(sharedGLContext()->makeCurrent());
  ccGLStateInvalidate();
  resetGLCallCounts();
  program->reset();
  EXPECT_EQ(glCallCount(GLCall::DeleteProgram), 0u);
  EXPECT_EQ(glCallCount(GLCall::DeleteShader), 0u);
  EXPECT_EQ(program->getProgram(), 0u);
  EXPECT_TRUE(program->initWithVertexShaderByteArray(ccPosition_uColor_vert, ccPosition_uColor_frag));
  // GL applies attribute bindings at link time, so this must come before link.
  program->addAttribute("a_position", kCCVertexAttrib_Position);
  EXPECT_TRUE(program->link());
  const GLuint name = program->getProgram();
  program->reset();
  EXPECT_FALSE(glIsProgram(name)) << "made in the current context: deleted";
  program->release();
}

TEST_F(ShaderCacheTest, ASeparateCacheWorksFromConstruction) {
  auto* cache = new CCShaderCache();
  // Unlike the shared cache, one made directly builds no default on demand; they come with
  // loadDefaultShaders.
  EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), nullptr);

  auto* first = new CCGLProgram();
  auto* second = new CCGLProgram();
  cache->addProgram(first, "mine");
  EXPECT_EQ(cache->programForKey("mine"), first);
  // One reference from new and one from the cache; replacing the entry gives back the cache's.
  EXPECT_EQ(first->retainCount(), 2u);
  cache->addProgram(second, "mine");
  EXPECT_EQ(cache->programForKey("mine"), second);
  EXPECT_EQ(first->retainCount(), 1u) << "the replaced program is released";

  cache->loadDefaultShaders();
  EXPECT_TRUE(drawsGreen(cache->programForKey(kCCShader_PositionColor)));
  EXPECT_NE(cache->programForKey(kCCShader_PositionColor),
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));

  cache->release();
  EXPECT_EQ(second->retainCount(), 1u);
  first->release();
  second->release();
}

TEST_F(ShaderCacheTest, ARetainedProgramOutlivesAPurgeAndStillDraws) {
  CCGLProgram* held = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
  // Without this reference the purge would free the program and leave held dangling.
  held->retain();
  CCShaderCache::purgeSharedShaderCache();
  EXPECT_EQ(held->retainCount(), 1u);
  EXPECT_TRUE(glIsProgram(held->getProgram()));
  EXPECT_TRUE(drawsGreen(held));
  // held is still alive, so a new program cannot reuse its address, and different pointers prove a
  // new build.
  EXPECT_NE(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor), held);
  held->release();
}

}  // namespace
}  // namespace gx::test
