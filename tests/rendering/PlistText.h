#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace gx::test {

// Builders of XML property-list text for fixtures. Each returns the XML of
// one value; `dict` takes key and value pairs in order.

inline std::string str(const std::string& text) { return "<string>" + text + "</string>"; }
inline std::string real(double value) { return "<real>" + std::to_string(value) + "</real>"; }
inline std::string integer(long value) { return "<integer>" + std::to_string(value) + "</integer>"; }
inline std::string boolean(bool value) { return value ? "<true/>" : "<false/>"; }

inline std::string dict(std::initializer_list<std::pair<std::string, std::string>> entries) {
  std::string xml = "<dict>";
  for (const auto& [key, value] : entries) xml += "<key>" + key + "</key>" + value;
  return xml + "</dict>";
}

inline std::string array(std::initializer_list<std::string> values) {
  std::string xml = "<array>";
  for (const auto& value : values) xml += value;
  return xml + "</array>";
}

/// A whole property-list file whose top level is `root`.
inline std::string plist(const std::string& root) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + root + "</plist>\n";
}

}  // namespace gx::test
