#include "engine/platform/ChatPartStarts.h"

#include <hs.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/CCCommon.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

bool scannerRunsHere() {
  static const bool runs = [] {
    if (hs_valid_platform() == HS_SUCCESS) return true;
    CCLog("chat filter: the multi-pattern scanner does not run on this processor; split lines search each part");
    return false;
  }();
  return runs;
}

// Whether the scanner reads `form` on its own: its syntax, and that every
// match takes text.
bool readable(const std::string& form) {
  hs_expr_info_t* info = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_expression_info(form.c_str(), HS_FLAG_UTF8, &info, &error) != HS_SUCCESS) {
    hs_free_compile_error(error);
    return false;
  }
  const bool takesText = info->min_width > 0;
  std::free(info);
  return takesText;
}

}  // namespace

std::unique_ptr<ChatPartStarts> ChatPartStarts::compile(const std::vector<std::string>& runs,
                                                        const std::string& after) {
  std::unique_ptr<ChatPartStarts> starts(new ChatPartStarts);
  starts->m_runs = runs.size();
  starts->m_scanned.assign(runs.size() + 1, false);
  std::vector<std::string> forms = runs;
  forms.push_back(after);
  if (!scannerRunsHere()) return nullptr;
  for (size_t part = 0; part < forms.size(); ++part) {
    starts->m_scanned[part] = !forms[part].empty() && readable(forms[part]);
  }
  // A form that reads alone may still fail in the database (too large):
  // it is left out and the rest compiled again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<const char*> expressions;
    std::vector<unsigned int> flags;
    std::vector<unsigned int> ids;
    for (size_t part = 0; part < forms.size(); ++part) {
      if (!starts->m_scanned[part]) continue;
      expressions.push_back(forms[part].c_str());
      flags.push_back(HS_FLAG_UTF8);
      ids.push_back(static_cast<unsigned int>(part));
    }
    if (expressions.empty()) return nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile_multi(expressions.data(), flags.data(), ids.data(), static_cast<unsigned int>(expressions.size()),
                         HS_MODE_BLOCK, nullptr, &starts->m_database, &error) == HS_SUCCESS) {
      break;
    }
    const int failed = error->expression;
    hs_free_compile_error(error);
    starts->m_database = nullptr;
    if (failed < 0) return nullptr;
    starts->m_scanned[ids[static_cast<size_t>(failed)]] = false;
  }
  if (starts->m_database == nullptr || hs_alloc_scratch(starts->m_database, &starts->m_scratch) != HS_SUCCESS) {
    return nullptr;
  }
  size_t databaseSize = 0;
  size_t scratchSize = 0;
  hs_database_size(starts->m_database, &databaseSize);
  hs_scratch_size(starts->m_scratch, &scratchSize);
  starts->m_memory = databaseSize + scratchSize;
  return starts;
}

ChatPartStarts::~ChatPartStarts() {
  hs_free_scratch(m_scratch);
  hs_free_database(m_database);
}

// A match of part `id` that ends `to` bytes into the reversed text starts
// that far from the text's end. Ends come in order, so places come from
// the text's end; those of one place are merged.
int ChatPartStarts::onMatch(unsigned int id, unsigned long long, unsigned long long to, unsigned int, void* context) {
  auto& self = *static_cast<const ChatPartStarts*>(context);
  const auto at = static_cast<uint32_t>(self.m_reversed.size() - to);
  std::vector<Place>& places = self.m_places;
  if (places.empty() || places.back().at != at) places.push_back({at, kNoRun, false});
  Place& place = places.back();
  if (id == self.m_runs) {
    place.after = true;
  } else {
    place.firstRun = std::min(place.firstRun, static_cast<uint32_t>(id));
  }
  return 0;
}

const std::vector<ChatPartStarts::Place>* ChatPartStarts::in(const std::string& text) const {
  m_reversed.resize(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
    text.copy(&m_reversed[text.size() - at - length], length, at);
    at += length;
  }
  m_places.clear();
  if (hs_scan(m_database, m_reversed.data(), static_cast<unsigned int>(m_reversed.size()), 0, m_scratch, onMatch,
              const_cast<ChatPartStarts*>(this)) != HS_SUCCESS) {
    return nullptr;
  }
  std::reverse(m_places.begin(), m_places.end());
  const auto byPlace = [](const Place& a, const Place& b) { return a.at < b.at; };
  if (!std::is_sorted(m_places.begin(), m_places.end(), byPlace)) {
    std::stable_sort(m_places.begin(), m_places.end(), byPlace);
    size_t kept = 0;
    for (const Place& place : m_places) {
      if (kept > 0 && m_places[kept - 1].at == place.at) {
        m_places[kept - 1].firstRun = std::min(m_places[kept - 1].firstRun, place.firstRun);
        m_places[kept - 1].after = m_places[kept - 1].after || place.after;
      } else {
        m_places[kept++] = place;
      }
    }
    m_places.resize(kept);
  }
  return &m_places;
}

}  // namespace gx
