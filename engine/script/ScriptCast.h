#pragma once

// `tolua.cast`.
//
// A cast of an engine object's value answers the object as the class asked
// for only when the object is one (its dynamic type says so): its value,
// pushed by reference id, or a view of it where that class is beside the
// value's own (ObjectViews.h). Otherwise it answers nil and the value keeps
// its class; the first refusal asked from a script line logs a line naming
// both classes and that script line, later ones from there are quiet (a
// class test run every frame). A cast of a view reaches its object.

struct lua_State;

namespace gx {

/// `tolua.cast(value, type)`:
/// - an engine object's value (or a view of one) to an engine class: the
///   object as `type` (`pushObjectCast`), nil when the object is not one;
/// - a view to its own type: the view;
/// - any other value of a script type to a type of its class chain: the
///   value as `type`; to another type, nil;
/// - a light userdata to a type that is not an engine class: the pointer as
///   `type`, as the runtime did (an engine class is refused: nothing says
///   what the pointer is);
/// - anything else, a dead object's value, or an unknown type: nil.
int toluaCast(lua_State* L);

}  // namespace gx
