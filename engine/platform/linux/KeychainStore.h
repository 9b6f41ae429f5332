#pragma once

#include <string>

namespace gx {

/// The device's keychain: items named by an identifier, each with an
/// account text and a data text, kept in one file readable and writable by
/// its owner only (mode 0600). Every call reads the file afresh, so stores
/// on the same file (in one process or several) see each other's writes;
/// a write replaces the file whole. The file is read up to 1 MB: a file
/// over that, or no regular file, is moved aside ("<path>.bad", then
/// ".bad.1", ...), logged, and the store starts empty; a change that would
/// make the file larger than that is refused. A file that cannot be opened
/// or read for a moment (the process out of descriptors) stays as it is:
/// the failure is logged, the items answered are the ones last read or
/// written in this process (none before), every change is refused, and the
/// next call reads the file again.
class KeychainStore {
 public:
  /// The store of the game: the file "keychain" in the Documents folder.
  KeychainStore();
  /// A store kept in the file at `path`.
  explicit KeychainStore(std::string path);

  const std::string& path() const { return m_path; }

  /// The data of the item, or the empty text for an item never written.
  std::string data(const std::string& identifier) const;
  /// The account of the item, or the empty text.
  std::string account(const std::string& identifier) const;

  /// Sets the item's data (creating the item). False with a log line, the
  /// store unchanged, when the file would be over its bound, cannot be read
  /// now or cannot be written.
  bool setData(const std::string& identifier, const std::string& data);
  /// Sets the item's account (creating the item). False as for setData.
  bool setAccount(const std::string& identifier, const std::string& account);

 private:
  bool setField(const std::string& identifier, int field, const std::string& value);
  std::string field(const std::string& identifier, int field) const;

  std::string m_path;
};

}  // namespace gx
