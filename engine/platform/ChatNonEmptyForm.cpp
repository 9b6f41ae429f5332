#include "engine/platform/ChatNonEmptyForm.h"

#include <utility>

namespace gx {

ChatNonEmptyForm ChatNonEmptyForm::text(std::string syntax) {
  ChatNonEmptyForm form;
  form.add({Kind::kText, std::move(syntax)});
  return form;
}

ChatNonEmptyForm ChatNonEmptyForm::empty() {
  ChatNonEmptyForm form;
  form.add({Kind::kEmpty, std::string()});
  return form;
}

ChatNonEmptyForm ChatNonEmptyForm::emptyAtStart() {
  ChatNonEmptyForm form;
  form.add({Kind::kEmptyAtStart, std::string()});
  return form;
}

std::string ChatNonEmptyForm::grouped(const Part& part) {
  return part.alternation ? "(?:" + part.syntax + ")" : part.syntax;
}

// Text parts that follow one another join into one alternation; an empty
// part goes when an earlier one holds wherever it does.
void ChatNonEmptyForm::add(Part part) {
  if (part.kind == Kind::kText) {
    if (!m_parts.empty() && m_parts.back().kind == Kind::kText) {
      m_parts.back().syntax += "|" + part.syntax;
      m_parts.back().alternation = true;
      m_size += 1 + part.syntax.size();
      return;
    }
    m_size += part.syntax.size();
    m_parts.push_back(std::move(part));
    return;
  }
  for (const Part& earlier : m_parts) {
    if (earlier.kind == Kind::kEmpty || earlier.kind == part.kind) return;
  }
  m_parts.push_back(std::move(part));
}

void ChatNonEmptyForm::orElse(const ChatNonEmptyForm& other) {
  for (const Part& part : other.m_parts) add(part);
}

// Each way of this one, in order, then each way of `next`: after a text
// part, `next` whole; after an empty part, `next`'s own parts under the
// same condition.
void ChatNonEmptyForm::followedBy(const std::string& nextSyntax, const ChatNonEmptyForm& next) {
  std::vector<Part> parts;
  parts.swap(m_parts);
  m_size = 0;
  for (Part& part : parts) {
    if (part.kind == Kind::kText) {
      if (part.alternation) {
        part.syntax = grouped(part);
        part.alternation = false;
      }
      part.syntax += nextSyntax;
      add(std::move(part));
      continue;
    }
    const bool atStart = part.kind == Kind::kEmptyAtStart;
    for (const Part& after : next.m_parts) {
      if (after.kind == Kind::kText) {
        add({Kind::kText, (atStart ? "^" : "") + grouped(after)});
      } else {
        add({atStart ? Kind::kEmptyAtStart : after.kind, std::string()});
      }
    }
  }
}

bool ChatNonEmptyForm::matchesEmpty() const {
  for (const Part& part : m_parts) {
    if (part.kind != Kind::kText) return true;
  }
  return false;
}

std::string ChatNonEmptyForm::syntax() const {
  std::string out;
  for (const Part& part : m_parts) {
    if (part.kind != Kind::kText) continue;
    if (!out.empty()) out += '|';
    out += part.syntax;
  }
  return out;
}

}  // namespace gx
