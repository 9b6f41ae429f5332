/*
 * Compares CCConfiguration's record of the GL limits and extensions with what GL itself answers.
 * sharedConfiguration() probes the current context on first use and then returns the same record
 * until purgeSharedConfiguration() drops it. A context therefore has to be current before the
 * first use, and the fixture purges on both sides of a test so that no record outlives the context
 * it describes.
 */
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/core/CCConfiguration.h"
#include "support/GLTestContext.h"

namespace gx::test {
namespace {

class CCConfigurationTest : public GLTest {
 protected:
  // The context comes first and the purge second, so the test's first sharedConfiguration() call
  // probes this context and does not return a record of an earlier one.
  void SetUp() override {
    GLTest::SetUp();
    CCConfiguration::purgeSharedConfiguration();
  }
  // The record goes while its context is still up, in the reverse order of SetUp.
  void TearDown() override {
    CCConfiguration::purgeSharedConfiguration();
    GLTest::TearDown();
  }
};

TEST_F(CCConfigurationTest, ReportsTheLimitsAndExtensionsOfTheContext) {
  // The GL layer logs every error it finds after a call; the probe makes none.
  testing::internal::CaptureStdout();
  CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the probe left a GL error";
  ASSERT_NE(configuration, nullptr);

  GLint maxTextureSize = 0;
  GLint maxUnits = 0;
  // Asking GL directly gives the expected values, so the comparison holds on whatever driver runs
  // the tests.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);
  EXPECT_EQ(configuration->getMaxTextureSize(), maxTextureSize);
  EXPECT_EQ(configuration->getMaxTextureUnits(), maxUnits);
  // The least any ES 2.0 implementation offers.
  EXPECT_GE(configuration->getMaxTextureSize(), 64);
  EXPECT_GE(configuration->getMaxTextureUnits(), 8);
  EXPECT_GT(configuration->getMaxSamplesAllowed(), 0);

  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(configuration->getGLExtensions(), nullptr);
  // The extension text has to match in full, since checkForGLExtension searches for names in it.
  EXPECT_STREQ(configuration->getGLExtensions(), extensions);

  // Mesa offers vertex array objects and framebuffer discarding, and none of
  // the PowerVR texture formats.
  EXPECT_TRUE(configuration->supportsShareableVAO());
  EXPECT_TRUE(configuration->supportsDiscardFramebuffer());
  EXPECT_FALSE(configuration->supportsPVRTC());
  EXPECT_FALSE(configuration->supportsBGRA8888());
  EXPECT_TRUE(configuration->supportsNPOT());
}

// A name without its GL_OES_ prefix still matches, so a true answer means that the text occurs in
// the list, not that a whole extension name was found. A null name answers false.
TEST_F(CCConfigurationTest, ChecksExtensionsAsSubstrings) {
  const CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
  struct Case {
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"GL_OES_vertex_array_object", true},
      {"vertex_array_object", true},
      {"GL_EXT_discard_framebuffer", true},
      {"", true},
      {"GL_IMG_texture_compression_pvrtc", false},
      {"GL_NO_SUCH_EXTENSION", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(configuration->checkForGLExtension(c.name), c.expected) << (c.name ? c.name : "null");
  }
}

TEST_F(CCConfigurationTest, PurgeForgetsTheRecordAndTheNextUseProbesAgain) {
  CCConfiguration* first = CCConfiguration::sharedConfiguration();
  EXPECT_EQ(CCConfiguration::sharedConfiguration(), first);
  // Read out before the purge, because first must not be used afterwards.
  const int maxTextureSize = first->getMaxTextureSize();
  CCConfiguration::purgeSharedConfiguration();
  CCConfiguration::purgeSharedConfiguration();  // nothing left to purge

  CCConfiguration* second = CCConfiguration::sharedConfiguration();
  ASSERT_NE(second, nullptr);
  // The values are compared and not the pointers: a new record may land at the address of the old
  // one, so equal or different addresses would prove nothing.
  EXPECT_EQ(second->getMaxTextureSize(), maxTextureSize);
  EXPECT_TRUE(second->checkForGLExtension("vertex_array_object"));
}

}  // namespace
}  // namespace gx::test
