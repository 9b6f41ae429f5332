/*
 * Keeps matrices in one array, with top pointing at the last one in use. Initialise a stack before
 * the first push, and release it before initialising it again, since the old array is not freed
 * there.
 */
#include "engine/core/kmMat4Stack.h"

#include <algorithm>

namespace gx {

namespace {
constexpr int kInitialCapacity = 30;
constexpr int kCapacityIncrement = 50;
}  // namespace

void kmMat4StackInitialize(kmMat4Stack* stack) {
  stack->stack = new kmMat4[kInitialCapacity];
  stack->capacity = kInitialCapacity;
  stack->item_count = 0;
  stack->top = nullptr;
}

void kmMat4StackPush(kmMat4Stack* stack, const kmMat4* m) {
  stack->top = &stack->stack[stack->item_count];
  *stack->top = *m;
  stack->item_count++;
  // Growing after the copy keeps a slot free for the next push and lets m be the old top. The 30th
  // push moves everything to room for 80, so pointers into the old array become invalid.
  if (stack->item_count >= stack->capacity) {
    const int capacity = stack->capacity + kCapacityIncrement;
    kmMat4* storage = new kmMat4[capacity];
    std::copy(stack->stack, stack->stack + stack->capacity, storage);
    delete[] stack->stack;
    stack->stack = storage;
    stack->capacity = capacity;
    stack->top = &stack->stack[stack->item_count - 1];
  }
}

bool kmMat4StackPop(kmMat4Stack* stack) {
  if (stack->item_count <= 1) return false;
  stack->item_count--;
  stack->top = &stack->stack[stack->item_count - 1];
  return true;
}

void kmMat4StackRelease(kmMat4Stack* stack) {
  delete[] stack->stack;
  stack->stack = nullptr;
  stack->top = nullptr;
  stack->capacity = 0;
  stack->item_count = 0;
}

}  // namespace gx
