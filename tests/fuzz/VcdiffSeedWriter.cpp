// Writes the seed corpus of the decoder's fuzz target into the folder given
// as the first argument: our encoder's deltas of targets made from the fuzz
// dictionary (standard and checksummed), and the hand-made sample deltas.
// With a second argument, also writes the fuzz dictionary and a larger
// target to that folder, for deltas made by other encoders.
#include <cstdio>
#include <fstream>
#include <string>

#include "Classes/vcdiff/VcdiffEncoder.h"
#include "VcdiffFuzzDictionary.h"
#include "VcdiffSampleDeltas.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER [INPUT_FOLDER]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string& dictionary = gx::test::vcdiffFuzzDictionary();
  const std::string targets[] = {
      "",
      "x",
      dictionary.substr(100, 40),
      dictionary.substr(20000, 3000) + std::string(200, 'r') + "new" + dictionary.substr(0, 500),
      std::string(64, 'a') + "abcabcabcabcabcabcabcabcabcabc" + gx::test::randomBytes(30, 1),
  };
  int count = 0;
  bool ok = true;
  const gx::VcdiffEncoder encoder(dictionary);
  for (const std::string& target : targets) {
    for (const bool checksum : {false, true}) {
      std::string delta;
      ok = ok && encoder.encode(target, checksum, delta);
      ok = ok && writeFile(folder + "/encoded-" + std::to_string(count++), delta);
    }
  }
  for (const gx::test::VcdiffSample& sample : gx::test::vcdiffSamples()) {
    ok = ok && writeFile(folder + "/sample-" + std::to_string(count++), sample.delta);
  }
  if (argc > 2) {
    const std::string inputs = argv[2];
    ok = ok && writeFile(inputs + "/dictionary", dictionary);
    ok = ok && writeFile(inputs + "/target", dictionary.substr(8000) + "edit" +
                                                 dictionary.substr(100, 9000));
  }
  if (!ok) std::fprintf(stderr, "%s: cannot write the seeds\n", argv[0]);
  return ok ? 0 : 1;
}
