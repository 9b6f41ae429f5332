#pragma once

#include <string>

namespace gx::test {

/// A fresh folder under the system's temporary folder, removed with all its
/// contents when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  /// The folder's absolute path, without a trailing "/".
  const std::string& path() const { return m_path; }
  /// path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

  /// Writes bytes to relative (creating its folders); returns the full path.
  std::string write(const std::string& relative, const std::string& bytes) const;
  /// Creates the folder relative and its parents; returns the full path.
  std::string makeFolder(const std::string& relative) const;
  /// The whole content of a file, or the empty text when it cannot be read.
  static std::string read(const std::string& fullPath);

 private:
  std::string m_path;
};

}  // namespace gx::test
