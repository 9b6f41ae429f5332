/*
 * Holds one item at a time, either text or typed bytes, in memory or in a file named after the
 * board. The file variant caches nothing: getters parse the file through load(), and setters
 * replace it whole through store(), first reading back the part they do not change. A board whose
 * name is rejected has an empty path, reads as empty and refuses writes.
 */
#include "engine/platform/linux/Pasteboard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// A board carries the messages games hand each other, encoded lists of some
// hundreds of bytes to a few KB; 16 MB is far more than any can use.
constexpr size_t kMaxBoardFileBytes = size_t{16} << 20;

}  // namespace

// A text item has an empty m_type, so m_isText is checked too; otherwise asking for the empty type
// would return the text.
std::optional<std::string> MemoryPasteboard::dataForType(const std::string& type) const {
  if (!m_hasItem || m_isText || m_type != type) return std::nullopt;
  return m_bytes;
}

bool MemoryPasteboard::setData(const std::string& bytes, const std::string& type) {
  m_hasItem = true;
  m_isText = false;
  m_type = type;
  m_bytes = bytes;
  return true;
}

std::optional<std::string> MemoryPasteboard::string() const {
  if (!m_hasItem || !m_isText) return std::nullopt;
  return m_bytes;
}

void MemoryPasteboard::setString(const std::string& text) {
  m_hasItem = true;
  m_isText = true;
  m_type.clear();
  m_bytes = text;
}

// The board file: a header line "<persistent 0|1> <t|d> <type>\n", then the
// bytes of the item.
namespace {

// Keeps the name a single path component: a slash is not among the allowed characters, so "a/b"
// fails, while "." and ".." need their own checks because dots are allowed.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           // The unsigned char parameter matters, as std::isalnum is undefined for most negative
           // values.
           return std::isalnum(c) || c == '-' || c == '_' || c == '.';
         });
}

}  // namespace

FilePasteboard::FilePasteboard(const std::string& boardName) : m_path(pathForBoard(boardName)) {
  if (m_path.empty()) CCLog("board name '%s' is not a plain file name", boardName.c_str());
}

std::string FilePasteboard::pathForBoard(const std::string& boardName) {
  if (!plainName(boardName)) return std::string();
  // Used only when absolute. Unset, empty or relative values fall back to the caches folder, since
  // a relative path would change with the working directory.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder =
      runtime && *runtime == '/' ? std::string(runtime) : DeviceFolders::cachesDirectory();
  return folder + "/gxboard-" + boardName;
}

std::optional<FilePasteboard::Item> FilePasteboard::load() const {
  if (m_path.empty()) return std::nullopt;
  std::string text;
  std::string reason;
  if (!readWholeFile(m_path, kMaxBoardFileBytes, &text, &reason)) {
    // No file is an empty board; one that is there but cannot be read is logged.
    if (access(m_path.c_str(), F_OK) == 0) CCLog("board file %s cannot be read: %s", m_path.c_str(), reason.c_str());
    return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  // "1 d abc\nxyz" gives persistent, not text, type "abc" and bytes "xyz". Only the first newline
  // ends the header, so the bytes may contain more.
  const size_t lineEnd = text.find('\n');
  const std::string header = text.substr(0, lineEnd);
  Item item;
  // The header of a text item, "0 t ", is exactly 4 characters, so it passes and substr(4) gives
  // an empty type.
  if (header.size() < 4 || header[1] != ' ' || header[3] != ' ' ||
      (header[2] != 't' && header[2] != 'd')) {
    return std::nullopt;
  }
  item.persistent = header[0] == '1';
  item.isText = header[2] == 't';
  item.type = header.substr(4);
  item.bytes = lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);
  return item;
}

bool FilePasteboard::store(const Item& item) const {
  if (m_path.empty()) return false;
  // The process id keeps two processes off the same temporary file. It sits in the board's own
  // folder so that rename can replace the board in one step, and a reader finds the old or the new
  // file.
  const std::string temporary = m_path + ".tmp" + std::to_string(getpid());
  const int fd = createOwnerOnlyFile(temporary);
  if (fd < 0) {
    CCLog("cannot write the board file %s", m_path.c_str());
    return false;
  }
  const std::string content = std::string(item.persistent ? "1" : "0") + " " +
                              (item.isText ? "t" : "d") + " " + item.type + "\n" + item.bytes;
  size_t written = 0;
  // A write may take only part of the bytes; the loop goes on from there, and the size comparison
  // below catches one that gave up.
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (written != content.size() || !closed || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
    std::remove(temporary.c_str());
    CCLog("cannot write the board file %s", m_path.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> FilePasteboard::dataForType(const std::string& type) const {
  auto item = load();
  if (!item || item->isText || item->type != type) return std::nullopt;
  return item->bytes;
}

bool FilePasteboard::setData(const std::string& bytes, const std::string& type) {
  Item item;
  item.persistent = isPersistent();
  // A newline would end the header early and push the rest of the type into the bytes. Without
  // one, find gives npos and the whole type is kept.
  item.type = type.substr(0, type.find('\n'));
  item.bytes = bytes;
  return store(item);
}

std::optional<std::string> FilePasteboard::string() const {
  auto item = load();
  if (!item || !item->isText) return std::nullopt;
  return item->bytes;
}

void FilePasteboard::setString(const std::string& text) {
  Item item;
  item.persistent = isPersistent();
  item.isText = true;
  item.bytes = text;
  // The result is dropped because this method returns nothing; when the write fails, the previous
  // item stays on the board.
  store(item);
}

bool FilePasteboard::isPersistent() const {
  auto item = load();
  return item && item->persistent;
}

void FilePasteboard::setPersistent(bool persistent) {
  Item item = load().value_or(Item{});
  // The file check lets a first call create the board file even when the flag already has the
  // wanted value.
  if (item.persistent == persistent && DeviceFolders::fileExists(m_path)) return;
  item.persistent = persistent;
  store(item);
}

}  // namespace gx
