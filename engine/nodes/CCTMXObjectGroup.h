#pragma once

#include <string>

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"

namespace gx {

class CCArray;
class CCDictionary;
class CCString;

/// One object layer of a map: its name, pixel offset, properties and
/// objects. Each object is a `CCDictionary` of `CCString`s under "name",
/// "type", "width", "height", "gid", "x" and "y" (pixels from the map's
/// bottom left to the object's lower edge) and its own properties.
class CCTMXObjectGroup : public CCObject {
 public:
  CCTMXObjectGroup();
  ~CCTMXObjectGroup() override;

  virtual const CCPoint& getPositionOffset() { return m_positionOffset; }
  virtual void setPositionOffset(const CCPoint& offset) { m_positionOffset = offset; }
  virtual CCDictionary* getProperties() { return m_properties; }
  virtual void setProperties(CCDictionary* properties);
  virtual CCArray* getObjects() { return m_objects; }
  virtual void setObjects(CCArray* objects);

  const char* getGroupName() { return m_groupName.c_str(); }
  void setGroupName(const char* name) { m_groupName = name ? name : ""; }
  /// The group property, or null.
  CCString* propertyNamed(const char* name);
  /// The first object whose "name" is `name`, or null.
  CCDictionary* objectNamed(const char* name);

 private:
  CCPoint m_positionOffset;
  CCDictionary* m_properties = nullptr;
  CCArray* m_objects = nullptr;
  std::string m_groupName;
};

}  // namespace gx
