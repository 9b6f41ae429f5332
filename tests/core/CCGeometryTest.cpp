/*
 * Checks how points, sizes and rectangles are read from text, and how CCRect treats its edges.
 * Every text in the table goes through all three readers, and text of the wrong shape gives zeros
 * rather than a part of its numbers. Borders belong to a rectangle, both for points and for other
 * rectangles.
 */
#include <gtest/gtest.h>

#include "engine/core/CCGeometry.h"

namespace gx {
namespace {

// The point also serves as the expected size, since both read the same two numbers. No text suits
// both forms, so in each row the point or the rectangle is zero.
struct TextCase {
  const char* text;
  CCPoint point;
  CCRect rect;
};

TEST(CCGeometryTest, ReadsTextForms) {
  const CCRect zero;
  // Text outside the braces is ignored, but one missing or extra number spoils the whole: "{1,}"
  // gives 0 and 0, not 1 and 0.
  const TextCase cases[] = {
      {"{1,2}", {1, 2}, zero},
      {"{ 1 , 2 }", {1, 2}, zero},
      {"x{3,4}y", {3, 4}, zero},
      {"{1e3,-2.5}", {1000, -2.5f}, zero},
      {"{a,b}", {0, 0}, zero},
      {"{1,2,3}", {0, 0}, zero},
      {"{1,}", {0, 0}, zero},
      {"{,2}", {0, 0}, zero},
      {"{}", {0, 0}, zero},
      {"}1,2{", {0, 0}, zero},
      {"1,2", {0, 0}, zero},
      {"{{1,2}", {0, 0}, zero},
      {"{{10,20},{30,40}}", {0, 0}, {10, 20, 30, 40}},
      {"{{1,2},{3,4}} trailing}", {0, 0}, {1, 2, 3, 4}},
      {"{ {1.5, 2} , {3,4} }", {0, 0}, {1.5f, 2, 3, 4}},
      {"{{1,2},{3,4}", {0, 0}, zero},
      {"{{1,2,3},{4,5}}", {0, 0}, zero},
      {"{{1,2}{3,4}}", {0, 0}, zero},
      {"", {0, 0}, zero},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    const CCPoint point = CCPointFromString(c.text);
    EXPECT_EQ(point.x, c.point.x);
    EXPECT_EQ(point.y, c.point.y);
    const CCSize size = CCSizeFromString(c.text);
    EXPECT_EQ(size.width, c.point.x);
    EXPECT_EQ(size.height, c.point.y);
    EXPECT_TRUE(CCRectFromString(c.text).equals(c.rect));
  }
  EXPECT_TRUE(CCPointFromString(nullptr).equals(CCPointZero));
  EXPECT_TRUE(CCSizeFromString(nullptr).equals(CCSizeZero));
  EXPECT_TRUE(CCRectFromString(nullptr).equals(CCRectZero));
}

TEST(CCGeometryTest, RectBoundsIncludeTheBorder) {
  // The far edges are 10 + 30 = 40 and 20 + 40 = 60; the middles are 10 + 15 = 25 and 20 + 20 =
  // 40.
  const CCRect rect(10, 20, 30, 40);
  EXPECT_EQ(rect.getMaxX(), 40.0f);
  EXPECT_EQ(rect.getMidX(), 25.0f);
  EXPECT_EQ(rect.getMaxY(), 60.0f);
  EXPECT_EQ(rect.getMidY(), 40.0f);

  const struct {
    CCPoint point;
    bool inside;
  } points[] = {
      {{10, 20}, true}, {{40, 60}, true},   {{25, 60}, true},
      {{9.9f, 30}, false}, {{25, 60.1f}, false}, {{40.1f, 20}, false},
  };
  for (const auto& p : points) {
    EXPECT_EQ(rect.containsPoint(p.point), p.inside) << p.point.x << "," << p.point.y;
  }
  // With width -5 the far edge is 10 - 5 = 5, and no x is both at least 10 and at most 5. Even the
  // origin's own x is outside.
  EXPECT_FALSE(CCRect(10, 10, -5, 5).containsPoint(CCPoint(8, 12)));
  EXPECT_FALSE(CCRect(10, 10, -5, 5).containsPoint(CCPoint(10, 12)));
}

TEST(CCGeometryTest, RectsThatShareAnEdgeOrCornerIntersect) {
  const CCRect rect(0, 0, 10, 10);
  EXPECT_TRUE(rect.intersectsRect(CCRect(10, 0, 5, 5)));
  EXPECT_TRUE(rect.intersectsRect(CCRect(10, 10, 5, 5)));
  EXPECT_TRUE(rect.intersectsRect(CCRect(2, 2, 1, 1)));
  EXPECT_TRUE(CCRect(2, 2, 1, 1).intersectsRect(rect));
  EXPECT_FALSE(rect.intersectsRect(CCRect(10.5f, 0, 5, 5)));
  // This one ends at -6 + 5 = -1, just short of the edge at 0.
  EXPECT_FALSE(rect.intersectsRect(CCRect(0, -6, 5, 5)));
}

}  // namespace
}  // namespace gx
