#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct lua_State;

namespace gx::test {

/// The names, without ".lua", of the Lua files in `folder` other than
/// `except`, sorted: the parameters of a suite with one test per file.
std::vector<std::string> luaFileNames(const std::filesystem::path& folder, const std::string& except = "");

/// Runs the harness of tests/script/lua, then the cases of the test file
/// `file`, in the shared Lua engine's state. Each failing case is a test
/// failure, and so is a file without cases.
void runLuaTestFile(const std::filesystem::path& file);

/// Runs the harness of tests/script/lua (for its expect_eq, error_text...),
/// then the Lua file at `path`, on `L`, and leaves the stack as it found it.
/// Returns the file's first result if it is text ("" otherwise), or the
/// error text if loading or running failed.
std::string runLuaFile(lua_State* L, const std::filesystem::path& path);

/// One test failure for each text in the Lua list held by the global `name`
/// (failure messages a Lua run collected).
void failForEachText(lua_State* L, const char* name);

}  // namespace gx::test
