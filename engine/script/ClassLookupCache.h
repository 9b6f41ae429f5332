#pragma once

// A per-class cache of what a script finds on an object: `sprite:setPosition`
// walks the class tables of the object's class chain (CCSprite, then CCNode,
// ...) once, and later lookups of the same name on objects of that class are
// answered from the cache.
//
// Answers are those of the runtime's own lookup, in its order: the object's
// peer table (fields a script stored on the object) first, then each class
// table of the chain (a method or a class member found by name, then a
// variable's getter). Numeric keys, arrays and lookups on class tables go to
// the runtime's lookup unchanged.
//
// The cache stays true to the class tables: a new name in any class table (a
// write that goes through the class's `__newindex`) empties every cache, and
// a name found earlier is read again from the class table that held it, so a
// method replaced or removed there is seen at once. Registering a module
// empties every cache too.
//
// A new name written into a class table is stored in the table (or through
// the class table's setter for it); the runtime's own store of it overflows
// the stack in any class below the root.

struct lua_State;

namespace gx {

/// Puts the cache in front of the lookup of every class metatable of the
/// state that does not have it yet, and empties every cache. Called at the
/// end of each module's registration.
void cacheClassLookups(lua_State* L);

}  // namespace gx
