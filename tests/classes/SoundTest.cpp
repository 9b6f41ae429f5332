/*
 * Runs the event sound layer against a recording kit in place of a real one, and builds the
 * project and sound files a test loads.
 */
#include "SoundTest.h"

#include "Classes/sound/CSound.h"
#include "Classes/sound/FMODEventCache.h"
#include "engine/core/CCFileUtils.h"

namespace gx::test {

void SoundTest::SetUp() {
  eventaudio::EventAudioKit::use(&kit);
  CCFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
}

void SoundTest::TearDown() {
  CSound::sharedSound()->release();
  CSound::purgeSharedSound();
  FMODEventCache::purgeSharedCache();
  eventaudio::EventAudioKit::use(nullptr);
  CCFileUtils::purgeSharedFileUtils();
}

void SoundTest::writeProject(const std::string& project, const std::vector<std::string>& lines, bool noSounds) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
    const size_t equals = line.find('=');
    if (noSounds || equals == std::string::npos || line[0] == '#') continue;
    std::string file = line.substr(equals + 1);
    // Given "shot = a.wav 2", skipping the leading spaces and cutting at the next one leaves
    // "a.wav". Something other than spaces must follow the '='.
    file = file.substr(file.find_first_not_of(' '));
    file = file.substr(0, file.find(' '));
    folder.write(file, "sound");
  }
  folder.write(project + ".fev", text);
}

std::vector<std::string> SoundTest::takeCalls() {
  std::vector<std::string> calls;
  // Swapping with an empty list hands over the calls and clears the kit in one step.
  calls.swap(kit.calls);
  return calls;
}

}  // namespace gx::test
