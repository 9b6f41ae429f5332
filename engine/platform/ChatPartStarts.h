#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hs_database;
struct hs_scratch;

namespace gx {

/// The places of a chat text where the parts of a split line
/// (ChatAlternation) can start a match that takes text: its runs of other
/// alternatives, in the line's order, and what follows its group. All of
/// them are found in one pass of the multi-pattern scanner (Vectorscan)
/// over the text read backwards: each part is given as its backward form
/// (ChatExpression::startsSyntax), the scanner reports every end of every
/// match of those forms in the text reversed by characters, and each end
/// is a place where that part can start a match in the text itself. The
/// forms match the same strings as the parts' forms without empty
/// matches, so RE2 asked at such a place finds a match there, and at no
/// other place.
///
/// The scanner's database is made once, with the line; its scratch, the
/// reversed text and the places found are kept from one text to the next,
/// so a pass allocates nothing once they have grown to the texts' size.
/// The chat filter runs on one thread: no two passes run at once.
class ChatPartStarts {
 public:
  static constexpr uint32_t kNoRun = UINT32_MAX;

  /// Where parts can start at one place of the text.
  struct Place {
    uint32_t at;        // byte offset
    uint32_t firstRun;  // the first run in the line's order that can start there; kNoRun when none
    bool after;         // whether what follows the group can start there
  };

  /// The scanner of `runs` (each run's backward form; empty for one it is
  /// not given) and of `after` (what follows the group, or empty). A form
  /// the scanner does not compile is left out (scansRun, scansAfter).
  /// Null when it reads none of them, or when the scanner does not run on
  /// this processor (logged once).
  static std::unique_ptr<ChatPartStarts> compile(const std::vector<std::string>& runs, const std::string& after);

  ~ChatPartStarts();
  ChatPartStarts(const ChatPartStarts&) = delete;
  ChatPartStarts& operator=(const ChatPartStarts&) = delete;

  bool scansRun(size_t run) const { return run < m_runs && m_scanned[run]; }
  bool scansAfter() const { return m_scanned[m_runs]; }

  /// The places of `text` (valid UTF-8) where a part it reads can start,
  /// in order; valid until the next pass. Null when the scanner failed.
  const std::vector<Place>* in(const std::string& text) const;

  /// The bytes its database and scratch take.
  size_t memory() const { return m_memory; }

 private:
  ChatPartStarts() = default;
  static int onMatch(unsigned int id, unsigned long long from, unsigned long long to, unsigned int flags,
                     void* context);

  size_t m_runs = 0;
  std::vector<bool> m_scanned;  // by part: the runs, then what follows
  hs_database* m_database = nullptr;
  hs_scratch* m_scratch = nullptr;
  size_t m_memory = 0;
  mutable std::string m_reversed;
  mutable std::vector<Place> m_places;  // while a pass runs: from the text's end
};

}  // namespace gx
