#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ChatStartsProgram.h"
#include "engine/platform/ChatStatePool.h"

namespace gx {

/// The places of a chat text where the parts of a split line
/// (ChatAlternation) can start a match that takes text: its runs of other
/// alternatives, in the line's order, and what follows its group. All of
/// them are found in one pass over the text read backwards, from its last
/// byte to its first: each part is given as its backward form
/// (ChatExpression::startsSyntax), and each place where one of those forms
/// has a match in the text read so is a place where that part can start a
/// match in the text itself. The forms match the same strings as the
/// parts' forms without empty matches, so RE2 asked at such a place finds
/// a match there, and at no other place.
///
/// The pass is an automaton of sets of the forms' instructions
/// (ChatStartsProgram), each state made the first time a text needs it and
/// kept from one text to the next, as RE2's own automaton keeps its states:
/// nothing is built when the line loads but the forms' instructions. A
/// state is one block (its row of next states and its set) in blocks of
/// kBlockBytes, found again by its set's hash; all the states hold on the
/// heap is charged to the filter's pool (ChatStatePool), and past what the
/// pool gives they are all let go and made again as texts need them. Every
/// byte is read once, by one table lookup once its state is made, and in
/// the state where nothing is under way, bytes no form's last character
/// ends on are passed over. A set is kept in the order it was reached and
/// found again by a hash that does not depend on that order, never sorted.
///
/// A text falls back to stepping the sets byte by byte for the rest of it,
/// with no state made (as RE2 hands such a text to its slower matcher), as
/// soon as its states cost more to make than stepping would have cost it:
/// each state made costs its row of next states and its set (costToMake),
/// in the units of a step's work (instructions read and walked), and each
/// byte read through a state made before spares the work of the step that
/// made that state. A text may spend kFreshStates states' worth beyond
/// what its states spared it, less what the texts before it spent beyond
/// theirs and have not paid back, or more by what they spared beyond
/// their cost, kept up to that same allowance (so a message after chat,
/// or in a run of such messages that read by one another's states, makes
/// up to twice as many); a message of random letters, in any alphabet,
/// costs about what stepping it would, and a flood of them leaves few
/// states. No judgement outlasts the reading it
/// was made on: every byte read, by states or set by set, pays back the
/// cost of a state for every kBytesPerStateEarned, so a line whose texts
/// fell back makes states again as it reads on, and the states earlier
/// texts made stay. Past the pool's room the states are let go and made
/// again; a text whose states are let go a second time after fewer than
/// kLeastBytesPerState bytes for each state made since the first falls
/// back too. The next text reads by states again. The places of the last
/// text are let go when its walk ends (release) once there are more than
/// kKeptPlaces, so between texts a line keeps at most memory() beside its
/// states. The chat filter runs on
/// one thread: no two passes run at once.
class ChatPartStarts : private ChatStatePool::Holder {
 public:
  static constexpr uint32_t kNoRun = UINT32_MAX;
  /// The fewest bytes read for each state made, since the states were let
  /// go during a text, for the text to go on by states when they must be
  /// let go again.
  static constexpr size_t kLeastBytesPerState = 10;
  /// What a text may spend on states beyond what they spare it, in the
  /// cost of making this many states of the forms' starts.
  static constexpr size_t kFreshStates = 32;
  /// The bytes read, by states or set by set, that pay back the cost of
  /// one such state that earlier texts spent beyond what theirs spared.
  static constexpr size_t kBytesPerStateEarned = 32;
  /// A state's record and the work of finding it, beside its row and set.
  static constexpr size_t kRecordWork = 32;
  /// The least room the filter keeps for a line's states in their pool.
  static constexpr size_t kLeastStateMemory = size_t{64} << 10;
  /// The places kept for the next text.
  static constexpr size_t kKeptPlaces = 4096;
  /// The room the states are made in comes in blocks of this size (a state
  /// larger than that has a block of its own).
  static constexpr size_t kBlockBytes = size_t{16} << 10;

  /// Where parts can start at one place of the text.
  struct Place {
    uint32_t at;        // byte offset
    uint32_t firstRun;  // the first run in the line's order that can start there; kNoRun when none
    bool after;         // whether what follows the group can start there
  };

  /// The automaton of `runs` (each run's backward form; empty for one it
  /// is not given) and of `after` (what follows the group, or empty). A
  /// form it does not read is left out (scansRun, scansAfter), with the
  /// reason in `refused` (by part, as the runs then what follows; empty
  /// for the others). Null when it reads none of them.
  static std::unique_ptr<ChatPartStarts> compile(const std::vector<std::string>& runs, const std::string& after,
                                                 std::vector<std::string>* refused = nullptr);

  ~ChatPartStarts() override;

  bool scansRun(size_t run) const { return run < m_runs && m_scanned[run]; }
  bool scansAfter() const { return m_scanned[m_runs]; }

  /// The places of `text` (valid UTF-8) where a part it reads can start,
  /// in order, its states drawn from `pool`; valid until the next pass or
  /// release().
  const std::vector<Place>& in(std::string_view text, ChatStatePool& pool);
  /// Lets go of the places found when there are more than kKeptPlaces.
  void release();

  /// The most it keeps between texts beside its states: its instructions,
  /// the room its steps use and kKeptPlaces places.
  size_t memory() const;
  /// What its states hold on the heap now, all of it charged to its pool.
  size_t stateMemory() const { return charged(); }
  /// The states it holds now.
  size_t states() const { return m_states.size(); }
  /// How often its states were let go for want of room.
  uint64_t resets() const { return m_resets; }
  /// Whether the last text was finished set by set.
  bool stepped() const { return m_stepped; }

 private:
  // A set of instructions, in the order they were reached.
  using StateSet = std::vector<uint32_t>;
  static constexpr int32_t kUnknown = -1;
  struct State {
    int32_t* next;        // by symbol: the state it leads to, or kUnknown
    const uint32_t* set;  // its instructions, in order
    uint32_t size;
    uint32_t hash;
    uint32_t firstRun;  // of the parts whose forms match here
    uint32_t work : 31;  // of the step that made it: what a byte read through it spares
    uint32_t after : 1;
  };
  static constexpr uint64_t kMostWork = (uint64_t{1} << 31) - 1;
  // Where the forms' starts lead by a symbol, once worked out.
  struct Starts {
    const uint32_t* set = nullptr;
    uint32_t size = 0;
    bool made = false;
  };

  ChatPartStarts() = default;
  void classify();
  void letGo() override;

  // The state reached from `from` by `symbol`, made when new; false when
  // the text must go on set by set, the set reached in m_building.
  bool next(uint32_t from, uint32_t symbol, size_t at, uint32_t& to);
  // The state of m_building; false when it cannot be made. Past the
  // pool's room the states are let go once (and again after enough bytes
  // read since, kLeastBytesPerState), `at` being where the text is read.
  bool stateOfBuilding(size_t at, uint32_t& id);
  bool makeState(uint32_t hash, uint32_t& id);
  int64_t costToMake(size_t size) const;
  // Settles what the text spent on states against what they spared it and
  // what its `read` bytes paid back.
  void judge(size_t read);
  // Whether the state's set is m_building's, whose instructions are marked
  // with the generation that added them.
  bool sameAsBuilding(const State& state) const;
  // Room for `words` 32-bit words in the blocks, charged; null when the
  // pool has none.
  uint32_t* room(size_t words);
  // Grows `v` to hold one more, charging what its capacity adds.
  template <typename Vector>
  bool roomForOneMore(Vector& v);
  bool growTable();

  // m_building becomes what `from` and the forms' starts reach by `symbol`.
  void step(const uint32_t* from, size_t size, uint32_t symbol);
  // Adds to m_building what the instructions of `from` reach by `symbol`.
  void read(const uint32_t* from, size_t size, uint32_t symbol);
  // Adds to m_building what `at` reaches reading nothing (`atEnd`: at the
  // end of the text read backwards), each instruction once a generation.
  void close(uint32_t at, bool atEnd);
  Starts startsBy(uint32_t symbol);
  // Whether some form matches in the set: the first run that does, and
  // whether what follows the group does.
  bool matches(const uint32_t* set, size_t size, uint32_t& firstRun, bool& after) const;
  // The places the text's start adds, the set of where its read ended
  // given.
  void finish(const uint32_t* set, size_t size);

  size_t m_runs = 0;
  std::vector<bool> m_scanned;  // by part: the runs, then what follows
  ChatStartsProgram m_program;
  uint8_t m_classOf[256] = {};     // byte -> symbol
  std::vector<uint8_t> m_firstOf;  // symbol -> a byte of it
  uint32_t m_symbols = 0;
  StateSet m_startClosure;  // what the forms' starts reach reading nothing

  // The states, in the pool's room.
  std::vector<State> m_states;
  std::vector<uint32_t> m_table;  // open addressing by hash: a state's id + 1, or 0
  std::vector<std::unique_ptr<uint32_t[]>> m_blocks;
  uint32_t* m_free = nullptr;  // the free room of the last block
  size_t m_freeWords = 0;
  std::vector<Starts> m_startsBy;  // by symbol
  int64_t m_start = -1;            // the state of the empty set, once made

  // The pass under way.
  static constexpr size_t kNoReset = SIZE_MAX;
  size_t m_setWords = 0;   // of the states' sets
  int64_t m_freeWork = 0;  // what a text may spend beyond what its states spare
  int64_t m_credit = 0;    // what earlier texts spared beyond their cost, or owe: at most m_freeWork
  int64_t m_allowance = 0;  // of the text under way
  int64_t m_spent = 0;      // on the states it made
  uint64_t m_saved = 0;     // the work its bytes read through states spared
  uint64_t m_work = 0;      // of the last step
  size_t m_resetAt = kNoReset;  // where the text was read when its states were last let go
  uint64_t m_resets = 0;
  bool m_stepped = false;
  StateSet m_building;
  StateSet m_stepping;  // the set reached, when read set by set
  StateSet m_startsHere;  // where the starts lead, when it could not be kept
  std::vector<uint32_t> m_stack;
  std::vector<uint32_t> m_seenAt;  // by instruction: the generation that added it
  uint32_t m_generation = 0;
  std::vector<Place> m_places;
};

}  // namespace gx
