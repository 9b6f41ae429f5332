#pragma once

#include <vector>

#include "engine/platform/ChatPart.h"
#include "engine/platform/ChatSearch.h"

namespace gx {

class ChatMatchStarts;

/// A part the linear-time matcher reads: the places where it can start
/// are found for the whole text at the first question, and the matcher is
/// asked for a match's end only at those places.
class ChatLinearPart : public ChatPart {
 public:
  /// `starts`: where the part can start (null: anywhere).
  ChatLinearPart(const ChatExpression& expression, const ChatMatchStarts* starts, ChatText& text,
                 ChatMatcherCache& matchers, const ChatExpression& line);

  Answer at(size_t place, size_t& end) override;
  Answer takingAt(size_t place, size_t& end) override;

 private:
  bool canStart(size_t place);

  ChatSearch m_search;
  const ChatMatchStarts* m_starts;
  ChatText* m_text;
  std::vector<bool> m_places;  // by byte, made at the first question
};

}  // namespace gx
