#pragma once

#include <random>
#include <string>

namespace gx {
namespace test {

/// The first ask of the chat filter's kinds where ICU answers the line
/// `source` (which compiles) on `text` (UTF-8 of more UTF-16 units than
/// ChatIcuText::kWholeUnits) otherwise when it reads the text in chunks,
/// served as ChatIcuText serves it, than when it holds the string whole:
/// the asks, each in a region from its place to the text's end under
/// transparent bounds (as ChatSearch sets them), are a search and every
/// search that goes on from its matches, from the text's start and from
/// each of its last characters and its end, and a match at each of its
/// last characters, its end and its start, by the line and by its form
/// that takes text (ChatExpression::icuNonEmpty). Described ("find from
/// 298: 290-299 / 290-300"); empty where they all agree, or where ICU
/// gives up an ask on either (a line that runs away).
std::string icuPathsDiffer(const std::string& source, const std::string& text);

/// A line drawn from the pieces game lists write, by `random`: words with
/// their plurals and word families (`s?`, `es?`, `\w*`, `(?:ing|er|ed)?`),
/// checks of word boundaries, look-arounds, `.*`, `.?`, `$`, `$?`, `\X`,
/// back-references, flags, alternations and groups with repeats, an emoji
/// written as each escape can write a character beyond the first plane
/// (whole, or as a surrogate pair in each form); some of them shaped as
/// list lines are (a word, its family or an emoji, checks round it), the
/// others free. It may not compile.
std::string randomListLine(std::mt19937& random);

/// A message of 257 to about 330 UTF-16 units for `line`, drawn by
/// `random` from the words such lines hold, spaces, punctuation, line
/// breaks, a combining mark, a joiner, CJK, an emoji and `ß`; its last few
/// pieces drawn apart, often the words `line` holds.
std::string randomListMessage(std::mt19937& random, const std::string& line);

}  // namespace test
}  // namespace gx
