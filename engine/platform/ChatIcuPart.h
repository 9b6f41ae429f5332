#pragma once

#include "engine/platform/ChatPart.h"
#include "engine/platform/ChatSearch.h"

namespace gx {

/// A part only ICU reads. ICU cannot tell where a match starts without
/// finding its end, so a search from the place asked finds its next match;
/// once another alternative has won over such a match, whose end was then
/// computed in vain, the part is asked at each place instead, so no end is
/// computed in vain again. Every ask draws on the line's budget for the
/// text, which all its parts share: once it is spent, the part answers
/// kUndecided.
class ChatIcuPart : public ChatPart {
 public:
  ChatIcuPart(const ChatExpression& expression, ChatText& text, ChatMatcherCache& matchers,
              const ChatExpression& line, ChatIcuBudget& budget);

  Answer at(size_t place, size_t& end) override;
  Answer takingAt(size_t place, size_t& end) override;

 private:
  enum class Next { kUnknown, kFound, kNone };

  ChatSearch m_search;
  // Its next match from the place last searched from, if any.
  Next m_next = Next::kUnknown;
  ChatExpression::Span m_span;
  bool m_eachPlace = false;
};

}  // namespace gx
