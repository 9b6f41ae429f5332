// Huge pages stay off for the whole process: a mapping that asks the
// kernel for them gets 4 KB pages, so the kernel's huge-page thread never
// fills again a range in which the heap gave pages back.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/prctl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace gx::test {
namespace {

constexpr size_t kHugePage = 2 << 20;

// The AnonHugePages figure (KB) of the mapping that starts at `start`, from
// /proc/self/smaps; -1 when the mapping is not listed.
long anonHugePagesKb(const void* start) {
  char head[32];
  std::snprintf(head, sizeof head, "%lx-", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(start)));
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inMapping = false;
  while (std::getline(smaps, line)) {
    if (line.compare(0, std::strlen(head), head) == 0) {
      inMapping = true;
    } else if (inMapping && line.compare(0, 14, "AnonHugePages:") == 0) {
      return std::stol(line.substr(14));
    }
  }
  return -1;
}

TEST(SmallPagesTest, TheProcessIsSetToTakeNoHugePages) { EXPECT_EQ(prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0), 1); }

TEST(SmallPagesTest, AMappingThatAsksForHugePagesGetsNone) {
  // Three huge pages' worth, so that a whole aligned 2 MB range lies inside.
  const size_t length = 3 * kHugePage;
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  ASSERT_EQ(madvise(mapping, length, MADV_HUGEPAGE), 0);
  std::memset(mapping, 1, length);
  EXPECT_EQ(anonHugePagesKb(mapping), 0);
  munmap(mapping, length);
}

}  // namespace
}  // namespace gx::test
