#pragma once

// Values that show an engine object as a class its own value is not: views.
//
// An object has one value, the one its death empties, and that value keeps
// every method its class has. Where a script needs the object as a class
// beside its value's class, it gets a view: a value of its own that knows
// its object's value, keeps it while a script holds the view, casts back to
// it, and is emptied at the object's death as the object's value is. Two
// kinds:
// - a protocol view (`sprite.__CCTextureProtocol__`): the object seen as a
//   base that is no engine class, at another address;
// - a class view: the object seen as an engine class that is a native base
//   of it but not a class of its value's chain (an edit box's button,
//   `box.__CCControlButton__`). The object's value keeps its class views
//   for as long as it lives, so a view and its object's value are collected
//   together, and a value the collector owns gives its reference back once.

struct lua_State;

namespace gx {

class CCObject;

/// Pushes `object` as the engine class `type`, as a cast answers it
/// (`address`: the object seen as `type`, as a value of `type` holds it):
/// the object's own value when it has none yet, when its class is `type` or
/// derives from it, or when `type` derives from its class (the value then
/// takes `type`, losing nothing); otherwise the object's class view as
/// `type`, the same one while it lives. Nil for null.
void pushObjectCast(lua_State* L, CCObject* object, void* address, const char* type);

/// Pushes `view`, `object` seen as the protocol type `type`, as the view of
/// the object whose value is at stack index `owner`: the view keeps that
/// value (and so the object's value) and is emptied when the object dies.
void pushObjectView(lua_State* L, CCObject* object, int owner, void* view, const char* type);

/// Pushes the value of the object that the view at `index` views; false,
/// pushing nothing, when the value there is no view.
bool pushViewedObject(lua_State* L, int index);

/// Empties every view of the object known by `refId` (called at its death).
void emptyObjectViews(lua_State* L, int refId);

}  // namespace gx
