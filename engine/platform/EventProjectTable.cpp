/*
 * Reads an event project into a list of entries and looks events up in it. loadEventProject pulls
 * the whole file through the caller's callbacks, then hands the text to the line parser, which
 * skips malformed lines with a log instead of failing. Lookup compares case-folded copies, so the
 * entries keep the project's own spelling.
 */
#include "engine/platform/EventProjectTable.h"

#include <sstream>

#include "engine/platform/CCCommon.h"

namespace gx::eventaudio {

namespace {

std::string trimmed(const std::string& text) {
  // The carriage return counts as blank, so files with CRLF line ends parse alike.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string foldCase(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    // Only the bytes a-z change, so multi-byte UTF-8 characters pass through untouched.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

int readThroughCallbacks(const FileCallbacks& callbacks, const std::string& name, std::string* bytes) {
  if (callbacks.open == nullptr || callbacks.read == nullptr || callbacks.close == nullptr) return kErrFailed;
  unsigned int size = 0;
  void* handle = nullptr;
  void* user = nullptr;
  const int opened = callbacks.open(name.c_str(), 0, &size, &handle, &user);
  // A failed open returns before the output is cleared and without a close.
  if (opened != kOk) return opened;
  const unsigned int block = callbacks.blockAlign > 0 ? static_cast<unsigned int>(callbacks.blockAlign) : 4096u;
  bytes->clear();
  std::string chunk(block, '\0');
  int result = kOk;
  for (;;) {
    unsigned int got = 0;
    const int read = callbacks.read(handle, chunk.data(), block, &got, user);
    // Appended before the result is checked, so bytes delivered together with the end-of-file code
    // are kept.
    bytes->append(chunk, 0, got);
    if (read == kErrFileEof) break;
    if (read != kOk) {
      result = read;
      break;
    }
    // A successful read of nothing also ends the file; otherwise the loop could run forever.
    if (got == 0) break;
  }
  callbacks.close(handle, user);
  return result;
}

void parseEventProject(const std::string& fileName, const std::string& text, std::vector<EventEntry>* entries) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  entries->clear();
  while (std::getline(lines, line)) {
    ++number;
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    EventEntry entry;
    // A line without '=' leaves the entry empty and is dropped by the check below.
    if (equals != std::string::npos) {
      entry.name = trimmed(line.substr(0, equals));
      std::string rest = trimmed(line.substr(equals + 1));
      const size_t space = rest.find_last_of(" \t");
      // "a b.wav loop" gives the file "a b.wav", looping; "loop" alone has no blank before it and
      // is taken as a file name.
      if (space != std::string::npos && rest.substr(space + 1) == "loop") {
        entry.loop = true;
        rest = trimmed(rest.substr(0, space));
      }
      entry.soundFile = rest;
    }
    if (entry.name.empty() || entry.soundFile.empty()) {
      CCLog("event project %s: line %d is not \"<event> = <sound file> [loop]\": skipped", fileName.c_str(),
            number);
      continue;
    }
    entries->push_back(entry);
  }
}

int loadEventProject(const FileCallbacks& callbacks, const std::string& fileName,
                     std::vector<EventEntry>* entries) {
  std::string text;
  const int read = readThroughCallbacks(callbacks, fileName, &text);
  if (read != kOk) {
    CCLog("event project %s does not open", fileName.c_str());
    return read;
  }
  parseEventProject(fileName, text, entries);
  return kOk;
}

const EventEntry* findEvent(const std::vector<EventEntry>& entries, const char* name) {
  if (name == nullptr) return nullptr;
  const std::string folded = foldCase(name);
  for (const EventEntry& entry : entries) {
    // With duplicate names the first entry wins. The pointer refers into the caller's vector, so
    // it holds only until that vector is changed.
    if (foldCase(entry.name) == folded) return &entry;
  }
  return nullptr;
}

}  // namespace gx::eventaudio
