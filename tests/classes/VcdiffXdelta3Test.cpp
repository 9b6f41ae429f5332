// Interoperability with an independent VCDIFF implementation, the xdelta3
// command: our standard deltas decode with it, and its deltas (without
// checksum, application header or secondary compression, in one or several
// windows) decode with ours.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "Classes/vcdiff/VcdiffDecoder.h"
#include "Classes/vcdiff/VcdiffEncoder.h"
#include "VcdiffSampleDeltas.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

const char* const kXdelta3 = "/usr/bin/xdelta3";

class VcdiffXdelta3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(kXdelta3, X_OK), 0) << "xdelta3 is installed by scripts/install-deps";
  }

  std::string path(const char* name) const { return m_folder / name; }

  void write(const char* name, const std::string& bytes) const { m_folder.write(name, bytes); }
  std::string read(const char* name) const { return test::TemporaryFolder::read(path(name)); }
  int xdelta3(const std::string& arguments) const {
    return std::system((std::string(kXdelta3) + " -f -q " + arguments).c_str());
  }

  test::TemporaryFolder m_folder;
};

TEST_F(VcdiffXdelta3Test, Xdelta3DecodesOurDeltas) {
  for (const test::VcdiffPair& pair : test::vcdiffPairs()) {
    // xdelta3 refuses a delta without windows, which is how an empty target
    // encodes.
    if (pair.target.empty()) continue;
    SCOPED_TRACE(pair.name);
    std::string delta;
    ASSERT_TRUE(VcdiffEncoder(pair.dictionary).encode(pair.target, false, delta));
    write("dictionary", pair.dictionary);
    write("delta", delta);
    ASSERT_EQ(xdelta3("-d -s " + path("dictionary") + " " + path("delta") + " " + path("decoded")), 0);
    EXPECT_TRUE(read("decoded") == pair.target);
  }
}

TEST_F(VcdiffXdelta3Test, WeDecodeXdelta3Deltas) {
  for (const test::VcdiffPair& pair : test::vcdiffPairs()) {
    // Windows of 16 KiB (its smallest) split the larger targets.
    for (const char* window : {"", "-W 16384 "}) {
      SCOPED_TRACE(std::string(pair.name) + " " + window);
      write("dictionary", pair.dictionary);
      write("target", pair.target);
      ASSERT_EQ(xdelta3(std::string("-e -A -n -S none ") + window + "-s " + path("dictionary") + " " +
                        path("target") + " " + path("delta")),
                0);
      VcdiffDecoder decoder(pair.dictionary);
      std::string decoded;
      ASSERT_TRUE(decoder.decode(read("delta"), decoded)) << decoder.error();
      EXPECT_TRUE(decoded == pair.target);
    }
  }
}

}  // namespace
}  // namespace gx
