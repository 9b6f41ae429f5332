/*
 * Computes rect midpoints and hit tests, and parses geometry from braced text. The parsers share
 * one splitter that checks the shape, and convert its two pieces afterwards. The rect parser
 * strips the outer braces first, then sends a point half and a size half through that splitter.
 */
#include "engine/core/CCGeometry.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace gx {

float CCRect::getMidX() const {
  return static_cast<float>(static_cast<double>(origin.x) + static_cast<double>(size.width) * 0.5);
}

float CCRect::getMidY() const {
  return static_cast<float>(static_cast<double>(origin.y) + static_cast<double>(size.height) * 0.5);
}

bool CCRect::containsPoint(const CCPoint& point) const {
  return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
         point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& other) const {
  // Looks for a gap on either axis and negates the result; the strict comparisons let x ranges 0
  // to 10 and 10 to 20 count as meeting.
  return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() ||
           getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

namespace {

// Splits the text between the first "{" and the first "}" at its commas;
// succeeds only with exactly two non-empty pieces.
bool ccParseBracedPair(const std::string& text, std::vector<std::string>& parts) {
  parts.clear();
  const size_t left = text.find('{');
  const size_t right = text.find('}');
  if (left == std::string::npos || right == std::string::npos || right < left) return false;
  const std::string inner = text.substr(left + 1, right - left - 1);
  // The first closing brace ends the piece, but a second opening brace can still be inside:
  // "{{1,2}" leaves "{1,2", which is refused.
  if (inner.empty() || inner.find_first_of("{}") != std::string::npos) return false;

  size_t start = 0;
  for (;;) {
    const size_t comma = inner.find(',', start);
    parts.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos
                                                                   : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) {
    parts.clear();
    return false;
  }
  return true;
}

// atof gives 0 for a piece that is no number, so "{a,2}" parses as (0, 2) and not as malformed.
float toFloat(const std::string& piece) { return static_cast<float>(std::atof(piece.c_str())); }

}  // namespace

CCPoint CCPointFromString(const char* text) {
  std::vector<std::string> parts;
  if (!text || !ccParseBracedPair(text, parts)) return CCPointZero;
  return CCPoint(toFloat(parts[0]), toFloat(parts[1]));
}

CCSize CCSizeFromString(const char* text) {
  std::vector<std::string> parts;
  if (!text || !ccParseBracedPair(text, parts)) return CCSizeZero;
  return CCSize(toFloat(parts[0]), toFloat(parts[1]));
}

CCRect CCRectFromString(const char* text) {
  if (!text) return CCRectZero;
  const std::string all(text);
  const size_t left = all.find('{');
  size_t right = all.find('}');
  // Steps from the first closing brace to the third, the outer one: in "{{1,2},{3,4}}" from index
  // 5 through 11 to 12.
  for (int i = 0; i < 2 && right != std::string::npos; ++i) right = all.find('}', right + 1);
  if (left == std::string::npos || right == std::string::npos) return CCRectZero;

  const std::string content =
      right < left ? all.substr(left + 1) : all.substr(left + 1, right - left - 1);
  const size_t pointEnd = content.find('}');
  if (pointEnd == std::string::npos) return CCRectZero;
  // Searching from the point's closing brace skips the comma inside the point: "{1,2},{3,4}" is
  // cut at index 5, not 2.
  const size_t comma = content.find(',', pointEnd);
  if (comma == std::string::npos) return CCRectZero;

  std::vector<std::string> point;
  std::vector<std::string> size;
  if (!ccParseBracedPair(content.substr(0, comma), point) ||
      !ccParseBracedPair(content.substr(comma + 1), size)) {
    return CCRectZero;
  }
  return CCRect(toFloat(point[0]), toFloat(point[1]), toFloat(size[0]), toFloat(size[1]));
}

}  // namespace gx
