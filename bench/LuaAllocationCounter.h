#pragma once

#include <lua.hpp>

#include <cstdint>

namespace gx::bench {

/// Counts the blocks a Lua state's own allocator hands out (new blocks and
/// grown ones: LuaJIT's garbage-collected objects, strings, tables and
/// stacks) between `install` and `uninstall`, by wrapping the allocator.
/// These are the Lua state's allocations, apart from the engine's that
/// AllocationCounter counts.
class LuaAllocationCounter {
 public:
  void install(lua_State* L) {
    m_allocate = lua_getallocf(L, &m_data);
    lua_setallocf(L, counted, this);
  }
  void uninstall(lua_State* L) const { lua_setallocf(L, m_allocate, m_data); }
  uint64_t count() const { return m_count; }

 private:
  static void* counted(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto* self = static_cast<LuaAllocationCounter*>(ud);
    if (newSize > oldSize) ++self->m_count;
    return self->m_allocate(self->m_data, block, oldSize, newSize);
  }

  lua_Alloc m_allocate = nullptr;
  void* m_data = nullptr;
  uint64_t m_count = 0;
};

}  // namespace gx::bench
