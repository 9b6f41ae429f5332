#include <gtest/gtest.h>

#include "engine/platform/ChatStatePool.h"

namespace gx {
namespace {

// A holder that counts how often it was made to let go.
class CountingHolder : public ChatStatePool::Holder {
 public:
  int letGoes = 0;

 protected:
  void letGo() override { ++letGoes; }
};

// Past the bound, a holder takes room from the others, the least recently
// used first; what it cannot take so, or past the most one holder may be
// charged, is refused and charges nothing.
TEST(ChatStatePoolTest, RoomComesFromTheLeastRecentlyUsedAndOneHolderHasAMost) {
  ChatStatePool pool(300);
  CountingHolder first, second, third;
  ASSERT_TRUE(pool.charge(first, 100));
  ASSERT_TRUE(pool.charge(second, 100));
  ASSERT_TRUE(pool.charge(third, 100));
  ASSERT_TRUE(pool.charge(first, 0));  // used again: second is now the least recent
  ASSERT_TRUE(pool.charge(third, 50));
  EXPECT_EQ(second.letGoes, 1);
  EXPECT_EQ(second.charged(), 0u);
  EXPECT_EQ(first.letGoes, 0);
  EXPECT_EQ(pool.charged(), 250u);
  EXPECT_FALSE(pool.charge(third, 200));  // over the bound beside its own 150
  EXPECT_EQ(third.charged(), 150u);
  EXPECT_EQ(pool.charged(), 250u);

  ChatStatePool large(2 * ChatStatePool::kMostForOne);
  CountingHolder big;
  EXPECT_TRUE(large.charge(big, ChatStatePool::kMostForOne));
  EXPECT_FALSE(large.charge(big, 1));
  EXPECT_EQ(big.charged(), ChatStatePool::kMostForOne);
}

// Holders within their shares of a bound that holds them all never make
// each other let go, however they take turns; one that needs more than
// its share is refused and finds room by letting go of its own. A share
// lowered makes those past it let go.
TEST(ChatStatePoolTest, AHolderPastItsShareTakesNoRoomFromTheOthers) {
  ChatStatePool pool(290, 100);
  CountingHolder hungry, first, second;
  for (int turn = 0; turn < 3; ++turn) {
    ASSERT_TRUE(pool.charge(first, turn == 0 ? 100 : 0));
    ASSERT_TRUE(pool.charge(second, turn == 0 ? 90 : 0));
    EXPECT_FALSE(pool.charge(hungry, 101 - hungry.charged()));
    EXPECT_TRUE(pool.charge(hungry, 100 - hungry.charged()));
  }
  EXPECT_EQ(first.letGoes + second.letGoes + hungry.letGoes, 0);
  EXPECT_EQ(pool.charged(), 290u);

  pool.setBound(290, 95);
  EXPECT_EQ(first.letGoes, 1);
  EXPECT_EQ(hungry.letGoes, 1);
  EXPECT_EQ(second.letGoes, 0);
  EXPECT_EQ(pool.charged(), 90u);
  EXPECT_EQ(pool.mostForOne(), 95u);
}

// A pool that goes first makes its holders let go and leave it; a holder
// that goes first gives its charge back.
TEST(ChatStatePoolTest, WhicheverGoesFirstTheChargesAreSettled) {
  CountingHolder kept;
  {
    ChatStatePool pool(100);
    {
      CountingHolder gone;
      ASSERT_TRUE(pool.charge(gone, 40));
      ASSERT_TRUE(pool.charge(kept, 30));
      EXPECT_EQ(pool.charged(), 70u);
    }
    EXPECT_EQ(pool.charged(), 30u);
  }
  EXPECT_EQ(kept.letGoes, 1);
  EXPECT_EQ(kept.charged(), 0u);
}

}  // namespace
}  // namespace gx
