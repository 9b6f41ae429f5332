#pragma once

#include "engine/platform/ChatPart.h"
#include "engine/platform/ChatSearch.h"

namespace gx {

/// A part the linear-time matcher reads, asked only where it can start:
/// where the line's scan says so (ChatPartStarts; the walk asks it there
/// only), or, for a part the scan does not read, at the start of its next
/// match, which RE2's own search finds and keeps until the walk passes it.
class ChatLinearPart : public ChatPart {
 public:
  /// `scanned`: the line's scan tells where it can start.
  ChatLinearPart(const ChatExpression& expression, bool scanned, ChatText& text, ChatMatcherCache& matchers,
                 const ChatExpression& line);

  Answer at(size_t place, size_t& end) override;
  Answer takingAt(size_t place, size_t& end) override;

 private:
  // Whether its next match that takes text, from `place` on, starts there,
  // and where it ends.
  Answer startsAt(size_t place, size_t& end);

  ChatSearch m_search;
  const ChatExpression* m_expression;
  bool m_scanned;
  // Its next match from the place last searched from, if any.
  bool m_searched = false;
  bool m_found = false;
  ChatExpression::Span m_span;
  size_t m_searchedFrom = 0;
};

}  // namespace gx
