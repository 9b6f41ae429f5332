/*
 * Checks the conversion of byte colours to float colours, and the byte offsets inside the vertex
 * structs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/core/ccTypes.h"

namespace gx {
namespace {

TEST(ccTypesTest, FloatColoursFromByteColours) {
  const ccColor4F c = ccc4FFromccc3B(ccc3(255, 0, 51));
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 0.0f);
  // 51 / 255 = 0.2.
  EXPECT_EQ(c.b, 0.2f);
  EXPECT_EQ(c.a, 1.0f);
  const ccColor4F d = ccc4FFromccc4B(ccc4(0, 255, 51, 102));
  EXPECT_TRUE(ccc4FEqual(d, ccc4f(0.0f, 1.0f, 0.2f, 0.4f)));
  EXPECT_FALSE(ccc4FEqual(d, ccc4f(0.0f, 1.0f, 0.2f, 0.5f)));
  // NaN differs from itself, so the comparison must work on float values, not on raw bytes.
  const ccColor4F nan = ccc4f(NAN, 0, 0, 0);
  EXPECT_FALSE(ccc4FEqual(nan, nan));
}

TEST(ccTypesTest, VertexLayoutsAreInterleaved) {
  EXPECT_EQ(offsetof(ccV3F_C4B_T2F, colors), 12u);
  EXPECT_EQ(offsetof(ccV3F_C4B_T2F, texCoords), 16u);
  EXPECT_EQ(offsetof(ccV2F_C4B_T2F, colors), 8u);
  EXPECT_EQ(offsetof(ccV2F_C4B_T2F, texCoords), 12u);
  // A vertex takes 12 + 4 + 8 = 24 bytes, which puts bl second and br fourth (3 * 24 = 72).
  EXPECT_EQ(offsetof(ccV3F_C4B_T2F_Quad, bl), 24u);
  EXPECT_EQ(offsetof(ccV3F_C4B_T2F_Quad, br), 72u);
  EXPECT_EQ(offsetof(ccQuad3, tl), 24u);
}

}  // namespace
}  // namespace gx
