#pragma once

// `tolua.cast` and the protocol views of engine objects.
//
// A cast of an engine object's value answers the object's value as the
// class asked for, pushed by reference id, only when the object is one (its
// dynamic type says so); otherwise it answers nil with a log line naming
// both classes, and the value keeps its class. A protocol view (a value such
// as `sprite.__CCTextureProtocol__`, the object seen as a base that is not
// an engine class, at another address) knows its object: a cast of the view
// reaches that object, and the view is emptied when the object dies.

struct lua_State;

namespace gx {

class CCObject;

/// `tolua.cast(value, type)`:
/// - an engine object's value (or a view of one) to an engine class: the
///   object's value as `type`, nil when the object is not one (logged);
/// - a view to its own type: the view;
/// - any other value of a script type to a type of its class chain: the
///   value as `type`; to another type, nil (logged);
/// - a light userdata to a type that is not an engine class: the pointer as
///   `type`, as the runtime did (an engine class is refused: nothing says
///   what the pointer is);
/// - anything else, a dead object's value, or an unknown type: nil.
int toluaCast(lua_State* L);

/// Pushes `view`, `object` seen as the protocol type `type`, as the view of
/// the object whose value is at stack index `owner`: the view keeps that
/// value (and so the object's value) and is emptied when the object dies.
void pushObjectView(lua_State* L, CCObject* object, int owner, void* view, const char* type);

/// Empties every view of the object known by `refId` (called at its death).
void emptyObjectViews(lua_State* L, int refId);

}  // namespace gx
