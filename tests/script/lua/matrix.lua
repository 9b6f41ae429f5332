-- The matrix record and the matrix-stack functions.

local MODELVIEW, PROJECTION, TEXTURE = 5888, 5889, 5890

local function matrix()
  return ScriptProbe:create():matrix()
end

local function expect_matrix(m, expected, what)
  for i = 0, 15 do
    expect_near(m.mat[i], expected[i + 1], string.format("%s mat[%d]", what, i), 1e-4)
  end
end

local IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}

test("mat reads and writes elements 0 to 15", function()
  local m = matrix()
  m.mat[0] = 2.5
  m.mat[15] = -1
  expect_eq(m.mat[0], 2.5, "first")
  expect_eq(m.mat[15], -1, "last")
  expect_eq(m.mat["1"], 0, "numeric string index")
  local cases = {
    {function() return m.mat[16] end, "array indexing out of range."},
    {function() return m.mat[-1] end, "array indexing out of range."},
    {function() return m.mat[1e10] end, "array indexing out of range."},
    {function() m.mat[16] = 1 end, "array indexing out of range."},
    {function() return m.mat.x end, "invalid type in array indexing.\n     value is 'string'; 'number' expected.\n"},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], case[2], "case " .. i)
  end
end)

test("the stacks load, multiply, push and pop", function()
  kmGLMatrixMode(MODELVIEW)
  kmGLLoadIdentity()
  kmGLTranslatef(1, 2, 3)
  kmGLScalef(2, 2, 2)
  local out = matrix()
  kmGLGetMatrix(MODELVIEW, out)
  expect_matrix(out, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, "translate then scale")

  kmGLPushMatrix()
  kmGLRotatef(90, 0, 0, 1)
  kmGLGetMatrix(MODELVIEW, out)
  expect_matrix(out, {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, "rotated copy")
  kmGLPopMatrix()
  kmGLGetMatrix(MODELVIEW, out)
  expect_near(out.mat[0], 2, "after pop")

  local m = matrix()
  for i = 0, 15 do m.mat[i] = i end
  kmGLMatrixMode(PROJECTION)
  kmGLLoadMatrix(m)
  kmGLMultMatrix(m)
  kmGLGetMatrix(PROJECTION, out)
  expect_eq(out.mat[0], 0 * 0 + 4 * 1 + 8 * 2 + 12 * 3, "m x m, first element")
  kmGLGetMatrix(MODELVIEW, out)
  expect_near(out.mat[12], 1, "model-view untouched")
  kmGLFreeAll()
end)

test("unknown modes change nothing", function()
  kmGLFreeAll()
  kmGLMatrixMode(TEXTURE)
  kmGLMatrixMode(1234)
  kmGLScalef(3, 3, 3)
  local out = matrix()
  kmGLGetMatrix(TEXTURE, out)
  expect_eq(out.mat[0], 3, "texture stack stayed current")
  out.mat[0] = 7
  kmGLGetMatrix(-1, out)
  expect_eq(out.mat[0], 7, "copied nothing")
  kmGLFreeAll()
end)

test("popping the last matrix is refused", function()
  kmGLFreeAll()
  kmGLMatrixMode(MODELVIEW)
  kmGLTranslatef(4, 0, 0)
  kmGLPopMatrix()
  kmGLPopMatrix()
  local out = matrix()
  kmGLGetMatrix(MODELVIEW, out)
  expect_eq(out.mat[12], 4, "bottom matrix kept")
  kmGLFreeAll()
  kmGLGetMatrix(MODELVIEW, out)
  expect_matrix(out, IDENTITY, "fresh stacks after kmGLFreeAll")
  kmGLFreeAll()
end)

test("matrix arguments are checked", function()
  local cases = {
    {function() kmGLLoadMatrix(nil) end,
     "error in function 'kmGLLoadMatrix'.\n     argument #1 is 'nil'; 'value' expected.\n"},
    {function() kmGLMultMatrix() end,
     "error in function 'kmGLMultMatrix'.\n     argument #1 is '[no object]'; 'const kmMat4' expected.\n"},
    {function() kmGLGetMatrix(MODELVIEW, nil) end,
     "error in function 'kmGLGetMatrix'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    {function() kmGLLoadMatrix(ccColor3B()) end,
     "error in function 'kmGLLoadMatrix'.\n     argument #1 is 'ccColor3B'; 'const kmMat4' expected.\n"},
    {function() kmGLTranslatef(1, 2) end,
     "error in function 'kmGLTranslatef'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
    {function() kmGLPushMatrix(1) end,
     "error in function 'kmGLPushMatrix'.\n     argument #1 is 'number'; '[no object]' expected.\n"},
  }
  for i, case in ipairs(cases) do
    expect_error(case[1], case[2], "case " .. i)
  end
  kmGLFreeAll()
end)
