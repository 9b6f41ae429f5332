// The event cache on the recording kit: name hashing, one event per
// (project, event) pair, lazy project loading and the file callbacks on real
// files.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/sound/EventNameHash.h"
#include "Classes/sound/FMODEventCache.h"
#include "SoundTest.h"

namespace gx {
namespace {

using eventaudio::Event;

// Checks event lookup through the shared cache against a recording kit, which logs the calls it
// receives and can be told to fail the next one of a given kind. The cache creates its systems
// when sharedCache is first called, loads a project on the first request for one of its events,
// and then answers repeats by itself. takeCalls empties the log, so a test calls it to drop set-up
// calls before the step it wants to measure. Other tests call the hash and the file callbacks
// directly, without a cache.
class FMODEventCacheTest : public test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // NameHashVectors calls hashEventName without ever creating a cache, so the table has to be
    // built here.
    buildNameHashTable();
  }
};

// The vectors pin three rules: letter case is ignored ("a" and "A" give one value), the row
// changes the result ("a" differs between rows 0 and 1), and an empty name gives the same start
// value in both rows.
TEST_F(FMODEventCacheTest, NameHashVectors) {
  struct Case {
    const char* name;
    int row;
    unsigned int hash;
  };
  const Case cases[] = {
      {"", 1, 0x7FED7FEDu},
      {"", 0, 0x7FED7FEDu},
      {"a", 1, 0x8BB369CAu},
      {"A", 1, 0x8BB369CAu},
      {"a", 0, 0x224408EBu},
      {"Music/Theme", 1, 0xF070F1EFu},
      {"MUSIC/THEME", 1, 0xF070F1EFu},
      {"bgm", 1, 0x7BD26A1Eu},
      {"\xC3\xA9t\xC3\xA9", 1, 0xBBF66854u},  // UTF-8 bytes above 127 hash as unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hashEventName(c.name, c.row), c.hash);
  }
}

TEST_F(FMODEventCacheTest, ConstructionCreatesAndInitialisesTheKit) {
  FMODEventCache* cache = FMODEventCache::sharedCache();
  EXPECT_NE(cache->eventSystem(), nullptr);
  EXPECT_NE(cache->lowLevelSystem(), nullptr);
  // The comparison is of the whole ordered list: the debug level is set before creation, and the
  // file callbacks are installed before init.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"debugLevel 2", "create", "getSystemObject",
                                                   "setFileSystem 1024", "init 30"}));
  EXPECT_EQ(kit.callbacks.open, &fmodFileOpen);
  EXPECT_EQ(kit.callbacks.close, &fmodFileClose);
  EXPECT_EQ(kit.callbacks.read, &fmodFileRead);
  EXPECT_EQ(kit.callbacks.seek, &fmodFileSeek);
}

TEST_F(FMODEventCacheTest, FailedCreationLeavesNullSystemsAndNoEvents) {
  for (const char* failure : {"create", "getSystemObject"}) {
    SCOPED_TRACE(failure);
    // The failure must be armed before sharedCache, because the systems are created inside that
    // call.
    kit.failNext(failure);
    writeProject("p", {"a = a.wav"});
    FMODEventCache* cache = FMODEventCache::sharedCache();
    EXPECT_EQ(cache->lowLevelSystem(), nullptr);
    // Only a failed "create" leaves the event system null. When "getSystemObject" fails, the event
    // system already exists and just the low-level one is null.
    EXPECT_EQ(cache->eventSystem() == nullptr, std::string(failure) == "create");
    if (cache->eventSystem() == nullptr) {
      EXPECT_EQ(cache->getEvent("a", "p"), nullptr);
    }
    // Purging makes the next pass construct a new cache, which then meets its own armed failure.
    cache->release();
    FMODEventCache::purgeSharedCache();
  }
}

TEST_F(FMODEventCacheTest, CaseOfNamesDoesNotMatterAndASecondGetCallsNothing) {
  writeProject("Bgm", {"Music/Theme = theme.wav"});
  FMODEventCache* cache = FMODEventCache::sharedCache();
  // The first request spells the project as its file is named, "Bgm", since it has to find that
  // file. Later requests may use other cases because they are answered from the cache.
  Event* theme = cache->getEvent("MUSIC/THEME", "Bgm");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(kit.state(theme)->name, "Music/Theme");
  takeCalls();
  EXPECT_EQ(cache->getEvent("Music/Theme", "BGM"), theme);
  EXPECT_EQ(cache->getEvent("music/theme", "bgm"), theme);
  EXPECT_TRUE(takeCalls().empty());
}

// A key that combined the two names symmetrically would merge (a, b) with (b, a), and one that
// cancelled equal names would merge (a, a) with (b, b). The set exposes either, as insert reports
// false for an event already seen.
TEST_F(FMODEventCacheTest, EveryNamePairHasItsOwnEvent) {
  // Each project names its events after both projects, so that (a, b) and
  // (b, a) are both real pairs.
  writeProject("a", {"a = a-a.wav", "b = a-b.wav"});
  writeProject("b", {"a = b-a.wav", "b = b-b.wav"});
  writeProject("c", {"a = c-a.wav"});
  FMODEventCache* cache = FMODEventCache::sharedCache();
  const std::pair<const char*, const char*> pairs[] = {{"a", "b"}, {"b", "a"}, {"a", "a"}, {"b", "b"}, {"a", "c"}};
  std::set<Event*> events;
  for (const auto& [event, project] : pairs) {
    SCOPED_TRACE(std::string(event) + " of " + project);
    Event* got = cache->getEvent(event, project);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(events.insert(got).second);
    EXPECT_EQ(kit.state(got)->project, std::string(project) + ".fev");
    EXPECT_EQ(kit.state(got)->name, event);
  }
}

TEST_F(FMODEventCacheTest, ProjectsLoadOnceAndAFailedOneIsTriedAgain) {
  FMODEventCache* cache = FMODEventCache::sharedCache();
  takeCalls();
  EXPECT_EQ(cache->getEvent("a", "later"), nullptr);
  writeProject("later", {"a = a.wav", "b = b.wav"});
  kit.failNext("getEvent");
  EXPECT_EQ(cache->getEvent("a", "later"), nullptr);  // the project stays, the event does not
  EXPECT_NE(cache->getEvent("a", "later"), nullptr);
  EXPECT_NE(cache->getEvent("b", "later"), nullptr);
  // The four requests in order: the load fails because there is no file yet; the load succeeds but
  // the armed getEvent fails; the event alone is asked for again; "b" uses the loaded project. A
  // third load would mean that a failed event had discarded its project.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"load later.fev", "load later.fev", "getEvent a 8",
                                                   "getEvent a 8", "getEvent b 8"}));
  EXPECT_EQ(cache->getEvent(nullptr, "later"), nullptr);
  EXPECT_EQ(cache->getEvent("a", nullptr), nullptr);
  EXPECT_TRUE(takeCalls().empty());
}

// An empty name is not handled like a null one: it still reaches the kit, which shows as a load of
// ".fev" and a getEvent with nothing between its two spaces.
TEST_F(FMODEventCacheTest, EmptyNamesAreAnOrdinaryPair) {
  folder.write(".fev", "x = x.wav\n");
  folder.write("x.wav", "sound");
  FMODEventCache* cache = FMODEventCache::sharedCache();
  takeCalls();
  EXPECT_EQ(cache->getEvent("", ""), nullptr);  // ".fev" loads but has no event ""
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"load .fev", "getEvent  8"}));
}

TEST_F(FMODEventCacheTest, OpenCallbackResolvesKitNames) {
  folder.write("sounds/a.wav", "sound");
  // "back" has backslashes and a leading separator, yet must resolve inside the search path. "abs"
  // drops the folder's own leading slash and puts two in front, so /tmp/x becomes //tmp/x, which
  // must still open as an absolute path.
  writeProject("p", {"back = \\sounds\\a.wav", "abs = //" + folder.path().substr(1) + "/sounds/a.wav",
                     "missing = sounds/none.wav", "dir = sounds"},
               true);
  FMODEventCache* cache = FMODEventCache::sharedCache();
  EXPECT_NE(cache->getEvent("back", "p"), nullptr);
  EXPECT_NE(cache->getEvent("abs", "p"), nullptr);
  EXPECT_EQ(cache->getEvent("missing", "p"), nullptr);
  EXPECT_EQ(cache->getEvent("dir", "p"), nullptr);
}

TEST_F(FMODEventCacheTest, FileCallbacksOnRealFiles) {
  folder.write("data.bin", "0123456789");
  folder.makeFolder("dir");
  unsigned int size = 0;
  void* handle = nullptr;
  void* user = nullptr;
  EXPECT_EQ(fmodFileOpen("dir", 0, &size, &handle, &user), 19);
  EXPECT_EQ(fmodFileOpen("none.bin", 0, &size, &handle, &user), 19);
  EXPECT_EQ(fmodFileOpen(nullptr, 0, &size, &handle, &user), 19);
  // At 300 characters this is longer than the 255 that common file systems allow for one name, so
  // no such file can exist.
  const std::string longName(300, 'n');
  EXPECT_EQ(fmodFileOpen(longName.c_str(), 0, &size, &handle, &user), 19);
  folder.write(longName.substr(0, 250) + "/" + longName.substr(0, 40), "long");
  // The path has 250 + 1 + 40 = 291 characters, but neither part is over 255, so it is a valid
  // file. Opening it shows that long paths are not cut off or refused.
  const std::string longPath = longName.substr(0, 250) + "/" + longName.substr(0, 40);
  ASSERT_EQ(fmodFileOpen(longPath.c_str(), 0, &size, &handle, &user), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(fmodFileClose(handle, user), 0);

  ASSERT_EQ(fmodFileOpen("\\data.bin", 0, &size, &handle, &user), 0);
  EXPECT_EQ(size, 10u);
  char buffer[8] = {};
  unsigned int got = 0;
  // From offset 6 of 10 bytes, a read of 8 can deliver only 4. That still returns 0, and the count
  // tells how much arrived; the error comes with the next read, which gets nothing.
  EXPECT_EQ(fmodFileSeek(handle, 6, user), 0);
  EXPECT_EQ(fmodFileRead(handle, buffer, 8, &got, user), 0);  // a short read succeeds
  EXPECT_EQ(std::string(buffer, got), "6789");
  EXPECT_EQ(fmodFileRead(handle, buffer, 8, &got, user), 22);
  EXPECT_EQ(got, 0u);
  EXPECT_NE(fmodFileSeek(handle, 11, user), 0);  // beyond the end
  EXPECT_EQ(fmodFileSeek(handle, 10, user), 0);
  EXPECT_EQ(fmodFileClose(handle, user), 0);
}

// The events were fetched but never started, yet release stops each of them once, not immediately,
// and releases it once.
TEST_F(FMODEventCacheTest, ReleaseReleasesEveryHandleOnceAndNothingLoadsAfter) {
  writeProject("a", {"x = x.wav", "y = y.wav"});
  writeProject("b", {"x = bx.wav"});
  FMODEventCache* cache = FMODEventCache::sharedCache();
  for (const auto& [event, project] : {std::pair{"x", "a"}, {"y", "a"}, {"x", "b"}}) {
    ASSERT_NE(cache->getEvent(event, project), nullptr);
  }
  cache->release();
  for (const test::RecordingEventKit::EventState* event : kit.events()) {
    SCOPED_TRACE(event->project + " " + event->name);
    EXPECT_EQ(event->releases, 1);
    EXPECT_EQ(event->stops, 1);
    EXPECT_FALSE(event->lastImmediate);
  }
  EXPECT_EQ(kit.projectReleases, 2);
  EXPECT_EQ(kit.systemReleases, 1);
  EXPECT_EQ(kit.lowLevelReleases, 1);
  EXPECT_EQ(cache->eventSystem(), nullptr);
  EXPECT_EQ(cache->lowLevelSystem(), nullptr);
  takeCalls();
  // The cache object outlives its systems, so a late request must return null without touching the
  // kit. A second release must likewise not release the systems again.
  EXPECT_EQ(cache->getEvent("x", "a"), nullptr);
  EXPECT_TRUE(takeCalls().empty());
  cache->release();
  EXPECT_EQ(kit.systemReleases, 1);
}

}  // namespace
}  // namespace gx
