#pragma once

// What the script host knows of each engine class in C++ terms: how a
// script value of the class reaches the `CCObject` it holds, and whether an
// object is one of the class (asked of the object itself, by its dynamic
// type). The generated module registers one for every engine class it
// declares, for the class's metatable and its "const" twin's, so that a cast
// can tell what an object really is and a collector can release it. The
// state keeps them in a registry table of its own, not in the class tables:
// a script walking a class table (`pairs(CCNode)`) finds only names.

#include <type_traits>
#include <typeinfo>

struct lua_State;

namespace gx {

class CCObject;

struct ObjectClass {
  /// The object a script value of the class holds (its pointer as pushed).
  CCObject* (*object)(void* address);
  /// The object seen as the class, as a value of the class holds it; null
  /// when the object is not one.
  void* (*cast)(CCObject* object);
  /// The class's C++ type: the class is an object's own when this is the
  /// object's dynamic type.
  const std::type_info* type;
};

/// The ObjectClass of `T`; null when `T` is not a `CCObject` in C++ (a
/// script class may be declared under the tree without being one).
template <class T>
const ObjectClass* objectClassOf() {
  if constexpr (std::is_base_of_v<CCObject, T>) {
    static const ObjectClass kClass = {
        [](void* address) -> CCObject* { return static_cast<T*>(address); },
        [](CCObject* object) -> void* { return dynamic_cast<T*>(object); },
        &typeid(T),
    };
    return &kClass;
  } else {
    return nullptr;
  }
}

/// Registers `objectClass` for the script type `type` and its "const" twin
/// (nothing for null). A class of the `CCObject` script tree
/// (`releasedByCollector`) that has no collector of its own also gets the
/// engine's release collector in its metatable, so a value the collector owns is
/// released whatever class a cast or a later push gives it.
void registerObjectClass(lua_State* L, const char* type, const ObjectClass* objectClass, bool releasedByCollector);

/// The registered class of the metatable on top of the stack, or null.
const ObjectClass* objectClassOfMetatable(lua_State* L);
/// The same for the metatable at `metatable` (as `lua_topointer` gives it)
/// of a state that is open, asked without the stack, at the cost of one
/// hashed lookup.
const ObjectClass* objectClassOfMetatableAt(const void* metatable);

/// True when `rememberIsA` recorded that values of the registered class
/// whose metatable is at `metatable` are `type`s (the same name pointer).
bool isKnownToBe(const void* metatable, const char* type);
/// Records that values of the registered class whose metatable is at
/// `metatable` are `type`s, as the runtime's type check answered: its
/// answer for a class never changes while the state is open (nothing for a
/// metatable no class registered).
void rememberIsA(const void* metatable, const char* type);

/// The script type name of the metatable at `mt`, or null.
const char* typeNameOf(lua_State* L, int mt);

/// True when the class of the metatable at `mt` derives from the script
/// class `base` (its own name is not counted).
bool derivesFrom(lua_State* L, int mt, const char* base);

/// Pushes the cache of script values (by address) of the class of the
/// metatable at `mt`: its own, or the runtime's common one.
void pushValueCache(lua_State* L, int mt);

}  // namespace gx
