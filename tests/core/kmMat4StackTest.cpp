/*
 * Checks a growable matrix stack whose top pointer refers into its own storage, so growth must
 * move the pointer along with the matrices. Each test initialises a stack, pushes and pops, and
 * releases it at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/kmMat4Stack.h"

namespace gx {
namespace {

// All 16 elements are equal, so reading one tells which matrix it is.
kmMat4 filled(float value) {
  kmMat4 m;
  for (float& v : m.mat) v = value;
  return m;
}

TEST(kmMat4StackTest, GrowsByFiftyWhenFullAndNeverShrinks) {
  kmMat4Stack stack;
  kmMat4StackInitialize(&stack);
  EXPECT_EQ(stack.capacity, 30);
  EXPECT_EQ(stack.item_count, 0);
  EXPECT_EQ(stack.top, nullptr);

  for (int i = 0; i < 30; ++i) {
    const kmMat4 m = filled(static_cast<float>(i));
    kmMat4StackPush(&stack, &m);
    EXPECT_EQ(stack.top->mat[0], static_cast<float>(i));
  }
  // The thirtieth push fills the storage and grows it at once, 30 + 50 = 80.
  EXPECT_EQ(stack.capacity, 80);
  EXPECT_EQ(stack.item_count, 30);

  for (int i = 29; i > 0; --i) {
    ASSERT_TRUE(kmMat4StackPop(&stack));
    EXPECT_EQ(stack.top->mat[15], static_cast<float>(i - 1));
  }
  EXPECT_EQ(stack.capacity, 80);
  kmMat4StackRelease(&stack);
  EXPECT_EQ(stack.top, nullptr);
  EXPECT_EQ(stack.capacity, 0);
}

TEST(kmMat4StackTest, PushingTheTopCopiesIt) {
  kmMat4Stack stack;
  kmMat4StackInitialize(&stack);
  const kmMat4 m = filled(4);
  kmMat4StackPush(&stack, &m);
  // The source lies in the storage that growth replaces, so its value must survive the move.
  for (int i = 0; i < 40; ++i) kmMat4StackPush(&stack, stack.top);
  EXPECT_EQ(stack.item_count, 41);
  EXPECT_EQ(stack.top->mat[7], 4);
  EXPECT_EQ(stack.stack[0].mat[7], 4);
  kmMat4StackRelease(&stack);
}

TEST(kmMat4StackTest, RefusesToPopTheLastMatrix) {
  kmMat4Stack stack;
  kmMat4StackInitialize(&stack);
  EXPECT_FALSE(kmMat4StackPop(&stack));
  const kmMat4 m = filled(2);
  kmMat4StackPush(&stack, &m);
  // The last matrix stays, as top must keep something to point at.
  EXPECT_FALSE(kmMat4StackPop(&stack));
  EXPECT_EQ(stack.item_count, 1);
  EXPECT_EQ(stack.top, &stack.stack[0]);
  EXPECT_EQ(stack.top->mat[0], 2);
  kmMat4StackRelease(&stack);
}

}  // namespace
}  // namespace gx
