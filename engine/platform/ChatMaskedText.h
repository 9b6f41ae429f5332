#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatScreens.h"

namespace gx {

/// A text being masked by the expressions of a word list in turn: the text
/// as the masks have left it, the words' masks found but not yet written
/// into it, and the places where the list's words stand in it.
///
/// The places are found once: a mask puts a "*", which no word holds, in
/// place of text, so it only ever takes places away from words, never makes
/// one. A member of the word screen masks the places no mask has touched,
/// as its own search would (ChatExpression::matchesIn); its masks wait,
/// and are written in one go when an expression of another kind needs the
/// text, or at the end.
class ChatMaskedText {
 public:
  explicit ChatMaskedText(std::string& text) : m_text(text) {}

  /// The text as last written, without the masks still waiting: the text
  /// an earlier step of the list left.
  const std::string& written() const { return m_text; }
  /// The text with every mask made so far.
  const std::string& current();
  /// Writes the waiting masks in (`current`).
  void finish() { current(); }

  /// Masks the words of the word screen's member `member` (list order: one
  /// member after another), finding the words' places at the first call.
  void maskWords(size_t member, const ChatWordScreen& words);

  /// Masks `spans` of `current()` (in order, apart), each with one "*".
  void mask(const std::vector<ChatExpression::Span>& spans);

  /// How many times the written text changed.
  uint64_t changes() const { return m_changes; }
  /// How many times it changed in a way a mask that makes no new match of
  /// a.*b (LinearSyntax) cannot promise: a mask of nothing or of a line
  /// terminator, where a.*b may match across it.
  uint64_t changesAcrossLines() const { return m_changesAcrossLines; }

 private:
  // Writes `spans` in and moves the places still standing to the new text.
  void write(const std::vector<ChatExpression::Span>& spans);

  std::string& m_text;
  uint64_t m_changes = 0;
  uint64_t m_changesAcrossLines = 0;
  // The words' places in m_text from the member being masked on (sorted as
  // ChatWordScreen::occurrences), the bytes the waiting masks cover, and
  // the waiting masks.
  std::vector<ChatWordScreen::Occurrence> m_places;
  bool m_placesFound = false;
  size_t m_nextPlace = 0;
  std::vector<char> m_maskedBytes;
  std::vector<ChatExpression::Span> m_waiting;
};

}  // namespace gx
