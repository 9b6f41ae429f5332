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

    def test_overloads_share_one_dispatcher(self):
        result = self.generate("""
              new()
            class Thing
              method void move(float x, float y)
              method void move(Vec v)
            """)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        dispatcher = code[code.index("int bind_Thing_move_overloads"):]
        # The receiver is tested once; the later overload is tried first, its
        # argument count before its record; the first overload reports.
        self.assertEqual(dispatcher.count('isUsertypeArg(L, 1, "Thing", 0, &err)'), 2, dispatcher)
        self.assertLess(dispatcher.index("isNoObjArg(L, 3, &err)"), dispatcher.index('isRecordArg(L, 2, "Vec"'))
        self.assertLess(dispatcher.index("return bind_Thing_move01(L);"), dispatcher.index("return bind_Thing_move00(L);"))
        self.assertIn('return raiseArgumentError(L, "move", &err);', dispatcher)
        bodies = code[code.index("int bind_Thing_move00"):code.index("int bind_Thing_move_overloads")]
        self.assertNotIn("&err", bodies)
        registration = self.read("M.cpp")
        self.assertIn('tolua_function(L, "move", bind_Thing_move_overloads);', registration)
        self.assertNotIn("bind_Thing_move00", registration)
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
        self.assertIn("isNumberArg(L, 1, 1, &err)", self.read("M_t_0.cpp"))
        self.assertIn("[[maybe_unused]] int a2", self.read("M_t_0.cpp"), "an argument the native ignores")
        self.assertNotIn("[[maybe_unused]] int a1", self.read("M_t_0.cpp"))

    def test_a_type_without_class_table_shares_the_values_of_its_base(self):
        module = MODULE + "opaque\n  Hidden : Base\n  Loose\n"
        result = self.generate("", module=module + "types\n  Hidden\n  Loose\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        registration = self.read("M.cpp")
        self.assertIn('shareValueCache(L, "Hidden", "Base");', registration)
        self.assertNotIn('"Loose", ', registration)

    def test_collected_objects_have_new_and_numbers_reach_the_native_as_an_index(self):
        module = MODULE.replace("  Vec record\n", "  Vec record\n  Prog : Base collector=release\n").replace(
            "  Vec\n", "  Vec\n  Prog\n").replace("  Base\n  Thing : Base", "  Base : CCObject\n  Thing : Base")
        module += "opaque\n  CCObject\n"
        module = module.replace("types\n", "types\n  CCObject\n", 1)
        result = self.generate("""
              new()
            class Prog
              new()
              method float set(int location, LUA_NUMBERS values, unsigned int count) => readFloats(L, $self, $1, $2, $3)
            """, module=module)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        new = code[code.index("int bind_Prog_new00"):code.index("int bind_Prog_new_local00")]
        local = code[code.index("int bind_Prog_new_local00"):code.index("int bind_Prog_set00")]
        self.assertIn('pushOwnedObject(L, new Prog(), "Prog");', new)
        self.assertIn('pushCollectedObject(L, new Prog(), "Prog");', local)
        setter = code[code.index("int bind_Prog_set00"):]
        self.assertIn("isNumbersArg(L, 3, &err)", setter)
        self.assertIn("int a3 = 3;", setter)
        self.assertIn("readFloats(L, self, a2, a3, a4)", setter)
        # A class without a collector has no script constructor.
        result = self.generate("""
              new()
            class Prog
              new()
            class Thing
              new()
            """, module=module)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("'new' of a class needs collector=release", result.stderr)
        # A numbers argument cannot be optional.
        result = self.generate("""
              new()
            class Prog
              method void set(LUA_NUMBERS values = 0)
            """, module=module)
        self.assertNotEqual(result.returncode, 0)

    def test_engine_classes_register_their_cpp_side_and_their_views(self):
        # Base reaches CCObject (the release collector), Player is an engine
        # object without script base (no collector), Hidden a type without
        # class table (no collector), Vec and Proto are no engine objects.
        module = MODULE.replace("  Base\n  Thing : Base", "  Base : CCObject\n  Thing : Base") + "  Player object\n"
        module = module.replace("types\n", "types\n  CCObject\n  Player\n  Proto\n  Hidden\n", 1)
        module += "opaque\n  CCObject\n  Proto\n  Hidden : Base\n"
        result = self.generate("""
            class Thing
              cast Proto* __Proto__
              field Proto* __Other__ readonly => reinterpret_cast<Proto*>($self)
              cast Base* __Base__
            """, module=module)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn('pushObjectView(L, self, 1, static_cast<Proto*>(self), "Proto");', code)
        # An engine class is answered as a cast answers it: the object's value
        # or its view as a class beside the value's.
        self.assertIn('pushObjectCast(L, self, static_cast<Base*>(self), "Base");', code)
        self.assertIn('pushObjectView(L, self, 1, reinterpret_cast<Proto*>(self), "Proto");', code)
        registration = self.read("M.cpp")
        self.assertIn('#include "thing.h"', registration)
        for name, released in (("Base", "true"), ("Thing", "true"), ("Player", "false"), ("CCObject", "false"),
                               ("Hidden", "false")):
            self.assertIn(f'registerObjectClass(L, "{name}", objectClassOf<{name}>(), {released});', registration)
        self.assertNotIn('"Vec", objectClassOf', registration)
        self.assertNotIn('"Proto", objectClassOf', registration)

    def test_an_engine_object_without_script_base_is_pushed_by_reference(self):
        module = MODULE + "  Player object\n"
        module = module.replace("  Vec\nclasses", "  Vec\n  Player\nclasses")
        result = self.generate("""
            class Player
              method Player* next()
            class Thing
              method Thing* other()
            """, module=module)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn('pushObject(L, self->next(), "Player");', code)
        self.assertIn('pushPlain(L, self->other(), "Thing");', code)
        self.assertIn('tolua_cclass(L, "Player", "Player", "", nullptr)', self.read("M.cpp"))
        refused = self.generate("", module=module.replace("  Player object", "  Player : Base object"))
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("'object' marks a class without base", refused.stderr)

    def test_an_object_result_may_be_pushed_as_its_own_class(self):
        module = MODULE + "  Player object\n"
        module = module.replace("  Vec\nclasses", "  Vec\n  Player\nclasses")
        result = self.generate("""
            class Player
              method Player* next() [push=ownclass]
              method Player* last()
              method Player* follow(Vec* v, Player* p, Player* q) [push=ownclass]
            """, module=module)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn('pushObjectOfOwnClass(L, self->next(), "Player");', code)
        self.assertIn('pushObject(L, self->last(), "Player");', code)
        # A result that may be the argument the script passed: its first of
        # the result's class.
        self.assertIn('pushObjectOfOwnClassOrGiven(L, self->follow(a2, a3, a4), 3, "Player");', code)
        for row, message in (("method int count() [push=ownclass]", "push=ownclass needs an engine object result"),
                             ("method Player* next() [push=base]", "the only push is 'ownclass'")):
            with self.subTest(row=row):
                refused = self.generate("class Player\n  " + row + "\n", module=module)
                self.assertNotEqual(refused.returncode, 0)
                self.assertIn(message, refused.stderr)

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

    def test_numbers_read_as_bits(self):
        result = self.generate("""
            class Thing
              method void set(unsigned int gid, float x, unsigned int flags = 0) [bits=1,3]
            """)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn('unsigned int a2 = static_cast<unsigned int>(argBits32(L, 2, 0, "set"));', code)
        self.assertIn('argBits32(L, 4, static_cast<lua_Number>(0), "set")', code)
        self.assertIn("float a3 = static_cast<float>(argFloat(L, 3, 0));", code)

    def test_new_and_delete_of_a_reference_counted_class(self):
        module = MODULE.replace("  Thing : Base\n", "  Thing : Base collector=release\n")
        module = module.replace("  Vec\nclasses", "  Vec\n  Proto\nclasses") + "opaque\n  Proto\n"
        result = self.generate("""
            class Thing
              new()
              delete
              field Proto* __Proto__ readonly => reinterpret_cast<Proto*>($self)
            """, module=module)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn('pushOwnedObject(L, new Thing(), "Thing");', code)
        self.assertIn('pushCollectedObject(L, new Thing(), "Thing");', code)
        self.assertIn("releaseOwned(L, self);", code)
        self.assertIn('pushPlain(L, reinterpret_cast<Proto*>(self), "Proto");', code)
        self.assertIn("releaseCollected(", code)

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
            ("globals after Base\n  function void f(int a) [bits=1]\n", "bits=1 does not name an unsigned number"),
            ("globals after Base\n  function void f(unsigned int a) [bits=2]\n", "bits=2 does not name an unsigned"),
            ("globals after Base\n  function void f() [bogus=1]\n", "unknown flag 'bogus'"),
            ("globals after Nowhere\n  function void f()\n", "'Nowhere' is not a class of this module"),
            ("globals after Base\n  function void f(LUA_FUNCTION g = 0)\n", "'g' cannot have a default"),
            ("globals after Base\n  wat\n", "cannot read row 'wat'"),
            ("class Thing\n  new()\n", "'new' of a class needs collector=release"),
            ("class Thing\n  delete\n", "'delete' of a class needs collector=release"),
            ("globals after Base\n  function void f() [guard=]\n", "guard needs a condition"),
        ]
        for table, message in cases:
            with self.subTest(table=table):
                result = self.generate(table, out=False)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertIn("t.bind:", result.stderr)


    def test_a_boxed_integer_is_its_own_usertype_that_refuses_nil(self):
        module = MODULE + "opaque\n  ccGLServerState\ntypes\n  ccGLServerState\n"
        result = self.generate("""
            class Thing
              method ccGLServerState state()
              method void setState(ccGLServerState state)
            """, module=module)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn('pushBoxedInt(L, self->state(), "ccGLServerState");', code)
        self.assertIn('isRecordArg(L, 2, "ccGLServerState", 0, &err)', code)
        self.assertIn("int a2 = argBoxedInt(L, 2);", code)
        self.assertIn("self->setState(a2);", code)
        refused = self.generate("class Thing\n  method void f(ccGLServerState s = 0)\n", module=module, out=False)
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("'s' cannot have a default", refused.stderr)

    def test_a_cast_pushes_the_receiver_as_a_base(self):
        module = MODULE + "opaque\n  Face\ntypes\n  Face\n"
        result = self.generate("""
            class Thing
              cast Face* __Face__
              cast Base* __Base__
            """, module=module)
        self.assertEqual(result.returncode, 0, result.stderr)
        code = self.read("M_t_0.cpp")
        self.assertIn('pushPlain(L, static_cast<Face*>(self), "Face");', code)
        self.assertIn('raiseInvalidSelfVariable(L, "__Face__")', code)
        self.assertIn('tolua_variable(L, "__Face__", bind_Thing_get___Face, nullptr);', self.read("M.cpp"))
        refused = self.generate("class Thing\n  cast int __n__\n", out=False)
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("a cast needs a pointer to a class", refused.stderr)

    def test_a_module_adds_members_to_a_class_another_module_registers(self):
        self.dir = tempfile.mkdtemp()
        known = os.path.join(self.dir, "known.txt")
        with open(known, "w") as f:
            f.write("types\n  Base\n  Thing\nclasses\n  Base\n  Thing : Base\n")
        module = os.path.join(self.dir, "extra.txt")
        with open(module, "w") as f:
            f.write("types\n  Thing\nclasses\n  Thing : Base\n")
        table = os.path.join(self.dir, "extra.bind")
        with open(table, "w") as f:
            f.write("class Thing\n  method void poke()\n")
        result = subprocess.run([sys.executable, BINDGEN, "--name", "E", "--register", "registerE",
                                 "--register-header", "e.h", "--module", module, "--types", TYPES,
                                 "--known", known, "--out", os.path.join(self.dir, "out"), table],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('tolua_cclass(L, "Thing", "Thing", "Base", nullptr);', self.read("E.cpp"))

if __name__ == "__main__":
    unittest.main()
