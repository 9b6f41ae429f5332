"""The binding generator: what it writes for a table, and the table faults it refuses."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
BINDGEN = os.path.join(ROOT, "engine", "script", "bindings", "generator", "bindgen.py")
TYPES = os.path.join(ROOT, "engine", "script", "bindings", "tables", "types.txt")

MODULE = """
types
  Base
  Thing
  Vec
classes
  Base
  Thing : Base
  Vec record
"""

HEADER = """
include "thing.h"
class Vec
"""


class BindgenTest(unittest.TestCase):
    def generate(self, table, module=MODULE, out=True, header=HEADER):
        self.dir = tempfile.mkdtemp()
        paths = {}
        for name, text in (("module.txt", module), ("t.bind", header + textwrap.dedent(table))):
            paths[name] = os.path.join(self.dir, name)
            with open(paths[name], "w") as f:
                f.write(text)
        command = [sys.executable, BINDGEN, "--name", "M", "--register", "registerM", "--register-header", "m.h",
                   "--module", paths["module.txt"], "--types", TYPES]
        command += ["--out", os.path.join(self.dir, "out")] if out else ["--list-outputs"]
        return subprocess.run(command + [paths["t.bind"]], capture_output=True, text=True)

    def read(self, name):
        with open(os.path.join(self.dir, "out", name)) as f:
            return f.read()

    def test_an_overload_falls_back_to_the_one_registered_before_it(self):
        result = self.generate("""
              new()
            class Thing
              method void move(float x, float y)
              method void move(Vec v)
            """)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        first = code[code.index("int bind_Thing_move00"):code.index("int bind_Thing_move01")]
        second = code[code.index("int bind_Thing_move01"):]
        self.assertIn("return raiseArgumentError(L, \"move\", &err);", first)
        self.assertIn("return bind_Thing_move00(L);", second)
        registration = self.read("M.cpp")
        self.assertLess(registration.index("bind_Thing_move00"), registration.index("bind_Thing_move01"))
        self.assertLess(registration.index('tolua_cclass(L, "Base", "Base", "", nullptr)'),
                        registration.index('tolua_cclass(L, "Thing", "Thing", "Base", nullptr)'))
        self.assertIn('tolua_cclass(L, "Vec", "Vec", "", bind_Vec_collect);', registration)

    def test_one_row_is_one_binding(self):
        after = self.generate("""
            globals after Base
              function int count()
              function void reset(int to = 0)
              function void keep(int a, int b) => keep($1)
            """)
        self.assertEqual(after.returncode, 0, after.stderr)
        self.assertIn('tolua_function(L, "reset", bind_reset00);', self.read("M.cpp"))
        self.assertIn("reset(a1);", self.read("M_t_0.cpp"))
        self.assertIn("tolua_isnumber(L, 1, 1, &err)", self.read("M_t_0.cpp"))
        self.assertIn("[[maybe_unused]] int a2", self.read("M_t_0.cpp"), "an argument the native ignores")
        self.assertNotIn("[[maybe_unused]] int a1", self.read("M_t_0.cpp"))

    def test_a_type_without_class_table_shares_the_values_of_its_base(self):
        module = MODULE + "opaque\n  Hidden : Base\n  Loose\n"
        result = self.generate("", module=module + "types\n  Hidden\n  Loose\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        registration = self.read("M.cpp")
        self.assertIn('shareValueCache(L, "Hidden", "Base");', registration)
        self.assertNotIn('"Loose", ', registration)

    def test_unchanged_files_are_not_rewritten(self):
        self.generate("globals after Base\n  function int count()\n")
        path = os.path.join(self.dir, "out", "M.cpp")
        os.utime(path, (1, 1))
        subprocess.run([sys.executable, BINDGEN, "--name", "M", "--register", "registerM", "--register-header", "m.h",
                        "--module", os.path.join(self.dir, "module.txt"), "--types", TYPES,
                        "--out", os.path.join(self.dir, "out"), os.path.join(self.dir, "t.bind")], check=True)
        self.assertEqual(os.path.getmtime(path), 1)

    def test_module_faults_are_refused_with_their_line(self):
        cases = [
            ("types\n  A\nclasses\n  A : Missing\n", "unknown base 'Missing'"),
            ("types\n  A\nclasses\n  B\n", "type 'B' is not listed under 'types'"),
            ("types\n  A\nclasses\n  A collector=release\n", "'A' needs a class block"),
            ("types\n  A\nclasses\n  A : B record\n", "a record has no base"),
            ("A\n", "entry before 'types'"),
            ("types\n  A\nopaque\n  A : Missing\n", "the base 'Missing' of a type without class table"),
        ]
        for module, message in cases:
            with self.subTest(module=module):
                result = self.generate("", module=module, out=False, header="")
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertIn("module.txt:", result.stderr)

    def test_text_keys_and_nil_texts(self):
        result = self.generate("""
            globals after Base
              function void key(std::string& k)
              function void key(int k) [nostring=1]
              function void name(const char* n) [notnil=1]
              function void named(const char* n, int i, int j) [selfname=x nostring=2,3]
            """)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn("isNumberNotStringArg(L, 1, 0, &err)", code)
        self.assertIn("return bind_key00(L);", code)
        self.assertIn("(!tolua_isvaluenil(L, 1, &err) && tolua_isstring(L, 1, 0, &err))", code)
        self.assertIn("isNumberNotStringArg(L, 3, 0, &err)", code)

    def test_a_guard_runs_after_the_checks_and_before_script_functions_are_stored(self):
        result = self.generate("""
            class Thing
              method void at(LUA_FUNCTION f, int i) => $self->at($1, $2) [selfname=put guard=$2 >= 0 && $self->size() > $2]
            """)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        guard = code.index('if (!(a3 >= 0 && self->size() > a3)) return raisePreconditionError(L, "put");')
        self.assertLess(code.index("int a3 = "), guard)
        self.assertLess(code.index("if (!self) return raiseInvalidSelf"), guard)
        self.assertLess(guard, code.index("int a2 = argFunction(L, 2);"))

    def test_the_manifest_lists_every_row_in_registration_order(self):
        result = self.generate("""
              new()
              field float x
            class Thing
              method void move(float x, Vec v, const char* name = 0) [notnil=3]
              static Thing* make(Base* other) [guard=$1 != nullptr]
            globals after Thing
              constant kLimit 3
            """)
        self.assertEqual(result.returncode, 0, result.stderr)
        manifest = self.read("M_manifest.lua")
        rows = [line.strip() for line in manifest.splitlines() if line.startswith("  {")]
        self.assertEqual(rows, [
            '{class = "Base", kind = "class", base = "", record = false, object = false},',
            '{class = "Thing", kind = "class", base = "Base", record = false, object = false},',
            '{table = "t", class = "Thing", name = "move", kind = "method", params = {"number", "record:Vec", '
            '"string?"}, result = "void", notnil = {3}},',
            '{table = "t", class = "Thing", name = "make", kind = "static", params = {"object:Base"}, '
            'result = "object:Thing", guard = true},',
            '{table = "t", class = "", name = "kLimit", kind = "constant", params = {}, result = "number"},',
            '{class = "Vec", kind = "class", base = "", record = true, object = false},',
            '{table = "t", class = "Vec", name = "new", kind = "new", params = {}, result = "record:Vec"},',
            '{table = "t", class = "Vec", name = "new_local", kind = "new", params = {}, result = "record:Vec"},',
            '{table = "t", class = "Vec", name = ".call", kind = "new", params = {}, result = "record:Vec"},',
            '{table = "t", class = "Vec", name = "x", kind = "field", params = {}, result = "number"},',
        ])

    def test_table_faults_are_refused_with_their_line(self):
        cases = [
            ("globals after Base\n  function Nope make()\n", "unknown or unsupported type 'Nope'"),
            ("globals after Base\n  function void f(int a = 1, int b)\n", "only trailing parameters"),
            ("class Other\n", "'Other' is not a class of this module"),
            ("class Vec\n", "'Vec' already has members"),
            ("class Base : Vec\n", "unknown heading"),
            ("globals after Base\n  function void f(int a) [notnil=1]\n", "notnil=1 does not name a pointer"),
            ("globals after Base\n  function void f(const char* a) [nostring=1]\n", "nostring=1 does not name a number"),
            ("globals after Base\n  function void f() [bogus=1]\n", "unknown flag 'bogus'"),
            ("globals after Nowhere\n  function void f()\n", "'Nowhere' is not a class of this module"),
            ("globals after Base\n  function void f(LUA_FUNCTION g = 0)\n", "'g' cannot have a default"),
            ("globals after Base\n  wat\n", "cannot read row 'wat'"),
            ("globals after Base\n  function void f() [guard=]\n", "guard needs a condition"),
        ]
        for table, message in cases:
            with self.subTest(table=table):
                result = self.generate(table, out=False)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertIn("t.bind:", result.stderr)


if __name__ == "__main__":
    unittest.main()
