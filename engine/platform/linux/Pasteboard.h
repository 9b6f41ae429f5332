#pragma once

#include <memory>
#include <optional>
#include <string>

namespace gx {

/// A named board shared between apps: one item that is either bytes under a
/// type name or a text, plus a persistent flag. Writing either kind
/// replaces the item.
class Pasteboard {
 public:
  virtual ~Pasteboard() = default;

  /// The item's bytes when it holds bytes of `type`.
  virtual std::optional<std::string> dataForType(const std::string& type) const = 0;
  /// Replaces the item with bytes of `type`; false (with a log line) when
  /// the board cannot be written, leaving the old item.
  virtual bool setData(const std::string& bytes, const std::string& type) = 0;
  /// The item's text when it holds text.
  virtual std::optional<std::string> string() const = 0;
  virtual void setString(const std::string& text) = 0;
  virtual bool isPersistent() const = 0;
  virtual void setPersistent(bool persistent) = 0;
};

/// A board kept in memory, for unit tests.
class MemoryPasteboard : public Pasteboard {
 public:
  std::optional<std::string> dataForType(const std::string& type) const override;
  bool setData(const std::string& bytes, const std::string& type) override;
  std::optional<std::string> string() const override;
  void setString(const std::string& text) override;
  bool isPersistent() const override { return m_persistent; }
  void setPersistent(bool persistent) override { m_persistent = persistent; }

 private:
  std::string m_type;
  std::string m_bytes;
  bool m_hasItem = false;
  bool m_isText = false;
  bool m_persistent = false;
};

/// A board kept in one file per board name, readable only by its owner:
/// under $XDG_RUNTIME_DIR when set, else under Caches. Every change writes a
/// temporary file and renames it over the board, so a reader sees the old or
/// the new item, never half of one.
class FilePasteboard : public Pasteboard {
 public:
  explicit FilePasteboard(const std::string& boardName);

  /// The file of the board `boardName`; empty when the name is not a plain
  /// file name (letters, digits, '-', '_' and '.').
  static std::string pathForBoard(const std::string& boardName);
  const std::string& path() const { return m_path; }

  std::optional<std::string> dataForType(const std::string& type) const override;
  bool setData(const std::string& bytes, const std::string& type) override;
  std::optional<std::string> string() const override;
  void setString(const std::string& text) override;
  bool isPersistent() const override;
  void setPersistent(bool persistent) override;

 private:
  struct Item {
    bool persistent = false;
    bool isText = false;
    std::string type;
    std::string bytes;
  };
  std::optional<Item> load() const;
  bool store(const Item& item) const;

  std::string m_path;
};

}  // namespace gx
