"""Writes the C++ of each binding function. Every conversion, push and error
text is a call into the support layer (engine/script/LuaBindingSupport.h)."""

import re

from cpptypes import NUMBER_FETCH, CType, substitute
from tables import TableError


# The relative cost of an argument test, cheapest first: an argument count,
# a value's type, a userdata, a class test.
TEST_COST = {"number": 1, "bool": 1, "cstring": 1, "stdstring": 1, "function": 1, "numbers": 1,
             "voidptr": 2, "object": 3, "plain": 3, "recordptr": 3, "record": 3, "boxed": 3}


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def default_number(param):
    return f"static_cast<lua_Number>({param.default})" if param.default is not None else "0"


class Arg:
    """One declared parameter at its stack index."""

    def __init__(self, param, index, model, where, notnil=False, nostring=False, bits_of=None):
        self.param = param
        self.notnil = notnil
        self.nostring = nostring
        self.bits_of = bits_of  # the function named in the error of a number read as bits
        self.index = index
        self.type = CType(param.ctype, model, where)
        self.local = f"a{index}"
        self.optional = param.default is not None
        if self.type.kind in ("void", "function", "numbers", "boxed") and self.optional:
            raise TableError(f"{where}: '{param.name}' cannot have a default")
        if self.type.kind == "void":
            raise TableError(f"{where}: '{param.name}' cannot be void")
        if self.type.kind in ("object", "plain", "record", "recordptr", "boxed"):
            model.check_declared(self.type.base, where)

    def test(self):
        if self.notnil and self.type.kind in ("object", "plain", "recordptr"):
            return f"isLiveObjectArg(L, {self.index}, {c_string(self.type.script_name)}, &err)"
        if self.notnil:
            return f"(!tolua_isvaluenil(L, {self.index}, &err) && {self._test()})"
        if self.nostring:
            return f"isNumberNotStringArg(L, {self.index}, {int(self.optional)}, &err)"
        return self._test()

    def _test(self):
        t, i, d = self.type, self.index, int(self.optional)
        if t.kind in ("number",):
            return f"isNumberArg(L, {i}, {d}, &err)"
        if t.kind == "bool":
            return f"tolua_isboolean(L, {i}, {d}, &err)"
        if t.kind in ("cstring", "stdstring"):
            return f"tolua_isstring(L, {i}, {d}, &err)"
        if t.kind == "voidptr":
            return f"tolua_isuserdata(L, {i}, {d}, &err)"
        if t.kind in ("object", "plain", "recordptr"):
            return f"isUsertypeArg(L, {i}, {c_string(t.script_name)}, {d}, &err)"
        if t.kind in ("record", "boxed"):
            return f"isRecordArg(L, {i}, {c_string(t.script_name)}, {d}, &err)"
        if t.kind == "function":
            return f"isFunctionArg(L, {i}, &err)"
        if t.kind == "numbers":
            return f"isNumbersArg(L, {i}, &err)"
        raise AssertionError(t.kind)

    def fetch(self):
        """Declaration of the local that holds the converted argument."""
        t, i, p = self.type, self.index, self.param
        if t.kind == "number" and self.bits_of:
            value = f"argBits32(L, {i}, {default_number(p)}, {c_string(self.bits_of)})"
            return f"{t.base} {self.local} = static_cast<{t.base}>({value});"
        if t.kind == "number":
            value = f"{NUMBER_FETCH[t.category]}(L, {i}, {default_number(p)})"
            return f"{t.base} {self.local} = static_cast<{t.base}>({value});"
        if t.kind == "bool":
            default = f"static_cast<bool>({p.default})" if self.optional else "false"
            return f"bool {self.local} = argBool(L, {i}, {default});"
        if t.kind == "cstring":
            default = p.default if self.optional else "nullptr"
            return f"const char* {self.local} = argString(L, {i}, {default});"
        if t.kind == "stdstring":
            default = p.default if self.optional else '""'
            return f"std::string {self.local} = argStdString(L, {i}, {default});"
        if t.kind == "voidptr":
            default = p.default if self.optional else "nullptr"
            return f"void* {self.local} = argUserdata(L, {i}, {default});"
        if t.kind in ("object", "plain", "recordptr"):
            default = p.default if self.optional else "nullptr"
            return f"{t.cpp} {self.local} = static_cast<{t.cpp}>(tolua_tousertype(L, {i}, {default}));"
        if t.kind == "record":
            const = "const " if t.const else ""
            if self.optional:
                return (f"{t.base} {self.local} = lua_gettop(L) >= {i} ? "
                        f"*static_cast<const {t.base}*>(tolua_tousertype(L, {i}, nullptr)) : {t.base}({p.default});")
            if t.ref:
                return f"{const}{t.base}& {self.local} = *static_cast<{const}{t.base}*>(tolua_tousertype(L, {i}, nullptr));"
            return f"{t.base} {self.local} = *static_cast<const {t.base}*>(tolua_tousertype(L, {i}, nullptr));"
        if t.kind == "boxed":
            return f"int {self.local} = argBoxedInt(L, {i});"
        if t.kind == "function":
            return f"int {self.local} = argFunction(L, {i});"
        if t.kind == "numbers":
            return f"int {self.local} = {i};"
        raise AssertionError(t.kind)

    def passed(self):
        """How the local is handed to the native."""
        if self.type.out and self.type.ptr:
            return "&" + self.local
        return self.local

    def push_back(self):
        t = self.type
        if t.kind == "number":
            return f"tolua_pushnumber(L, static_cast<lua_Number>({self.local}));"
        if t.kind == "bool":
            return f"tolua_pushboolean(L, {self.local});"
        if t.kind == "stdstring":
            return f"pushStdString(L, {self.local});"
        raise AssertionError(t.kind)


def push_result(rtype, expr, own_class=False, given=None):
    """Statement(s) that call the native and push its result; returns (code, count).
    own_class: an engine object is pushed as its own class; the argument at
    stack index given, which the result may be, is pushed again when the
    script holds it as that class."""
    k = rtype.kind
    if k == "void":
        return f"{expr};", 0
    if k == "number":
        return f"tolua_pushnumber(L, static_cast<lua_Number>({expr}));", 1
    if k == "bool":
        return f"tolua_pushboolean(L, {expr});", 1
    if k == "cstring":
        return f"tolua_pushstring(L, {expr});", 1
    if k == "stdstring":
        return f"pushStdString(L, {expr});", 1
    if k == "voidptr":
        return f"tolua_pushuserdata(L, {expr});", 1
    if k == "record":
        if rtype.ref:
            return f"pushRecordRef(L, &({expr}), {c_string(rtype.script_name)});", 1
        return f"pushRecordCopy(L, {expr}, {c_string(rtype.base)});", 1
    if k == "boxed":
        return f"pushBoxedInt(L, {expr}, {c_string(rtype.base)});", 1
    if k == "recordptr":
        return f"pushRecordRef(L, {expr}, {c_string(rtype.script_name)});", 1
    if k == "object":
        if own_class and given:
            return f"pushObjectOfOwnClassOrGiven(L, {expr}, {given}, {c_string(rtype.script_name)});", 1
        push = "pushObjectOfOwnClass" if own_class else "pushObject"
        return f"{push}(L, {expr}, {c_string(rtype.script_name)});", 1
    if k == "plain":
        return f"pushPlain(L, {expr}, {c_string(rtype.script_name)});", 1
    raise AssertionError(k)


class FunctionEmitter:
    def __init__(self, model):
        self.model = model

    def _args(self, fn):
        """The declared parameters of fn as Args, and the stack index of the first."""
        where = fn.where
        first = 2 if fn.kind in ("method", "static", "new", "delete") else 1
        notnil = fn.flags.get("notnil", set())
        nostring = fn.flags.get("nostring", set())
        bits = fn.flags.get("bits", set())
        args = [Arg(p, first + n, self.model, where, n + 1 in notnil, n + 1 in nostring,
                    fn.name if n + 1 in bits else None)
                for n, p in enumerate(fn.params)]
        for n in notnil:
            if not 1 <= n <= len(args) or args[n - 1].type.kind not in ("object", "plain", "recordptr", "cstring", "stdstring"):
                raise TableError(f"{where}: notnil={n} does not name a pointer or text argument")
        for n in nostring:
            if not 1 <= n <= len(args) or args[n - 1].type.kind != "number":
                raise TableError(f"{where}: nostring={n} does not name a number argument")
        for n in bits:
            if not 1 <= n <= len(args) or args[n - 1].type.category != "unsigned" or args[n - 1].type.out:
                raise TableError(f"{where}: bits={n} does not name an unsigned number argument")
        return first, args

    def _receiver_test(self, fn):
        cls = fn.owner
        if fn.kind in ("method", "delete"):
            receiver = ("const " if fn.const else "") + cls.name
            return f"isUsertypeArg(L, 1, {c_string(receiver)}, 0, &err)"
        if fn.kind in ("static", "new"):
            return f"tolua_isusertable(L, 1, {c_string(cls.name)}, 0, &err)"
        return None

    def _tests(self, fn, receiver=True):
        """fn's argument tests in their order (the one whose failure is reported):
        (cost, test) pairs, the receiver's first unless receiver is False."""
        first, args = self._args(fn)
        tests = []
        if receiver and self._receiver_test(fn):
            tests.append((3, self._receiver_test(fn)))
        tests += [(TEST_COST[a.type.kind], a.test()) for a in args]
        tests.append((0, f"isNoObjArg(L, {first + len(args)}, &err)"))
        return tests

    def binding(self, fn, cname, local=False, tested=False):
        """C++ of one function binding. local: for 'new', the collected variant.
        tested: its arguments have passed their tests (an overload's body, called by
        the dispatcher of its name)."""
        where = fn.where
        cls = fn.owner
        _, args = self._args(fn)
        out = [f"int {cname}(lua_State* L) {{"]
        if not tested:
            tests = [test for _, test in self._tests(fn)]
            out.append("  tolua_Error err;")
            out.append("  if (!" + " ||\n      !".join(tests) + ")")
            out.append(f"    return raiseArgumentError(L, {c_string(fn.name)}, &err);")

        values = {}
        if fn.kind in ("method", "delete"):
            const = "const " if fn.const else ""
            out.append(f"  {const}{cls.name}* self = static_cast<{const}{cls.name}*>(argSelf(L));")
            selfname = fn.flags.get("selfname", fn.name)
            out.append(f"  if (!self) return raiseInvalidSelf(L, {c_string(selfname)});")
            values["self"] = "self"
        # Script functions are stored only once the receiver and the guard are
        # known to be good, so a failed call leaves no handler id behind.
        guard = fn.flags.get("guard")
        for n, a in enumerate(args, 1):
            values[str(n)] = a.passed()
        values["args"] = ", ".join(a.passed() for a in args)
        uses = [fn.native or "$args", guard or ""]

        def fetch(n, a):
            unused = not any("$args" in text or re.search(rf"\${n}(?!\d)", text) for text in uses)
            return "  " + ("[[maybe_unused]] " if unused else "") + a.fetch()

        out += [fetch(n, a) for n, a in enumerate(args, 1) if a.type.kind != "function"]
        if guard:
            condition = substitute(guard, values, where)
            selfname = fn.flags.get("selfname", fn.name)
            out.append(f"  if (!({condition})) return raisePreconditionError(L, {c_string(selfname)});")
        out += [fetch(n, a) for n, a in enumerate(args, 1) if a.type.kind == "function"]

        if fn.kind == "new":
            expr = substitute(fn.native or f"new {cls.name}($args)", values, where)
            if self.model.classes[cls.name].kind == "record":
                push = "pushOwnedRecord" if local else "pushRecordRef"
            else:
                push = "pushCollectedObject" if local else "pushOwnedObject"
            out.append(f"  {push}(L, {expr}, {c_string(cls.name)});")
            count = 1
        elif fn.kind == "delete":
            out.append("  releaseOwned(L, self);")
            count = 0
        else:
            if fn.native:
                template = fn.native
            elif fn.kind == "method":
                template = f"$self->{fn.name}($args)"
            elif fn.kind == "static":
                template = f"{cls.name}::{fn.name}($args)"
            else:
                template = f"{fn.name}($args)"
            expr = substitute(template, values, where)
            rtype = CType(fn.result, self.model, where)
            if rtype.out or rtype.kind == "function":
                raise TableError(f"{where}: unsupported result '{fn.result}'")
            if rtype.kind in ("object", "plain", "record", "recordptr", "boxed"):
                self.model.check_declared(rtype.base, where)
            own_class = "push" in fn.flags
            if own_class and rtype.kind != "object":
                raise TableError(f"{where}: push=ownclass needs an engine object result")
            given = next((a.index for a in args if own_class and a.type.kind == "object"
                          and a.type.base == rtype.base), None)
            code, count = push_result(rtype, expr, own_class, given)
            out.append("  " + code)
        for a in args:
            if a.type.out:
                out.append("  " + a.push_back())
                count += 1
        out.append(f"  return finishBinding(L, {count});")
        out.append("}")
        return "\n".join(out)

    def dispatcher(self, overloads, cname):
        """C++ of the function registered for a name with several overloads:
        overloads, (fn, body) pairs in registration order. It picks the overload
        the script gets: the last registered whose tests all pass, testing the
        receiver once and each overload's cheapest tests first (an argument
        count, then numbers before records). When none takes the arguments, the
        first overload's tests run in their order for its error."""
        receivers = {self._receiver_test(fn) for fn, _ in overloads}
        common = receivers.pop() if len(receivers) == 1 else None
        out = [f"int {cname}(lua_State* L) {{", "  tolua_Error err;"]
        indent = "  "
        if common:
            out.append(f"  if ({common}) {{")
            indent = "    "
        for fn, body in reversed(overloads):
            tests = sorted(self._tests(fn, receiver=not common), key=lambda t: t[0])
            joined = f" &&\n{indent}    ".join(test for _, test in tests)
            out.append(f"{indent}if ({joined})")
            out.append(f"{indent}  return {body}(L);")
        if common:
            out.append("  }")
        fn = overloads[0][0]
        first = " &&\n                    ".join(test for _, test in self._tests(fn))
        out.append(f"  static_cast<void>({first});")
        out.append(f"  return raiseArgumentError(L, {c_string(fn.name)}, &err);")
        out.append("}")
        return "\n".join(out)

    def field_prologue(self, field, cname):
        """Opening lines of a field accessor: the receiver and its check."""
        cls = field.owner
        return [f"int {cname}(lua_State* L) {{",
                f"  {cls.name}* self = static_cast<{cls.name}*>(tolua_tousertype(L, 1, nullptr));",
                f"  if (!self) return raiseInvalidSelfVariable(L, {c_string(field.name)});"]

    def field_getter(self, field, cname):
        where = field.where
        ftype = CType(field.ctype, self.model, where)
        member = substitute(field.member or f"$self->{field.name}", {"self": "self"}, where)
        out = self.field_prologue(field, cname)
        if ftype.kind == "number" and not ftype.out:
            out.append(f"  tolua_pushnumber(L, static_cast<lua_Number>({member}));")
        elif ftype.kind == "bool" and not ftype.out:
            out.append(f"  tolua_pushboolean(L, {member});")
        elif ftype.kind == "record" and not ftype.ref:
            self.model.check_declared(ftype.base, where)
            out.append(f"  pushRecordView(L, &{member}, {c_string(ftype.base)}, 1);")
        elif ftype.kind == "stdstring" and not ftype.ref:
            out.append(f"  pushStdString(L, {member});")
        elif ftype.kind == "plain" and field.readonly and field.member:
            self.model.check_declared(ftype.base, where)
            out.append("  " + self._view(field, member, ftype))
        else:
            raise TableError(f"{where}: unsupported field type '{field.ctype}'")
        out += ["  return 1;", "}"]
        return "\n".join(out)

    def cast_getter(self, cast, cname):
        """The receiver pushed as one of its bases: an engine object as a cast
        answers it (its value, or a view of it as a class beside its value's)."""
        where = cast.where
        ctype = CType(cast.ctype, self.model, where)
        if ctype.kind not in ("object", "plain") or ctype.const:
            raise TableError(f"{where}: a cast needs a pointer to a class, not '{cast.ctype}'")
        self.model.check_declared(ctype.base, where)
        if ctype.kind == "plain":
            code = self._view(cast, f"static_cast<{ctype.cpp}>(self)", ctype)
        elif self.model.is_object(cast.owner.name):
            code = f"pushObjectCast(L, self, static_cast<{ctype.cpp}>(self), {c_string(ctype.script_name)});"
        else:
            code, _ = push_result(ctype, f"static_cast<{ctype.cpp}>(self)")
        out = self.field_prologue(cast, cname)
        out += ["  " + code, "  return 1;", "}"]
        return "\n".join(out)

    def _view(self, member, expr, ctype):
        """The push of the receiver seen as a type that is not an engine class: a
        view of an engine object is emptied at the object's death and casts back
        to it."""
        if self.model.is_object(member.owner.name):
            return f"pushObjectView(L, self, 1, {expr}, {c_string(ctype.script_name)});"
        return f"pushPlain(L, {expr}, {c_string(ctype.script_name)});"

    def field_setter(self, field, cname):
        where = field.where
        ftype = CType(field.ctype, self.model, where)
        member = substitute(field.member or f"$self->{field.name}", {"self": "self"}, where)
        out = self.field_prologue(field, cname) + ["  tolua_Error err;"]
        if ftype.kind == "number":
            out.append("  if (!tolua_isnumber(L, 2, 0, &err)) return raiseAssignmentError(L, &err);")
            fetch = NUMBER_FETCH[ftype.category]
            out.append(f"  {member} = static_cast<{ftype.base}>({fetch}(L, 2, 0));")
        elif ftype.kind == "bool":
            out.append("  if (!tolua_isboolean(L, 2, 0, &err)) return raiseAssignmentError(L, &err);")
            out.append(f"  {member} = argBool(L, 2, false);")
        elif ftype.kind == "record":
            out.append(f"  if (!isRecordArg(L, 2, {c_string(ftype.base)}, 0, &err)) return raiseAssignmentError(L, &err);")
            out.append(f"  {member} = *static_cast<const {ftype.base}*>(tolua_tousertype(L, 2, nullptr));")
        elif ftype.kind == "stdstring":
            out.append("  if (!tolua_isstring(L, 2, 0, &err)) return raiseAssignmentError(L, &err);")
            out.append(f"  {member} = argStdString(L, 2, \"\");")
        out += ["  return 0;", "}"]
        return "\n".join(out)

    def array_accessor(self, array, cname, setter):
        cls, where = array.owner, array.where
        etype = CType(array.ctype, self.model, where)
        if etype.kind != "number" or etype.out:
            raise TableError(f"{where}: arrays hold numbers only")
        member = substitute(array.member or f"$self->{array.name}", {"self": "self"}, where)
        out = [f"int {cname}(lua_State* L) {{",
               f"  {cls.name}* self = static_cast<{cls.name}*>(arraySelf(L));",
               f"  if (!self) return raiseInvalidSelfVariable(L, {c_string(array.name)});",
               "  tolua_Error err;",
               "  if (!tolua_isnumber(L, 2, 0, &err)) return raiseIndexTypeError(L, &err);",
               "  const int32_t index = argInt(L, 2, 0);",
               f"  if (index < 0 || index >= {array.size}) return raiseIndexRangeError(L);"]
        if setter:
            fetch = NUMBER_FETCH[etype.category]
            out.append(f"  {member}[index] = static_cast<{etype.base}>({fetch}(L, 3, 0));")
            out += ["  return 0;", "}"]
        else:
            out.append(f"  tolua_pushnumber(L, static_cast<lua_Number>({member}[index]));")
            out += ["  return 1;", "}"]
        return "\n".join(out)

    def collector(self, cls, cname):
        ptr = f"static_cast<{cls.name}*>(tolua_tousertype(L, 1, nullptr))"
        if cls.collector == "release":
            body = f"  releaseCollected(L, {ptr});"
        else:
            body = f"  delete {ptr};"
        return "\n".join([f"int {cname}(lua_State* L) {{", body, "  return 0;", "}"])
