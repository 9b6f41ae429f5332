#include "engine/platform/ChatPartStarts.h"

#include <algorithm>

namespace gx {

namespace {

using Op = ChatStartsProgram::Op;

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
  starts->m_building.clear();
  ++starts->m_generation;
  for (uint32_t start : starts->m_program.starts()) starts->close(start);
  starts->m_startClosure = starts->m_building;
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
  uint16_t symbol = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte > 0 && opens[byte]) ++symbol;
    if (opens[byte]) m_firstOf.push_back(static_cast<uint8_t>(byte));
    m_classOf[byte] = symbol;
  }
  m_symbols = static_cast<uint32_t>(m_firstOf.size()) + 1;
  m_startsBy.assign(m_symbols, Set());
  m_startsMade.assign(m_symbols, false);
}

size_t ChatPartStarts::memory() const {
  return sizeof(*this) + m_program.memory() + m_startClosure.capacity() * sizeof(char32_t) + kStateMemory +
         kKeptPlaces * sizeof(Place);
}

void ChatPartStarts::close(uint32_t at) const {
  m_pending.push_back(at);
  while (!m_pending.empty()) {
    const uint32_t i = m_pending.back();
    m_pending.pop_back();
    if (m_seenAt[i] == m_generation) continue;
    m_seenAt[i] = m_generation;
    const ChatStartsProgram::Instruction& instruction = m_program[i];
    if (instruction.op == Op::kSplit) {
      m_pending.push_back(instruction.other);
      m_pending.push_back(instruction.out);
    } else {
      m_building.push_back(static_cast<char32_t>(i));
    }
  }
}

void ChatPartStarts::forget() const {
  // States made faster than one for every kLeastBytesPerState bytes read are
  // no cache: the texts are read by stepping the sets from then on.
  if (m_bytesRead < kLeastBytesPerState * m_states.size()) m_stepping = true;
  m_bytesRead = 0;
  m_stateOf.clear();
  m_states.clear();
  m_next.clear();
  std::fill(m_startsBy.begin(), m_startsBy.end(), Set());
  std::fill(m_startsMade.begin(), m_startsMade.end(), false);
  m_stateMemory = 0;
  ++m_forgotten;
}

uint32_t ChatPartStarts::stateOf(Set set) const {
  const auto found = m_stateOf.find(set);
  if (found != m_stateOf.end()) return found->second;
  const size_t cost = set.size() * sizeof(char32_t) + m_symbols * sizeof(int32_t) + kStateOverhead;
  if (m_stateMemory + cost > kStateMemory) forget();
  m_stateMemory += cost;
  const auto id = static_cast<uint32_t>(m_states.size());
  const auto entry = m_stateOf.emplace(std::move(set), id).first;
  State state{&entry->first, kNoRun, false};
  matches(entry->first, state.firstRun, state.after);
  m_states.push_back(state);
  m_next.resize(m_states.size() * m_symbols, -1);
  return id;
}

// The instructions of `from` that read `symbol` lead on, and a match of a
// form can begin after it as before it: the forms' starts read it too.
uint32_t ChatPartStarts::next(uint32_t from, uint32_t symbol) const {
  step(*m_states[from].set, symbol);
  std::sort(m_building.begin(), m_building.end());
  const uint64_t forgotten = m_forgotten;
  const uint32_t to = stateOf(m_building);
  // When the states were let go to make it, `from` is gone.
  if (m_forgotten == forgotten) m_next[from * m_symbols + symbol] = static_cast<int32_t>(to);
  return to;
}

void ChatPartStarts::read(const Set& from, uint32_t symbol) const {
  m_building.clear();
  ++m_generation;
  const bool end = symbol + 1 == m_symbols;
  const uint8_t byte = end ? 0 : m_firstOf[symbol];
  for (char32_t i : from) {
    const ChatStartsProgram::Instruction& instruction = m_program[i];
    const bool reads = end ? instruction.op == Op::kEnd
                           : instruction.op == Op::kByte && instruction.low <= byte && byte <= instruction.high;
    if (reads) close(instruction.out);
  }
}

bool ChatPartStarts::matches(const Set& set, uint32_t& firstRun, bool& after) const {
  firstRun = kNoRun;
  after = false;
  for (char32_t i : set) {
    const ChatStartsProgram::Instruction& instruction = m_program[i];
    if (instruction.op != Op::kMatch) continue;
    if (instruction.out == m_runs) {
      after = true;
    } else {
      firstRun = std::min(firstRun, instruction.out);
    }
  }
  return firstRun != kNoRun || after;
}

void ChatPartStarts::step(const Set& from, uint32_t symbol) const {
  if (!m_startsMade[symbol]) {
    read(m_startClosure, symbol);
    std::sort(m_building.begin(), m_building.end());
    m_startsBy[symbol] = m_building;
    m_startsMade[symbol] = true;
    m_stateMemory += m_building.size() * sizeof(char32_t);
  }
  read(from, symbol);
  for (char32_t i : m_startsBy[symbol]) {
    if (m_seenAt[i] == m_generation) continue;
    m_seenAt[i] = m_generation;
    m_building.push_back(i);
  }
}

const std::vector<ChatPartStarts::Place>& ChatPartStarts::in(std::string_view text) const {
  m_places.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t at = text.size();
  Set stepped;
  if (!m_stepping) {
    uint32_t state = stateOf(Set());
    while (at > 0 && !m_stepping) {
      const uint32_t symbol = m_classOf[bytes[--at]];
      ++m_bytesRead;
      const int32_t known = m_next[state * m_symbols + symbol];
      state = known >= 0 ? static_cast<uint32_t>(known) : next(state, symbol);
      const State& s = m_states[state];
      if (s.firstRun != kNoRun || s.after) m_places.push_back({static_cast<uint32_t>(at), s.firstRun, s.after});
    }
    if (!m_stepping) {
      const int32_t known = m_next[state * m_symbols + m_symbols - 1];
      state = known >= 0 ? static_cast<uint32_t>(known) : next(state, m_symbols - 1);
      placeAtStart(m_states[state].firstRun, m_states[state].after);
      std::reverse(m_places.begin(), m_places.end());
      return m_places;
    }
    stepped = *m_states[state].set;
  }
  // The rest of the text, set by set.
  uint32_t firstRun = kNoRun;
  bool after = false;
  while (at > 0) {
    step(stepped, m_classOf[bytes[--at]]);
    stepped.swap(m_building);
    if (matches(stepped, firstRun, after)) m_places.push_back({static_cast<uint32_t>(at), firstRun, after});
  }
  step(stepped, m_symbols - 1);
  matches(m_building, firstRun, after);
  placeAtStart(firstRun, after);
  std::reverse(m_places.begin(), m_places.end());
  return m_places;
}

// What the end of the text read backwards (its start) adds at place 0.
void ChatPartStarts::placeAtStart(uint32_t firstRun, bool after) const {
  if (firstRun == kNoRun && !after) return;
  if (m_places.empty() || m_places.back().at != 0) m_places.push_back({0, kNoRun, false});
  Place& first = m_places.back();
  first.firstRun = std::min(first.firstRun, firstRun);
  first.after = first.after || after;
}

void ChatPartStarts::release() const {
  if (m_places.capacity() > kKeptPlaces) std::vector<Place>().swap(m_places);
}

}  // namespace gx
