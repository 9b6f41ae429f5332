#pragma once

#include <cstddef>

#include "engine/platform/ChatExpression.h"

namespace gx {

/// A part of a chat line that ChatAlternation matches apart from its words
/// (a run of other alternatives, or what follows the group), over one
/// text, asked at places from the left.
class ChatPart {
 public:
  using Answer = ChatExpression::Answer;

  virtual ~ChatPart() = default;

  /// Whether it matches at byte `place`, and where the first of its ways
  /// to match there ends (ChatSearch::at).
  virtual Answer at(size_t place, size_t& end) = 0;

  /// Whether it matches at byte `place` taking text, and where the first of
  /// its ways there that takes text ends (ChatSearch::takingAt); `place` no
  /// less than at the last question.
  virtual Answer takingAt(size_t place, size_t& end) = 0;
};

}  // namespace gx
