#pragma once

#include <string>

namespace gx {

class CCArray;
class CCDictionary;

/// Reads property-list files (XML or binary) into engine containers.
/// Dictionaries become CCDictionary, arrays CCArray, strings CCString;
/// numbers become CCString of their decimal text (an integer as is, a real
/// as its shortest exact text, a boolean as "1" or "0"); dates and data
/// are skipped. The file name is resolved with CCFileUtils.
///
/// A missing or malformed file, or one whose top level is of the other
/// kind, gives an empty container and one log line naming the file.
class PropertyListReader {
 public:
  /// A new dictionary, one reference, not autoreleased. Never null.
  static CCDictionary* newDictionary(const std::string& fileName);
  /// A new array, one reference, not autoreleased. Never null.
  static CCArray* newArray(const std::string& fileName);
};

}  // namespace gx
