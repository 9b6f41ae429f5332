#pragma once

#include <unicode/regex.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gx {
namespace test {

/// ICU's own allowance of work for one search when it runs alone
/// (RegexMatcher::setTimeLimit): 200 steps of 10,000 state saves.
constexpr int32_t kIcuOwnLimit = 200;

/// `source` compiled by ICU without options, or null when it does not
/// compile.
std::unique_ptr<icu::RegexPattern> icuPattern(const std::string& source);

/// What ICU alone makes of `text` with the expression `source` as the chat
/// filter masks: every match that takes text, in the order ICU's find loop
/// meets them, as one "*": those of ICU's own find loop where it meets no
/// empty match; else ICU searches the expression between a look-ahead
/// that keeps the rest of the text from the place tried and a look-ahead
/// that this rest does not follow: a way that ended where it began would
/// be followed by it, and every way that took text by less. So at each
/// place ICU's own order of ways decides, the empty ones left out, as the
/// expression written without them would match; such an expression must
/// hold no back-reference (the kept rest is group 1). "(none)" when it
/// masks nothing.
std::string icuMaskedWithoutEmptyMatches(const std::string& source, const std::string& text);

/// What the chat filter's replace list of `source` alone makes of `text`,
/// as ICU alone decides it: icuMaskedWithoutEmptyMatches (the text itself
/// where nothing is masked), each of ICU's find loops drawing on a budget
/// of the filter's limit (ChatIcuBudget: what ICU reads and its state
/// saves); nullopt where one of them spends it.
std::optional<std::string> icuMaskedWithinLimit(const std::string& source, const std::string& text);

/// What ICU alone makes of `text`, the whole string held by its matchers
/// (as an application calling ICU would hold it), each of the find loops of
/// icuMaskedWithoutEmptyMatches under ICU's own limit (kIcuOwnLimit, its
/// state saves only): the masked text (the text itself where nothing is
/// masked); nullopt where one of them gives up.
std::optional<std::string> icuMaskedAlone(const std::string& source, const std::string& text);

/// The same under half of ICU's own limit (1 M state saves a find loop).
std::optional<std::string> icuMaskedAloneWithinHalf(const std::string& source, const std::string& text);

/// The same for a replace list: each expression in turn, on what the ones
/// before it left; one that ICU does not compile is skipped.
std::string icuMaskedInTurn(const std::vector<std::string>& list, const std::string& text);

/// Whether ICU finds `source` anywhere in `text`, an empty match counting.
bool icuFinds(const std::string& source, const std::string& text);

}  // namespace test
}  // namespace gx
