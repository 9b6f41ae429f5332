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
  std::vector<uint32_t> pending{at};
  while (!pending.empty()) {
    const uint32_t i = pending.back();
    pending.pop_back();
    if (m_seenAt[i] == m_generation) continue;
    m_seenAt[i] = m_generation;
    const ChatStartsProgram::Instruction& instruction = m_program[i];
    if (instruction.op == Op::kSplit) {
      pending.push_back(instruction.other);
      pending.push_back(instruction.out);
    } else {
      m_building.push_back(static_cast<char32_t>(i));
    }
  }
}

void ChatPartStarts::forget() const {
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
  for (char32_t i : entry->first) {
    const ChatStartsProgram::Instruction& instruction = m_program[i];
    if (instruction.op != Op::kMatch) continue;
    if (instruction.out == m_runs) {
      state.after = true;
    } else {
      state.firstRun = std::min(state.firstRun, instruction.out);
    }
  }
  m_states.push_back(state);
  m_next.resize(m_states.size() * m_symbols, -1);
  return id;
}

// The instructions of `from` that read `symbol` lead on, and a match of a
// form can begin after it as before it: the forms' starts read it too.
uint32_t ChatPartStarts::next(uint32_t from, uint32_t symbol) const {
  const bool end = symbol + 1 == m_symbols;
  const uint8_t byte = end ? 0 : m_firstOf[symbol];
  if (!m_startsMade[symbol]) {
    m_building.clear();
    ++m_generation;
    for (char32_t i : m_startClosure) {
      const ChatStartsProgram::Instruction& instruction = m_program[i];
      const bool reads = end ? instruction.op == Op::kEnd
                             : instruction.op == Op::kByte && instruction.low <= byte && byte <= instruction.high;
      if (reads) close(instruction.out);
    }
    std::sort(m_building.begin(), m_building.end());
    m_startsBy[symbol] = m_building;
    m_startsMade[symbol] = true;
    m_stateMemory += m_building.size() * sizeof(char32_t);
  }
  m_building.clear();
  ++m_generation;
  for (char32_t i : *m_states[from].set) {
    const ChatStartsProgram::Instruction& instruction = m_program[i];
    const bool reads = end ? instruction.op == Op::kEnd
                           : instruction.op == Op::kByte && instruction.low <= byte && byte <= instruction.high;
    if (reads) close(instruction.out);
  }
  for (char32_t i : m_startsBy[symbol]) {
    if (m_seenAt[i] == m_generation) continue;
    m_seenAt[i] = m_generation;
    m_building.push_back(i);
  }
  std::sort(m_building.begin(), m_building.end());
  const uint64_t forgotten = m_forgotten;
  const uint32_t to = stateOf(m_building);
  // When the states were let go to make it, `from` is gone.
  if (m_forgotten == forgotten) m_next[from * m_symbols + symbol] = static_cast<int32_t>(to);
  return to;
}

const std::vector<ChatPartStarts::Place>& ChatPartStarts::in(std::string_view text) const {
  m_places.clear();
  uint32_t state = stateOf(Set());
  const auto accepts = [this](uint32_t s) { return m_states[s].firstRun != kNoRun || m_states[s].after; };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = text.size(); at-- > 0;) {
    const uint32_t symbol = m_classOf[bytes[at]];
    const int32_t known = m_next[state * m_symbols + symbol];
    state = known >= 0 ? static_cast<uint32_t>(known) : next(state, symbol);
    if (accepts(state)) m_places.push_back({static_cast<uint32_t>(at), m_states[state].firstRun, m_states[state].after});
  }
  const int32_t known = m_next[state * m_symbols + m_symbols - 1];
  state = known >= 0 ? static_cast<uint32_t>(known) : next(state, m_symbols - 1);
  if (accepts(state)) {
    if (m_places.empty() || m_places.back().at != 0) m_places.push_back({0, kNoRun, false});
    Place& first = m_places.back();
    first.firstRun = std::min(first.firstRun, m_states[state].firstRun);
    first.after = first.after || m_states[state].after;
  }
  std::reverse(m_places.begin(), m_places.end());
  return m_places;
}

void ChatPartStarts::release() const {
  if (m_places.capacity() > kKeptPlaces) std::vector<Place>().swap(m_places);
}

}  // namespace gx
