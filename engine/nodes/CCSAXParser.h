#pragma once

namespace gx {

class CCSAXReader;

/// Receives the events of a `CCSAXReader` parse, in document order.
class CCSAXDelegator {
 public:
  /// `attributes`: alternating names and values ending in null, or null
  /// when the element has none.
  virtual void startElement(void* context, const char* name, const char** attributes) = 0;
  virtual void endElement(void* context, const char* name) = 0;
  /// A chunk of character data; only `length` bytes belong to it (not
  /// terminated).
  virtual void textHandler(void* context, const char* text, int length) = 0;
};

/// A thin wrapper over the XML library's SAX interface: start elements, end
/// elements and character data only (no entities, no DTD loading). It keeps
/// no parse state, lives on its caller's stack, and may be used while
/// another reader's parse is running (an external tileset is parsed from
/// inside its map's parse). The library's global state is released once, at
/// process exit.
class CCSAXReader {
 public:
  /// True; the document names its own encoding.
  bool init(const char* encoding);
  void setDelegator(CCSAXDelegator* delegator) { m_delegator = delegator; }
  /// False when the library rejects the document (events before the error
  /// stay delivered).
  bool parse(const char* data, unsigned int length);
  /// Reads the file through the file utilities and parses it; false with no
  /// event when it cannot be read or is empty.
  bool parse(const char* fileName);

  CCSAXDelegator* delegator() const { return m_delegator; }

 private:
  CCSAXDelegator* m_delegator = nullptr;
};

}  // namespace gx
