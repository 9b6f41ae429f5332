#include "engine/platform/linux/KeychainStore.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/AsideFile.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// One line per item: identifier, account and data separated by tabs, with
// "\\", "\t", "\n" and "\r" escaped.
using Item = std::array<std::string, 2>;
using Items = std::map<std::string, Item>;

constexpr int kAccount = 0;
constexpr int kData = 1;
// The store holds a few identifiers and tokens of some tens of bytes each;
// 1 MB is far more than it can use.
constexpr size_t kMaxStoreBytes = size_t{1} << 20;

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// What each store file held when it was last read or written, answered while
// the file cannot be read for a moment.
Items& lastKnownItems(const std::string& path) {
  static std::map<std::string, Items> known;
  return known[path];
}

// The items of the store. A file read whole that is unusable (over its
// bound, not a regular file) is moved aside, kept, and the store starts
// empty. False when the items are not what the file holds: a file that could
// not be read for a moment (left where it is: `items` are the ones last
// known) or an unusable one that cannot be moved; no write may replace it.
bool readItems(const std::string& path, Items& items) {
  items.clear();
  struct stat info;
  if (stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    lastKnownItems(path).clear();
    return true;
  }
  std::string text;
  std::string reason;
  WholeFileFault fault = WholeFileFault::kNone;
  if (!readWholeFile(path, kMaxStoreBytes, &text, &reason, &fault)) {
    if (fault == WholeFileFault::kUnread) {
      CCLog("keychain: cannot read %s now: %s; it stays as it is, and is read again at the next use", path.c_str(),
            reason.c_str());
      items = lastKnownItems(path);
      return false;
    }
    const std::string aside = moveFileAside(path);
    if (!aside.empty()) {
      CCLog("keychain: cannot read %s: %s; moved it to %s and starting empty", path.c_str(), reason.c_str(),
            aside.c_str());
      lastKnownItems(path).clear();
      return true;
    }
    CCLog("keychain: cannot read %s: %s; cannot move it aside (%s)", path.c_str(), reason.c_str(),
          std::strerror(errno));
    return false;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    items[unescaped(line.substr(0, first))] = {unescaped(line.substr(first + 1, second - first - 1)),
                                               unescaped(line.substr(second + 1))};
  }
  lastKnownItems(path) = items;
  return true;
}

// Replaces the store with the items, owner-only, unless the file would be
// more than the store reads back.
bool writeItems(const std::string& path, const Items& items, const std::string& changed) {
  std::ostringstream out;
  for (const auto& [identifier, item] : items)
    out << escaped(identifier) << '\t' << escaped(item[kAccount]) << '\t' << escaped(item[kData]) << '\n';
  const std::string text = out.str();
  if (text.size() > kMaxStoreBytes) {
    CCLog("keychain: the item \"%s\" would take %s to %zu bytes, over the %zu it can hold; not stored",
          changed.c_str(), path.c_str(), text.size(), kMaxStoreBytes);
    return false;
  }
  if (!writeOwnerOnlyFile(path, text)) {
    CCLog("keychain: cannot write %s (%s)", path.c_str(), std::strerror(errno));
    return false;
  }
  lastKnownItems(path) = items;
  return true;
}

}  // namespace

KeychainStore::KeychainStore() : m_path(DeviceFolders::documentsDirectory() + "/keychain") {}

KeychainStore::KeychainStore(std::string path) : m_path(std::move(path)) {}

std::string KeychainStore::field(const std::string& identifier, int which) const {
  Items items;
  readItems(m_path, items);
  const auto found = items.find(identifier);
  return found == items.end() ? std::string() : found->second[which];
}

bool KeychainStore::setField(const std::string& identifier, int which, const std::string& value) {
  Items items;
  if (!readItems(m_path, items)) {
    CCLog("keychain: the item \"%s\" is not stored: %s is not read, and a write would replace what it holds",
          identifier.c_str(), m_path.c_str());
    return false;
  }
  items[identifier][which] = value;
  return writeItems(m_path, items, identifier);
}

std::string KeychainStore::data(const std::string& identifier) const { return field(identifier, kData); }
std::string KeychainStore::account(const std::string& identifier) const { return field(identifier, kAccount); }

bool KeychainStore::setData(const std::string& identifier, const std::string& data) {
  return setField(identifier, kData, data);
}

bool KeychainStore::setAccount(const std::string& identifier, const std::string& account) {
  return setField(identifier, kAccount, account);
}

}  // namespace gx
