/*
 * Gives a test a uniquely named scratch folder: the constructor makes it, the helpers write and
 * read files by full path, and the destructor deletes the tree.
 */
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gx::test {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gxtest-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload reports a failed removal here instead of throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryFolder::write(const std::string& relative, const std::string& bytes) const {
  // An absolute relative would replace m_path altogether, so pass paths without a leading "/".
  const std::filesystem::path full = std::filesystem::path(m_path) / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

std::string TemporaryFolder::makeFolder(const std::string& relative) const {
  const std::filesystem::path full = std::filesystem::path(m_path) / relative;
  std::filesystem::create_directories(full);
  return full.string();
}

std::string TemporaryFolder::read(const std::string& fullPath) {
  std::ifstream in(fullPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace gx::test
