#pragma once

#include <string>
#include <vector>

#include "engine/platform/EventAudioKit.h"

namespace gx::eventaudio {

/// One line of an event project table.
struct EventEntry {
  std::string name;
  std::string soundFile;
  bool loop = false;
};

/// Reads a whole file through the file callbacks, in blocks of the block
/// alignment. Answers the callbacks' failure code, or kOk.
int readThroughCallbacks(const FileCallbacks& callbacks, const std::string& name, std::string* bytes);

/// Parses the text of an event project table. A line that does not parse
/// is skipped with a "GX: " line naming the file and the line; the other
/// lines are read.
void parseEventProject(const std::string& fileName, const std::string& text, std::vector<EventEntry>* entries);

/// Reads and parses the project file; a file that does not open fails with
/// a "GX: " line naming it.
int loadEventProject(const FileCallbacks& callbacks, const std::string& fileName,
                     std::vector<EventEntry>* entries);

/// The entry named so (a-z matching in either case), or null.
const EventEntry* findEvent(const std::vector<EventEntry>& entries, const char* name);

/// The name with a-z turned to A-Z; other bytes unchanged.
std::string foldCase(const std::string& name);

}  // namespace gx::eventaudio
