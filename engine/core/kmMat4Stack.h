#pragma once

#include "engine/core/kmMat4.h"

namespace gx {

/// A growable stack of matrices. The storage starts with room for 30 and
/// grows by 50 as soon as it is full; it never shrinks, so balanced pushing
/// and popping allocates nothing.
struct kmMat4Stack {
  int capacity = 0;
  int item_count = 0;
  /// The current top inside `stack`; null while the stack holds nothing.
  kmMat4* top = nullptr;
  kmMat4* stack = nullptr;
};

/// Gives the stack empty storage for 30 matrices.
void kmMat4StackInitialize(kmMat4Stack* stack);
/// Pushes a copy of m (which may be the current top).
void kmMat4StackPush(kmMat4Stack* stack, const kmMat4* m);
/// Drops the top. Refuses, returning false, when that would leave the stack
/// empty: its last matrix stays.
bool kmMat4StackPop(kmMat4Stack* stack);
/// Frees the storage; the stack is then empty with capacity 0.
void kmMat4StackRelease(kmMat4Stack* stack);

}  // namespace gx
