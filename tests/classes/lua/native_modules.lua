-- Requires every native module in the order the registry opens them and uses
-- each once. The runner sets TEST_FOLDER to a folder holding "a.txt" and the
-- folder "sub". The searchers get no paths: every module must come from the
-- preload table or from the modules the registry opened.
package.path = ""
package.cpath = ""

-- A library module the registry opened: loaded, and the global of its name.
local function opened(name)
  local module = require(name)
  assert(type(module) == "table", name .. ": not a module table")
  assert(rawget(_G, name) == module, name .. ": not the global of its name")
  return module
end

-- socket.core: a TCP socket bound to the loopback address, one line each way.
assert(type(package.preload["socket.core"]) == "function", "socket.core: not preloaded")
assert(package.loaded["socket.core"] == nil, "socket.core: loaded before it was required")
local socket = require("socket.core")
assert(package.loaded["socket.core"] == socket)
local server = assert(socket.tcp())
assert(server:bind("127.0.0.1", 0))
assert(server:listen(1))
server:settimeout(2)
local address, port = server:getsockname()
port = tonumber(port)
assert(address == "127.0.0.1" and port > 0, "socket.core: bound to " .. tostring(address))
local client = assert(socket.tcp())
client:settimeout(2)
assert(client:connect(address, port))
local connection = assert(server:accept())
connection:settimeout(2)
assert(client:send("ping\n") == 5)
local line, err = connection:receive("*l")
assert(line == "ping", "socket.core: received " .. tostring(line) .. " " .. tostring(err))
connection:close()
client:close()
server:close()

-- mime.core: base64 both ways, every byte value kept.
assert(type(package.preload["mime.core"]) == "function", "mime.core: not preloaded")
local mime = require("mime.core")
assert(mime.b64("hello") == "aGVsbG8=", "mime.core: b64 gave " .. tostring(mime.b64("hello")))
assert(mime.unb64("AP8=") == "\0\255")

-- bit: LuaJIT's own.
local bit = opened("bit")
local word = bit.bor(bit.lshift(0x12, 8), 0x34)
assert(word == 0x1234 and bit.band(bit.rshift(word, 8), 0xff) == 0x12)
assert(bit.tohex(bit.bnot(0)) == "ffffffff")

-- struct: a big-endian record packed and read back.
local struct = opened("struct")
local record = struct.pack(">I2i4s", 0x1234, -2, "id")
assert(record == "\18\52\255\255\255\254id\0", "struct: packed " .. #record .. " bytes")
local a, b, s, nextPosition = struct.unpack(">I2i4s", record)
assert(a == 0x1234 and b == -2 and s == "id" and nextPosition == #record + 1)

-- iconv: GB18030 (two- and four-byte sequences) to UTF-8.
local iconv = opened("iconv")
local converter = assert(iconv.new("UTF-8", "GB18030"))
local utf8, failure = converter:iconv("\196\227\186\195\129\48\129\48")
assert(failure == nil, "iconv: failed with " .. tostring(failure))
assert(utf8 == "\228\189\160\229\165\189\194\128", "iconv: converted to " .. tostring(utf8))

-- lfs: the entries of the test folder.
local lfs = opened("lfs")
local names = {}
for name in lfs.dir(TEST_FOLDER) do
  if name ~= "." and name ~= ".." then names[#names + 1] = name end
end
table.sort(names)
assert(table.concat(names, ",") == "a.txt,sub", "lfs: listed " .. table.concat(names, ","))
assert(lfs.attributes(TEST_FOLDER .. "/sub", "mode") == "directory")

-- The delta functions: a target encoded against a dictionary decodes back.
local dictionary = "the dictionary the deltas refer to"
local target = "the target refers to the dictionary, twice: the dictionary"
assert(GX_vcdiff_decode(dictionary, GX_vcdiff_encode(dictionary, target)) == target)

-- zlib: what was deflated inflates back.
local zlib = opened("zlib")
local text = string.rep("native script modules ", 200) .. "\0\1\2"
local deflated = zlib.deflate()(text, "finish")
assert(#deflated < #text / 10, "zlib: deflated to " .. #deflated .. " bytes")
local inflated, finished = zlib.inflate()(deflated)
assert(inflated == text and finished, "zlib: inflated " .. #inflated .. " bytes")

-- The file helpers are globals.
assert(type(MT_loadFileData) == "function" and type(MT_loadFileDataRaw) == "function")

-- The sound class and its channel constants (used in lua/sound.lua).
assert(type(CSound) == "table" and type(CSound.playMusic) == "function", "CSound: not registered")
assert(G_Sound == 2 and CHANNEL_MUSIC == 1, "CSound: constants")

return "done"
