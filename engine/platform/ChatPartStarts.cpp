#include "engine/platform/ChatPartStarts.h"

#include <algorithm>

namespace gx {

namespace {

using Op = ChatStartsProgram::Op;

// The same for the same instructions in any order: a set is hashed as it
// was built, never sorted.
uint32_t hashOf(const uint32_t* set, size_t size) {
  uint32_t hash = 0x811C9DC5u ^ static_cast<uint32_t>(size);
  for (size_t i = 0; i < size; ++i) {
    uint32_t h = set[i] * 0x9E3779B1u;
    h ^= h >> 16;
    hash += h * 0x85EBCA6Bu;
  }
  return hash ^ (hash >> 13);
}

}  // namespace

std::unique_ptr<ChatPartStarts> ChatPartStarts::compile(const std::vector<std::string>& runs,
                                                        const std::string& after, std::vector<std::string>* refused) {
  std::unique_ptr<ChatPartStarts> starts(new ChatPartStarts);
  starts->m_runs = runs.size();
  starts->m_scanned.assign(runs.size() + 1, false);
  if (refused != nullptr) refused->assign(runs.size() + 1, "");
  bool any = false;
  for (size_t part = 0; part <= runs.size(); ++part) {
    const std::string& form = part < runs.size() ? runs[part] : after;
    if (form.empty()) continue;
    std::string why;
    if (starts->m_program.add(form, static_cast<uint32_t>(part), why)) {
      starts->m_scanned[part] = any = true;
    } else if (refused != nullptr) {
      (*refused)[part] = std::move(why);
    }
  }
  if (!any) return nullptr;
  starts->m_program.shrink();
  starts->classify();
  starts->m_seenAt.assign(starts->m_program.instructions().size(), 0);
  ++starts->m_generation;
  for (uint32_t start : starts->m_program.starts()) starts->close(start, /*atEnd=*/false);
  starts->m_startClosure.swap(starts->m_building);
  return starts;
}

ChatPartStarts::~ChatPartStarts() = default;

// Bytes that every instruction takes or leaves alike are one symbol.
void ChatPartStarts::classify() {
  bool opens[257] = {};
  opens[0] = true;
  for (const ChatStartsProgram::Instruction& instruction : m_program.instructions()) {
    if (instruction.op != Op::kByte || instruction.low > instruction.high) continue;
    opens[instruction.low] = true;
    opens[instruction.high + 1] = true;
  }
  uint8_t symbol = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte > 0 && opens[byte]) ++symbol;
    if (opens[byte]) m_firstOf.push_back(static_cast<uint8_t>(byte));
    m_classOf[byte] = symbol;
  }
  m_symbols = static_cast<uint32_t>(m_firstOf.size());
  m_startsBy.assign(m_symbols, Starts());
}

size_t ChatPartStarts::memory() const {
  // The room of a pass's sets and walks: each holds an instruction once at
  // most, the walk's stack each twice and one.
  const size_t instructions = m_program.instructions().size();
  return sizeof(*this) + m_program.memory() + m_startClosure.capacity() * sizeof(uint32_t) +
         m_startsBy.capacity() * sizeof(Starts) + m_firstOf.capacity() + (6 * instructions + 1) * sizeof(uint32_t) +
         kKeptPlaces * sizeof(Place);
}

void ChatPartStarts::letGo() {
  std::vector<State>().swap(m_states);
  std::vector<uint32_t>().swap(m_table);
  m_blocks.clear();
  m_blocks.shrink_to_fit();
  m_free = nullptr;
  m_freeWords = 0;
  std::fill(m_startsBy.begin(), m_startsBy.end(), Starts());
  m_start = -1;
  m_setWords = 0;
  ++m_resets;
}

uint32_t* ChatPartStarts::room(size_t words) {
  if (words <= m_freeWords) {
    uint32_t* at = m_free;
    m_free += words;
    m_freeWords -= words;
    return at;
  }
  const size_t blockWords = std::max(kBlockBytes / sizeof(uint32_t), words);
  if (!roomForOneMore(m_blocks) || !pool()->charge(*this, blockWords * sizeof(uint32_t))) return nullptr;
  m_blocks.emplace_back(new uint32_t[blockWords]);
  uint32_t* at = m_blocks.back().get();
  // A state too large for a block has one of its own; the last block's
  // room stays free.
  if (blockWords == words) return at;
  m_free = at + words;
  m_freeWords = blockWords - words;
  return at;
}

template <typename Vector>
bool ChatPartStarts::roomForOneMore(Vector& v) {
  if (v.size() < v.capacity()) return true;
  const size_t capacity = std::max<size_t>(16, 2 * v.capacity());
  if (!pool()->charge(*this, (capacity - v.capacity()) * sizeof(typename Vector::value_type))) return false;
  v.reserve(capacity);
  return true;
}

bool ChatPartStarts::growTable() {
  const size_t size = std::max<size_t>(64, 2 * m_table.size());
  if (!pool()->charge(*this, (size - m_table.size()) * sizeof(uint32_t))) return false;
  std::vector<uint32_t> table(size, 0);
  for (size_t id = 0; id < m_states.size(); ++id) {
    size_t slot = m_states[id].hash & (size - 1);
    while (table[slot] != 0) slot = (slot + 1) & (size - 1);
    table[slot] = static_cast<uint32_t>(id + 1);
  }
  m_table.swap(table);
  return true;
}

bool ChatPartStarts::makeState(uint32_t hash, uint32_t& id) {
  if (!roomForOneMore(m_states)) return false;
  if ((m_states.size() + 1) * 2 > m_table.size() && !growTable()) return false;
  const size_t size = m_building.size();
  uint32_t* block = room(m_symbols + size);
  if (block == nullptr) return false;
  auto* next = reinterpret_cast<int32_t*>(block);
  std::fill(next, next + m_symbols, kUnknown);
  uint32_t* set = block + m_symbols;
  std::copy(m_building.begin(), m_building.end(), set);
  State state{next, set, static_cast<uint32_t>(size), hash, kNoRun, static_cast<uint32_t>(std::min<uint64_t>(m_work, kMostWork)), false};
  bool after = false;
  matches(set, size, state.firstRun, after);
  state.after = after;
  id = static_cast<uint32_t>(m_states.size());
  m_states.push_back(state);
  m_setWords += size;
  size_t slot = hash & (m_table.size() - 1);
  while (m_table[slot] != 0) slot = (slot + 1) & (m_table.size() - 1);
  m_table[slot] = id + 1;
  if (size == 0) m_start = id;
  return true;
}

bool ChatPartStarts::stateOfBuilding(size_t at, uint32_t& id) {
  const size_t size = m_building.size();
  const uint32_t hash = hashOf(m_building.data(), size);
  if (!m_table.empty()) {
    for (size_t slot = hash & (m_table.size() - 1); m_table[slot] != 0; slot = (slot + 1) & (m_table.size() - 1)) {
      const State& state = m_states[m_table[slot] - 1];
      if (state.hash == hash && state.size == size && sameAsBuilding(state)) {
        id = m_table[slot] - 1;
        return true;
      }
    }
  }
  // A text goes on set by set once the states it made cost more to make
  // than the steps its states spared it, past what it may spend freely.
  // The start state is always made.
  const int64_t cost = costToMake(size);
  if (size > 0 && m_spent + cost > m_allowance + static_cast<int64_t>(m_saved)) return false;
  m_spent += cost;
  if (makeState(hash, id)) return true;
  // No room left: the states are let go, once in a text, and again only
  // when those made since served enough bytes each.
  if (m_resetAt != kNoReset && m_resetAt - at < kLeastBytesPerState * m_states.size()) return false;
  letGo();
  pool()->refund(*this);
  m_resetAt = at;
  return makeState(hash, id);
}

bool ChatPartStarts::sameAsBuilding(const State& state) const {
  for (uint32_t k = 0; k < state.size; ++k) {
    if (m_seenAt[state.set[k]] != m_generation) return false;
  }
  return true;
}

bool ChatPartStarts::next(uint32_t from, uint32_t symbol, size_t at, uint32_t& to) {
  step(m_states[from].set, m_states[from].size, symbol);
  const uint64_t resets = m_resets;
  if (!stateOfBuilding(at, to)) return false;
  // When the states were let go to make it, `from` is gone.
  if (m_resets == resets) m_states[from].next[symbol] = static_cast<int32_t>(to);
  return true;
}

void ChatPartStarts::close(uint32_t at, bool atEnd) {
  m_program.close(at, atEnd, m_stack, [this, atEnd](uint32_t i) {
    ++m_work;
    if (m_seenAt[i] == m_generation) return false;
    m_seenAt[i] = m_generation;
    const Op op = m_program[i].op;
    if (op == Op::kByte || op == Op::kMatch || (op == Op::kEnd && !atEnd)) m_building.push_back(i);
    return true;
  });
}

void ChatPartStarts::read(const uint32_t* from, size_t size, uint32_t symbol) {
  const uint8_t byte = m_firstOf[symbol];
  m_work += size;
  for (size_t k = 0; k < size; ++k) {
    const ChatStartsProgram::Instruction& instruction = m_program[from[k]];
    if (instruction.op == Op::kByte && instruction.low <= byte && byte <= instruction.high) {
      close(instruction.out, /*atEnd=*/false);
    }
  }
}

// Kept with the states while the pool has room; worked out for the step
// in hand when it has none.
ChatPartStarts::Starts ChatPartStarts::startsBy(uint32_t symbol) {
  Starts& starts = m_startsBy[symbol];
  if (starts.made) return starts;
  m_building.clear();
  ++m_generation;
  read(m_startClosure.data(), m_startClosure.size(), symbol);
  uint32_t* kept = m_building.empty() ? nullptr : room(m_building.size());
  if (kept == nullptr && !m_building.empty()) {
    m_startsHere.swap(m_building);
    return {m_startsHere.data(), static_cast<uint32_t>(m_startsHere.size()), false};
  }
  std::copy(m_building.begin(), m_building.end(), kept);
  starts = {kept, static_cast<uint32_t>(m_building.size()), true};
  return starts;
}

// The instructions of `from` that read `symbol` lead on, and a match of a
// form can begin after it as before it: the forms' starts read it too.
void ChatPartStarts::step(const uint32_t* from, size_t size, uint32_t symbol) {
  const Starts starts = startsBy(symbol);
  m_building.clear();
  ++m_generation;
  m_work = starts.size;
  read(from, size, symbol);
  for (uint32_t k = 0; k < starts.size; ++k) {
    const uint32_t i = starts.set[k];
    if (m_seenAt[i] == m_generation) continue;
    m_seenAt[i] = m_generation;
    m_building.push_back(i);
  }
}

bool ChatPartStarts::matches(const uint32_t* set, size_t size, uint32_t& firstRun, bool& after) const {
  firstRun = kNoRun;
  after = false;
  for (size_t k = 0; k < size; ++k) {
    const ChatStartsProgram::Instruction& instruction = m_program[set[k]];
    if (instruction.op != Op::kMatch) continue;
    if (instruction.out == m_runs) {
      after = true;
    } else {
      firstRun = std::min(firstRun, instruction.out);
    }
  }
  return firstRun != kNoRun || after;
}

// The text's start, the end of the text read backwards: the forms whose
// `\z` the set waits on match there.
void ChatPartStarts::finish(const uint32_t* set, size_t size) {
  m_building.clear();
  ++m_generation;
  for (size_t k = 0; k < size; ++k) {
    const ChatStartsProgram::Instruction& instruction = m_program[set[k]];
    if (instruction.op == Op::kEnd) close(instruction.out, /*atEnd=*/true);
  }
  uint32_t firstRun = kNoRun;
  bool after = false;
  if (matches(m_building.data(), m_building.size(), firstRun, after)) {
    if (m_places.empty() || m_places.back().at != 0) m_places.push_back({0, kNoRun, false});
    Place& first = m_places.back();
    first.firstRun = std::min(first.firstRun, firstRun);
    first.after = first.after || after;
  }
  std::reverse(m_places.begin(), m_places.end());
}

// What making a state of `size` instructions costs beside the step that
// reached its set, in the units of a step's work (an instruction read or
// walked): its row of next states, its set copied, hashed and looked at
// for matches, and its record.
int64_t ChatPartStarts::costToMake(size_t size) const {
  return static_cast<int64_t>(m_symbols + 3 * size + kRecordWork);
}

// What the text spent on states beyond what they spared it is owed by the
// texts after it (never more than its free work: it fell back before); what
// they spared beyond what they cost pays that debt and is kept beyond it up
// to one free allowance, so a run of ordinary chat lets the next text make
// at most twice its share. Each byte read, by states or set by set, pays
// back the cost of a state for every kBytesPerStateEarned, so a line whose
// texts fell back tries states again as it reads on.
void ChatPartStarts::judge(size_t read) {
  const int64_t earned = static_cast<int64_t>(read) * m_freeWork /
                         static_cast<int64_t>(kFreshStates * kBytesPerStateEarned);
  m_credit = std::min<int64_t>(m_freeWork, m_credit + static_cast<int64_t>(m_saved) - m_spent + earned);
}

const std::vector<ChatPartStarts::Place>& ChatPartStarts::in(std::string_view text, ChatStatePool& pool) {
  // Joins the pool, or comes first in its order of use; past a bound the
  // pool lowered, the states go.
  if (!pool.charge(*this, 0)) {
    letGo();
    pool.refund(*this);
  }
  m_places.clear();
  // What a text may spend freely: kFreshStates states of the size the
  // line's states have (of the forms' starts, before it has any).
  const size_t size = m_states.empty() ? m_startClosure.size() : m_setWords / m_states.size();
  m_freeWork = static_cast<int64_t>(kFreshStates) * costToMake(size);
  m_allowance = m_freeWork + m_credit;
  m_spent = 0;
  m_saved = 0;
  m_resetAt = kNoReset;
  m_stepped = false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t at = text.size();
  uint32_t state = 0;
  uint64_t saved = 0;
  bool byStates = true;
  if (m_start >= 0) {
    state = static_cast<uint32_t>(m_start);
  } else {
    m_building.clear();
    byStates = stateOfBuilding(at, state);
  }
  while (byStates && at > 0) {
    if (static_cast<int64_t>(state) == m_start) {
      // Nothing under way: bytes that no form ends on lead nowhere.
      const int32_t* row = m_states[state].next;
      const auto self = static_cast<int32_t>(state);
      while (at > 0 && row[m_classOf[bytes[at - 1]]] == self) --at;
      if (at == 0) break;
    }
    const uint32_t symbol = m_classOf[bytes[--at]];
    const int32_t known = m_states[state].next[symbol];
    if (known != kUnknown) {
      state = static_cast<uint32_t>(known);
      saved += m_states[state].work;
    } else {
      m_saved = saved;
      if (!next(state, symbol, at, state)) {
        byStates = false;
        break;
      }
    }
    const State& s = m_states[state];
    if (s.firstRun != kNoRun || s.after) m_places.push_back({static_cast<uint32_t>(at), s.firstRun, s.after != 0});
  }
  m_saved = saved;
  judge(text.size());
  if (byStates) {
    finish(m_states[state].set, m_states[state].size);
    return m_places;
  }
  // The rest of the text set by set, from the set the last byte reached.
  m_stepped = true;
  m_stepping.swap(m_building);
  uint32_t firstRun = kNoRun;
  bool after = false;
  for (;;) {
    if (matches(m_stepping.data(), m_stepping.size(), firstRun, after) && at < text.size()) {
      m_places.push_back({static_cast<uint32_t>(at), firstRun, after});
    }
    if (at == 0) break;
    step(m_stepping.data(), m_stepping.size(), m_classOf[bytes[--at]]);
    m_stepping.swap(m_building);
  }
  finish(m_stepping.data(), m_stepping.size());
  return m_places;
}

void ChatPartStarts::release() {
  if (m_places.capacity() > kKeptPlaces) std::vector<Place>().swap(m_places);
}

}  // namespace gx
