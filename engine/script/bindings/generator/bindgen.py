#!/usr/bin/env python3
"""Binding generator: reads the binding tables and writes the C++ of a script module.

    bindgen.py --name NAME --register FUNCTION --register-header HEADER
               --module MODULE --types TYPES [--known MODULE ...] [--prefix PREFIX]
               (--out DIR | --list-outputs) TABLE ...

MODULE is the module file (types and class tree, see tables.py), TYPES the
scalar type map. Writes DIR/NAME.cpp (the registration function),
DIR/NAMEBindings.h (the declarations of every binding function),
DIR/NAME_<area>_<n>.cpp (the binding functions of each table, a few hundred
lines per file) and DIR/NAME_manifest.lua (every registered row in
registration order, for script tests: see param_kind). Files whose content is unchanged are not rewritten.
--list-outputs prints the file names that --out would write, separated by
';'. Module files named with --known only supply the types of classes that
another module registers; a class of this module's own file that one of them
also names gets this module's rows added to it.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cpptypes import CType, Model  # noqa: E402
from emit import FunctionEmitter, c_string  # noqa: E402
from tables import Array, Cast, Constant, Field, Function, TableError, parse_module, parse_table, parse_types  # noqa: E402

FUNCTIONS_PER_FILE = 120


def sanitize(name):
    """A C identifier part; a name's own leading underscores are kept (__CCAffineTransformMake)."""
    lead = len(name) - len(name.lstrip("_"))
    return "_" * lead + "".join(c if c.isalnum() or c == "_" else "_" for c in name).strip("_")


def lua_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def param_kind(ctype, optional):
    """How a manifest names a parameter or result: "number", "boolean",
    "string", "function", "userdata", "object:TYPE", "record:TYPE" (boxed
    integers too) or "void";
    "?" ends an optional one."""
    simple = {"number": "number", "bool": "boolean", "cstring": "string", "stdstring": "string",
              "function": "function", "voidptr": "userdata", "void": "void"}
    if ctype.kind in simple:
        kind = simple[ctype.kind]
    elif ctype.kind in ("record", "recordptr", "boxed"):
        kind = "record:" + ctype.base
    else:
        kind = "object:" + ctype.base
    return kind + ("?" if optional else "")


class Module:
    def __init__(self, args):
        self.args = args
        self.declared, self.sequence, self.opaque = parse_module(args.module)
        self.model = Model(parse_types(args.types), self.declared)
        for path in args.known:
            _, known_classes, known_opaque = parse_module(path)
            for cls in known_classes + known_opaque:
                cls.known = True
                self.model.add_class(cls)
        for cls in self.sequence + self.opaque:
            # A module may register more members on a class another module registers.
            known = self.model.classes.get(cls.name)
            if known is not None and known.known:
                del self.model.classes[cls.name]
            self.model.add_class(cls)
        self.tables = [parse_table(p) for p in args.tables]
        self.blocks = {}
        self.emitter = FunctionEmitter(self.model)
        self.names = set()
        self.chains = {}
        self.overload_counts = {}
        # per table: list of (cname, code); per class / globals: registration lines
        self.code = {t.area: [] for t in self.tables}
        self.class_regs = {}
        self.globals_after = {}
        # per class / globals block: manifest entries in registration order
        self.class_manifest = {}
        self.globals_manifest = {}
        self._check()
        self._build()

    def _check(self):
        own = {cls.name for cls in self.sequence}
        for cls in self.sequence:
            self.model.check_declared(cls.name, cls.where)
            if cls.base and cls.base not in self.model.classes:
                raise TableError(f"{cls.where}: unknown base '{cls.base}'")
        for cls in self.opaque:
            base = self.model.classes.get(cls.base) if cls.base else None
            if cls.base and (base is None or base.kind == "opaque"):
                raise TableError(f"{cls.where}: the base '{cls.base}' of a type without class table must be a class")
        for table in self.tables:
            for block in table.blocks:
                if block.name not in own:
                    raise TableError(f"{block.where}: '{block.name}' is not a class of this module")
                if block.name in self.blocks:
                    raise TableError(f"{block.where}: '{block.name}' already has members at {self.blocks[block.name].where}")
                self.blocks[block.name] = block
            for block in table.globals:
                if block.after not in own:
                    raise TableError(f"{block.where}: '{block.after}' is not a class of this module")
        for cls in self.sequence:
            if cls.collector and cls.name not in self.blocks:
                raise TableError(f"{cls.where}: collected class '{cls.name}' needs a class block in a table")

    def _cname(self, *parts):
        name = "_".join([self.args.prefix] + [sanitize(p) for p in parts if p])
        if name in self.names:
            raise TableError(f"two bindings would be named '{name}'")
        self.names.add(name)
        return name

    def _overload_key(self, owner, fn):
        return (owner, "new" if fn.kind == "new" else fn.name)

    def _count_overloads(self):
        blocks = [self.blocks[cls.name] for cls in self.sequence if cls.name in self.blocks]
        for block in blocks:
            for member in block.members:
                if isinstance(member, Function):
                    key = self._overload_key(block.name, member)
                    self.overload_counts[key] = self.overload_counts.get(key, 0) + 1
        for table in self.tables:
            for block in table.globals:
                for member in block.members:
                    if isinstance(member, Function):
                        key = self._overload_key("", member)
                        self.overload_counts[key] = self.overload_counts.get(key, 0) + 1

    def _overload(self, key, fn, bodies):
        """Adds an overload's bodies under its name; the name's (fn, bodies) pairs in
        registration order once its last overload is added, else None."""
        chain = self.chains.setdefault(key, [])
        chain.append((fn, bodies))
        return chain if len(chain) == self.overload_counts[key] else None

    def _number(self, owner, name):
        key = ("#", owner, name)
        n = self.chains.get(key, 0)
        self.chains[key] = n + 1
        return f"{n:02d}"

    def _entry(self, table, owner, name, kind, params=(), result="", flags=None):
        flags = flags or {}
        fields = [f"table = {lua_string(table.area)}", f"class = {lua_string(owner)}",
                  f"name = {lua_string(name)}", f"kind = {lua_string(kind)}",
                  "params = {" + ", ".join(lua_string(p) for p in params) + "}",
                  f"result = {lua_string(result)}"]
        if flags.get("notnil"):
            fields.append("notnil = {" + ", ".join(str(n) for n in sorted(flags["notnil"])) + "}")
        if flags.get("guard"):
            fields.append("guard = true")
        return "  {" + ", ".join(fields) + "},"

    def _params(self, fn):
        return [param_kind(CType(p.ctype, self.model, fn.where), p.default is not None) for p in fn.params]

    def _function(self, table, fn, owner_name, regs, manifest):
        params = self._params(fn)
        if fn.kind == "new":
            made = ("record:" if self.model.classes[owner_name].kind == "record" else "object:") + owner_name
            for name in ("new", "new_local", ".call"):
                manifest.append(self._entry(table, owner_name, name, "new", params, made))
        else:
            result = param_kind(CType(fn.result, self.model, fn.where), False)
            manifest.append(self._entry(table, owner_name, fn.name, fn.kind, params, result, fn.flags))
        key = self._overload_key(owner_name, fn)
        several = self.overload_counts[key] > 1
        if fn.kind == "new":
            cname = self._cname(owner_name, "new" + self._number(owner_name, "new"))
            lname = self._cname(owner_name, "new_local" + self._number(owner_name, "new_local"))
            self.code[table.area].append((cname, self.emitter.binding(fn, cname, tested=several)))
            self.code[table.area].append((lname, self.emitter.binding(fn, lname, local=True, tested=several)))
            chain = self._overload(key, fn, (cname, lname))
            if chain is None:
                return
            if several:
                cname = self._cname(owner_name, "new_overloads")
                lname = self._cname(owner_name, "new_local_overloads")
                self.code[table.area].append(
                    (cname, self.emitter.dispatcher([(f, b[0]) for f, b in chain], cname)))
                self.code[table.area].append(
                    (lname, self.emitter.dispatcher([(f, b[1]) for f, b in chain], lname)))
            regs += [f'tolua_function(L, "new", {cname});',
                     f'tolua_function(L, "new_local", {lname});',
                     f'tolua_function(L, ".call", {lname});']
            return
        cname = self._cname(owner_name, fn.name + self._number(owner_name, fn.name))
        self.code[table.area].append((cname, self.emitter.binding(fn, cname, tested=several)))
        chain = self._overload(key, fn, cname)
        if chain is None:
            return
        if several:
            cname = self._cname(owner_name, fn.name, "overloads")
            self.code[table.area].append((cname, self.emitter.dispatcher(chain, cname)))
        regs.append(f"tolua_function(L, {c_string(fn.name)}, {cname});")

    def _build(self):
        self._count_overloads()
        for cls in self.sequence:
            block = self.blocks.get(cls.name)
            regs = []
            manifest = self.class_manifest.setdefault(cls.name, [])
            if block:
                self._members(block, cls, regs, manifest)
            collector = "nullptr"
            if cls.collector:
                collector = self._cname(cls.name, "collect")
                self.code[block.table.area].append((collector, self.emitter.collector(cls, collector)))
            base = cls.base or ""
            head = f"tolua_cclass(L, {c_string(cls.name)}, {c_string(cls.name)}, {c_string(base)}, {collector});"
            self.class_regs[cls.name] = (head, regs)
        for table in self.tables:
            for block in table.globals:
                regs = self.globals_after.setdefault(block.after, [])
                manifest = self.globals_manifest.setdefault(block.after, [])
                for member in block.members:
                    if isinstance(member, Constant):
                        regs.append(f"tolua_constant(L, {c_string(member.name)}, {member.value});")
                        manifest.append(self._entry(table, "", member.name, "constant", (), "number"))
                    else:
                        self._function(table, member, "", regs, manifest)

    def _members(self, block, cls, regs, manifest):
        table = block.table
        for member in block.members:
            if isinstance(member, Function):
                if member.kind in ("new", "delete") and cls.kind != "record" and cls.collector != "release":
                    raise TableError(f"{member.where}: '{member.kind}' of a class needs collector=release")
                if member.kind == "delete" and cls.kind == "record":
                    raise TableError(f"{member.where}: a record has no 'delete'")
                self._function(table, member, cls.name, regs, manifest)
            elif isinstance(member, (Field, Array)):
                kind = "field" if isinstance(member, Field) else "array"
                value = param_kind(CType(member.ctype, self.model, member.where), False)
                manifest.append(self._entry(table, cls.name, member.name, kind, (), value))
            if isinstance(member, Field):
                getter = self._cname(cls.name, "get", member.name)
                self.code[table.area].append((getter, self.emitter.field_getter(member, getter)))
                setter = "nullptr"
                if not member.readonly:
                    setter = self._cname(cls.name, "set", member.name)
                    self.code[table.area].append((setter, self.emitter.field_setter(member, setter)))
                regs.append(f"tolua_variable(L, {c_string(member.name)}, {getter}, {setter});")
            elif isinstance(member, Cast):
                getter = self._cname(cls.name, "get", member.name)
                self.code[table.area].append((getter, self.emitter.cast_getter(member, getter)))
                regs.append(f"tolua_variable(L, {c_string(member.name)}, {getter}, nullptr);")
            elif isinstance(member, Array):
                getter = self._cname(cls.name, "geti", member.name)
                setter = self._cname(cls.name, "seti", member.name)
                self.code[table.area].append((getter, self.emitter.array_accessor(member, getter, False)))
                self.code[table.area].append((setter, self.emitter.array_accessor(member, setter, True)))
                regs.append(f"tolua_array(L, {c_string(member.name)}, {getter}, {setter});")

    def files(self):
        """Maps each output file name to its content."""
        name = self.args.name
        out = {}
        declarations = []
        for table in self.tables:
            chunks = [self.code[table.area][i:i + FUNCTIONS_PER_FILE]
                      for i in range(0, len(self.code[table.area]), FUNCTIONS_PER_FILE)]
            for n, chunk in enumerate(chunks):
                body = "\n\n".join(code for _, code in chunk)
                includes = "\n".join(f"#include {inc}" for inc in table.includes)
                out[f"{name}_{table.area}_{n}.cpp"] = (
                    f"// Generated by bindgen.py from {os.path.basename(table.path)}. Do not edit.\n"
                    f'#include "{name}Bindings.h"\n\n#include <cstdint>\n#include <string>\n\n'
                    f'#include "engine/script/LuaBindingSupport.h"\n#include "engine/script/ObjectViews.h"\n'
                    f'{includes}\n\n'
                    f"namespace gx {{\n\n{body}\n\n}}  // namespace gx\n")
                declarations += [cname for cname, _ in chunk]
        decl = "\n".join(f"int {c}(lua_State* L);" for c in declarations)
        out[f"{name}Bindings.h"] = (
            "// Generated by bindgen.py. Do not edit.\n#pragma once\n\n"
            "struct lua_State;\n\nnamespace gx {\n\n" + decl + "\n\n}  // namespace gx\n")
        out[f"{name}.cpp"] = self._registration()
        out[f"{name}_manifest.lua"] = self._manifest()
        return out

    def _manifest(self):
        lines = []
        for cls in self.sequence:
            base = lua_string(cls.base or "")
            record = "true" if cls.kind == "record" else "false"
            engine_object = "true" if self.model.is_object(cls.name) else "false"
            lines.append(f"  {{class = {lua_string(cls.name)}, kind = \"class\", base = {base}, "
                         f"record = {record}, object = {engine_object}}},")
            lines += self.class_manifest.get(cls.name, [])
            lines += self.globals_manifest.get(cls.name, [])
        return ("-- Generated by bindgen.py. Do not edit.\n"
                "-- Every class and row of the module in registration order.\n"
                "return {\n" + "\n".join(lines) + "\n}\n")

    def _in_object_tree(self, name):
        """True for CCObject and the classes whose script bases reach it (their
        values are released by the engine's collector)."""
        seen = set()
        while name and name not in seen:
            if name == "CCObject":
                return True
            seen.add(name)
            cls = self.model.classes.get(name)
            name = cls.base if cls and cls.kind != "opaque" else None
        return False

    def _registration(self):
        lines = []
        for type_name in self.declared:
            lines.append(f"  tolua_usertype(L, {c_string(type_name)});")
        lines += ["  tolua_module(L, nullptr, 0);", "  tolua_beginmodule(L, nullptr);"]
        for cls in self.sequence:
            cls_name = cls.name
            head, regs = self.class_regs[cls_name]
            lines.append("  " + head)
            if regs:
                lines.append(f"  tolua_beginmodule(L, {c_string(cls_name)});")
                lines += ["  " + r for r in regs]
                lines.append("  tolua_endmodule(L);")
            lines += ["  " + r for r in self.globals_after.get(cls_name, [])]
        lines.append("  tolua_endmodule(L);")
        for cls in self.opaque:
            if cls.base:
                lines.append(f"  shareValueCache(L, {c_string(cls.name)}, {c_string(cls.base)});")
        for cls in self.sequence + self.opaque:
            if self.model.is_object(cls.name):
                released = "true" if cls in self.sequence and self._in_object_tree(cls.name) else "false"
                lines.append(f"  registerObjectClass(L, {c_string(cls.name)}, objectClassOf<{cls.name}>(), {released});")
        lines.append("  cacheClassLookups(L);")
        body = "\n".join(lines)
        includes = []
        for table in self.tables:
            includes += [f"#include {inc}\n" for inc in table.includes if f"#include {inc}\n" not in includes]
        return (
            "// Generated by bindgen.py. Do not edit.\n"
            f'#include "{self.args.register_header}"\n\n'
            f'#include "{self.args.name}Bindings.h"\n'
            '#include "engine/script/ClassLookupCache.h"\n'
            '#include "engine/script/LuaBindingSupport.h"\n'
            '#include "engine/script/ObjectClass.h"\n'
            + "".join(includes) + "\n"
            "namespace gx {\n\n"
            f"int {self.args.register}(lua_State* L) {{\n"
            "  openTolua(L);\n"
            f"{body}\n"
            "  return 1;\n"
            "}\n\n}  // namespace gx\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--name", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--register-header", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--types", required=True)
    parser.add_argument("--known", action="append", default=[])
    parser.add_argument("--prefix", default="bind")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--out")
    group.add_argument("--list-outputs", action="store_true")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    try:
        files = Module(args).files()
    except TableError as error:
        print(f"bindgen: {error}", file=sys.stderr)
        return 1
    if args.list_outputs:
        print(";".join(sorted(files)))
        return 0
    os.makedirs(args.out, exist_ok=True)
    for file_name, content in files.items():
        path = os.path.join(args.out, file_name)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == content:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
