-- Shader programs and shader caches built from scripts.

local VERTEX = [[
attribute vec4 a_position;
void main() { gl_Position = a_position; }
]]
local FRAGMENT = [[
precision mediump float;
uniform vec4 u_color;
uniform vec2 u_pair;
void main() { gl_FragColor = u_color + vec4(u_pair, 0.0, 0.0); }
]]

local function expect_error_with(fn, part, what)
  local message = error_text(fn)
  if not message or not message:find(part, 1, true) then
    error(string.format("%s: %s lacks %q", what or "error", tostring(message), part), 2)
  end
end

local function linked()
  local program = CCGLProgram:createWithVertexShaderByteArray(VERTEX, FRAGMENT)
  assert(program, "no program")
  program:addAttribute("a_position", kCCVertexAttrib_Position)
  expect_eq(program:link(), true, "link")
  return program
end

local function centre()
  clear_screen()
  return read_pixel(128, 128)
end

test("constants", function()
  expect_eq(kCCVertexAttrib_Position, 0)
  expect_eq(kCCVertexAttrib_TexCoords, 2)
  expect_eq(kCCVertexAttrib_MAX, 3)
  expect_eq(kCCUniformMVPMatrix, 2)
  expect_eq(kCCUniformSampler, 7)
  expect_eq(kCCUniform_MAX, 8)
end)

test("a shader from script strings links and draws with its uniforms", function()
  local program = linked()
  program:use()
  local color = CCGetUniformLocation(program, "u_color")
  local pair = CCGetUniformLocation(program, "u_pair")
  expect_eq(CCGetUniformLocation(program, "u_missing"), 4294967295)
  program:setUniformLocationWith4f(color, 1, 0, 0, 1)
  program:setUniformLocationWith2f(pair, 0, 0)
  clear_screen()
  draw_quad(program)
  local r, g, b, a = read_pixel(128, 128)
  expect_eq(r, 255, "red")
  expect_eq(g, 0, "green")
  -- Arrays from tables, a single number for a count of 1; the first value comes back.
  expect_eq(program:setUniformLocationWith4fv(color, {0, 0, 1, 1}, 1), 0)
  expect_eq(program:setUniformLocationWith2fv(pair, 0.5, 1), 0.5)
  clear_screen()
  draw_quad(program)
  r, g, b, a = read_pixel(128, 128)
  -- 0.5 of 255 lands on 127 or 128 depending on the rounding of the driver.
  assert(r == 127 or r == 128, "red from the pair: " .. r)
  expect_eq(g, 0, "green: the pair's second component is 0")
  expect_eq(b, 255, "blue")
  -- Calls that do not fit the uniforms' types still answer their first
  -- value; GL refuses each with GL_INVALID_OPERATION, taken here so that
  -- none is left behind.
  expect_eq(gl_error(), 0, "no error before the misfits")
  expect_eq(program:setUniformLocationWith3fv(pair, {0.25, 0.5, 0.75, 1, 1, 1}, 2), 0.25)
  expect_eq(gl_error(), 0x0502, "a vec3 array into a vec2")
  expect_eq(program:setUniformLocationWithMatrix4fv(color, 2, 1), 2)
  expect_eq(gl_error(), 0x0502, "a matrix into a vec4")
  expect_eq(gl_error(), 0, "each error is reported once")
  assert(program:getProgram() > 0, "program name")
  program:programLog()
  program:updateUniforms()
  program:setUniformsForBuiltins()
end)

test("short tables and bad arrays raise the argument error", function()
  local program = linked()
  local pair = CCGetUniformLocation(program, "u_pair")
  expect_error_with(function() program:setUniformLocationWith2fv(pair, {1}, 1) end,
                    "error in function 'setUniformLocationWith2fv'.")
  expect_error_with(function() program:setUniformLocationWith2fv(pair, {1, 2, 3}, 2) end, "argument #3")
  expect_error_with(function() program:setUniformLocationWith4fv(pair, 1, 2) end, "setUniformLocationWith4fv")
  expect_error_with(function() program:setUniformLocationWith2fv(pair, {1, "x"}, 1) end, "With2fv")
  expect_error_with(function() program:setUniformLocationWithMatrix4fv(pair, nil, 1) end, "Matrix4fv")
  expect_eq(program:setUniformLocationWith2fv(pair, {}, 0), 0)
end)

test("a broken shader's log holds the compiler's message", function()
  local program = CCGLProgram:new_local()
  local ok = program:initWithVertexShaderByteArray(VERTEX, "void main() { gl_FragColor = nonsense; }")
  expect_eq(ok, false)
  local log = program:fragmentShaderLog()
  assert(log and log:find("nonsense", 1, true), "log: " .. tostring(log))
end)

test("nil names and sources are refused", function()
  expect_error_with(function() CCGLProgram:createWithVertexShaderByteArray(nil, FRAGMENT) end,
                    "createWithVertexShaderByteArray")
  expect_error_with(function() CCGLProgram:createWithVertexShaderFilename("a.vsh", nil) end,
                    "createWithVertexShaderFilename")
  local program = CCGLProgram:new_local()
  expect_error_with(function() program:initWithVertexShaderFilename(nil, "b") end, "initWithVertexShaderFilename")
  expect_error_with(function() program:addAttribute(nil, 0) end, "addAttribute")
  expect_error_with(function() CCGetUniformLocation(nil, "u_color") end,
                    "error in function 'CCGetUniformLocation'.")
  expect_eq(CCGLProgram:createWithVertexShaderFilename("missing.vsh", "missing.fsh"), nil)
  local cache = CCShaderCache:sharedShaderCache()
  expect_error_with(function() cache:programForKey(nil) end, "programForKey")
  expect_error_with(function() cache:addProgram(nil, "k") end, "addProgram")
  expect_error_with(function() cache:addProgram(program, nil) end, "addProgram")
end)

test("a program added to a cache outlives its collected script value", function()
  local cache = CCShaderCache:sharedShaderCache()
  do
    local program = CCGLProgram:new_local()
    expect_eq(program:initWithVertexShaderByteArray(VERTEX, FRAGMENT), true)
    program:addAttribute("a_position", kCCVertexAttrib_Position)
    program:link()
    cache:addProgram(program, "script green")
  end
  collect()
  local program = cache:programForKey("script green")
  assert(program, "the cache lost the program")
  program:use()
  program:setUniformLocationWith4f(CCGetUniformLocation(program, "u_color"), 0, 1, 0, 1)
  program:setUniformLocationWith2f(CCGetUniformLocation(program, "u_pair"), 0, 0)
  clear_screen()
  draw_quad(program)
  local r, g = read_pixel(100, 100)
  expect_eq(g, 255, "green")
  expect_eq(cache:programForKey("no such key"), nil)
end)

test("caches that scripts make, and the shared one", function()
  local shared = CCShaderCache:sharedShaderCache()
  expect_eq(CCShaderCache:sharedShaderCache(), shared)
  local own = CCShaderCache:new_local()
  assert(own ~= shared, "new gave the shared cache")
  own:loadDefaultShaders()
  assert(own:programForKey("ShaderPositionColor"), "default shaders")
  local program = own:programForKey("ShaderPositionColor")
  own:delete()
  expect_eq(tolua.isnull(own), true, "a deleted cache")
  collect()
  local called = CCShaderCache()
  called:delete()
  local message = error_text(function() shared:delete() end)
  assert(message and message:find("cannot be deleted", 1, true), tostring(message))
  assert(CCShaderCache:sharedShaderCache():programForKey("ShaderPositionColor"), "the shared cache still works")
  expect_error_with(function() CCShaderCache.delete(nil) end, "invalid 'self' in function 'delete'")
  local kept = CCShaderCache:new()
  kept:delete()
  -- The script owns one reference: a second delete gives back nothing.
  local held = CCShaderCache:new()
  held:retain()
  held:delete()
  held:delete()
  expect_eq(tolua.isnull(held), false, "still held after two deletes")
  held:release()
  expect_eq(tolua.isnull(held), true, "gone with its last reference")
end)
