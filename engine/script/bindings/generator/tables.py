"""Reader of the module file and the binding tables.

The module file names the module's types and class tree:

    types                                  every declared type name, in declaration order
      NAME                                 (each also gets its "const" twin)
    classes                                every class with a class table, in registration order
      NAME [: BASE] [record] [collector=delete|release] [object]
    opaque                                 declared types without class table
      NAME [: BASE]                        (a BASE class shares its value cache)

A record is a value record: collected (deleted) when the script owns it,
copied when passed or returned by value. A collected class needs a block
in some table (for its header). 'object' marks an engine object (pushed by
reference id) registered without script base. 'new' of a reference-counted
class makes the object with one reference, the script's, and pushes it by its
reference id;
'new_local' (and '.call') marks that value for the collector, so the class
needs collector=release. 'delete' gives the script's reference back once.
A read-only field of a pointer type that is not an engine object (such as
'__CCTextureProtocol__') pushes the receiver seen as that type.

A binding table adds members; one table per binding area, one line per row
('#' starts a comment). Blocks start with a heading at the left margin;
their rows follow, indented. Row order is registration order.

    include "engine/core/CCObject.h"      header the generated code includes
    class NAME                             members of a class of the module
    globals after CLASS                    module-level rows registered after CLASS

Rows of a class block:

    method RESULT NAME(PARAMS) [const] [=> NATIVE] [[FLAGS]]
    static RESULT NAME(PARAMS) [=> NATIVE] [[FLAGS]]
    new(PARAMS) [=> NATIVE]                registers new, new_local and .call
    delete                                 releases the script's reference (collected classes)
    field TYPE NAME [readonly] [=> MEMBER]
    cast TYPE NAME                         read-only variable: the receiver seen as the pointer TYPE
    array TYPE NAME[SIZE] [=> MEMBER]

Rows of a globals block:

    function RESULT NAME(PARAMS) [=> NATIVE] [[FLAGS]]
    constant NAME VALUE

PARAMS is a C parameter list ("float x, bool flag = true"); a non-const
reference or pointer to a number or text is read from the script and passed
back as an extra result; LUA_FUNCTION declares a script-function argument;
LUA_NUMBERS a number or a table of numbers, passed as its stack index to a
NATIVE expression that reads it (the binding's state is L).
NATIVE is a C++ expression: $self is the receiver, $1.. the arguments,
$args all arguments; the default calls the native of the same name.
FLAGS: selfname=NAME names the function in the receiver error text;
notnil=N[,M] refuses nil for the pointer or text arguments N, M (counted
from 1) as a value record argument does; nostring=N[,M] refuses script
strings for the number arguments N, M, so that a string reaches the overload
registered before (a text key stays a text even when it looks like a number);
bits=N[,M] passes the unsigned number arguments N, M as a number's 32 bits
(the number truncated toward zero, from -2^31 to 2^32 - 1, as LuaJIT's bit
library and the engine's flag constants give them; NaN, an infinity or a
number outside that range raises an argument error);
push=ownclass pushes an engine object result as its own class (the bound
class of its C++ class) rather than the declared one, for a result the
script may never have seen; a result that is the call's first argument of
its class, held by the script as its own class, is that argument's value,
pushed again without a lookup;
guard=EXPR, the last flag, is a C++ condition over $self and $1.. (the rest
of the brackets, spaces allowed) that must hold before the native runs: when
it does not, the call raises the precondition error and stores no script
function.
"""

import re


class TableError(Exception):
    pass


class Param:
    def __init__(self, ctype, name, default):
        self.ctype = ctype
        self.name = name
        self.default = default


class Function:
    """One bound function: method, static (class function) or module function."""

    def __init__(self, kind, result, name, params, const, native, flags, where):
        self.kind = kind  # 'method', 'static', 'function', 'new', 'delete'
        self.result = result
        self.name = name
        self.params = params
        self.const = const
        self.native = native
        self.flags = flags
        self.where = where
        self.owner = None  # Class, or None for module functions


class Field:
    def __init__(self, ctype, name, readonly, member, where):
        self.ctype = ctype
        self.name = name
        self.readonly = readonly
        self.member = member
        self.where = where
        self.owner = None


class Cast:
    def __init__(self, ctype, name, where):
        self.ctype = ctype
        self.name = name
        self.where = where
        self.owner = None


class Array:
    def __init__(self, ctype, name, size, member, where):
        self.ctype = ctype
        self.name = name
        self.size = size
        self.member = member
        self.where = where
        self.owner = None


class Constant:
    def __init__(self, name, value, where):
        self.name = name
        self.value = value
        self.where = where


class Class:
    def __init__(self, name, base, kind, collector, where):
        self.name = name
        self.base = base
        self.kind = kind  # 'class', 'record', 'opaque'
        self.collector = collector  # None, 'delete', 'release'
        self.where = where
        self.engine_object = False  # an engine object without script base
        self.known = False  # registered by another module


class Globals:
    def __init__(self, after, where):
        self.after = after
        self.members = []
        self.where = where
        self.table = None


class Block:
    """The members a table gives one class of the module."""

    def __init__(self, name, where):
        self.name = name
        self.members = []
        self.where = where
        self.table = None


class Table:
    def __init__(self, path):
        self.path = path
        self.area = re.sub(r"\W", "_", path.rsplit("/", 1)[-1].rsplit(".", 1)[0])
        self.includes = []
        self.blocks = []
        self.globals = []


IDENT = r"[A-Za-z_][A-Za-z0-9_]*"


def split_params(text, where):
    text = text.strip()
    if not text or text == "void":
        return []
    params = []
    for part in text.split(","):
        part = part.strip()
        default = None
        if "=" in part:
            part, default = (p.strip() for p in part.split("=", 1))
            if not default:
                raise TableError(f"{where}: empty default")
        m = re.match(r"^(.*?)(" + IDENT + r")$", part)
        if not m or not m.group(1).strip():
            raise TableError(f"{where}: parameter needs a type and a name: '{part}'")
        params.append(Param(m.group(1).strip(), m.group(2), default))
    seen_default = False
    for p in params:
        if p.default is not None:
            seen_default = True
        elif seen_default:
            raise TableError(f"{where}: only trailing parameters may have defaults")
    return params


def parse_flags(text, where):
    flags = {}
    m = re.search(r"(?:^|\s)guard=", text)
    if m:
        flags["guard"] = text[m.end():].strip()
        text = text[:m.start()]
        if not flags["guard"]:
            raise TableError(f"{where}: guard needs a condition")
    for item in text.split():
        if "=" not in item:
            raise TableError(f"{where}: flag '{item}' needs a value")
        key, value = item.split("=", 1)
        if key not in ("selfname", "notnil", "nostring", "bits", "push"):
            raise TableError(f"{where}: unknown flag '{key}'")
        if key == "push" and value != "ownclass":
            raise TableError(f"{where}: push={value}: the only push is 'ownclass'")
        if key in ("notnil", "nostring", "bits"):
            value = {int(n) for n in value.split(",")}
        flags[key] = value
    return flags


FUNC_RE = re.compile(
    r"^(method|static|function)\s+(.+?)\s*\b(" + IDENT + r")\s*\((.*?)\)\s*(const)?"
    r"\s*(?:=>\s*(.*?))?\s*(?:\[(.*)\])?$"
)
DELETE_RE = re.compile(r"^delete$")
NEW_RE = re.compile(r"^new\s*\((.*?)\)\s*(?:=>\s*(.*?))?$")
FIELD_RE = re.compile(r"^field\s+(.+?)\s+(" + IDENT + r")\s*(readonly)?\s*(?:=>\s*(.*))?$")
CAST_RE = re.compile(r"^cast\s+(.+?)\s+(" + IDENT + r")$")
ARRAY_RE = re.compile(r"^array\s+(.+?)\s+(" + IDENT + r")\s*\[(\d+)\]\s*(?:=>\s*(.*))?$")
CONST_RE = re.compile(r"^constant\s+(" + IDENT + r")\s+(-?\d+)$")
BLOCK_RE = re.compile(r"^class\s+(" + IDENT + r")$")
MODULE_CLASS_RE = re.compile(
    r"^(\S+)(?:\s+:\s+(" + IDENT + r"))?\s*(record)?\s*(?:collector=(delete|release))?\s*(object)?$"
)
GLOBALS_RE = re.compile(r"^globals\s+after\s+(" + IDENT + r")$")
INCLUDE_RE = re.compile(r'^include\s+("[^"]+"|<[^>]+>)$')


def parse_table(path):
    table = Table(path)
    block = None
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        indented = line[0] in " \t"
        line = line.strip()
        if not indented:
            m = INCLUDE_RE.match(line)
            if m:
                table.includes.append(m.group(1))
                block = None
                continue
            m = BLOCK_RE.match(line)
            if m:
                block = Block(m.group(1), where)
                block.table = table
                table.blocks.append(block)
                continue
            m = GLOBALS_RE.match(line)
            if m:
                block = Globals(m.group(1), where)
                block.table = table
                table.globals.append(block)
                continue
            raise TableError(f"{where}: unknown heading '{line}'")
        if block is None:
            raise TableError(f"{where}: row outside a class or globals block")
        block.members.append(parse_row(line, block, where))
    return table


def parse_row(line, block, where):
    in_class = isinstance(block, Block)
    m = FUNC_RE.match(line)
    if m:
        kind, result, name, params, const, native, flags = m.groups()
        if in_class == (kind == "function"):
            raise TableError(f"{where}: '{kind}' does not belong in this block")
        if const and kind != "method":
            raise TableError(f"{where}: only methods can be const")
        fn = Function(kind, result.strip(), name, split_params(params, where), bool(const),
                      native, parse_flags(flags or "", where), where)
        fn.owner = block if in_class else None
        return fn
    if in_class:
        m = NEW_RE.match(line)
        if m:
            fn = Function("new", block.name, "new", split_params(m.group(1), where), False,
                          m.group(2), {}, where)
            fn.owner = block
            return fn
        if DELETE_RE.match(line):
            fn = Function("delete", "void", "delete", [], False, None, {}, where)
            fn.owner = block
            return fn
        m = FIELD_RE.match(line)
        if m:
            field = Field(m.group(1), m.group(2), bool(m.group(3)), m.group(4), where)
            field.owner = block
            return field
        m = CAST_RE.match(line)
        if m:
            cast = Cast(m.group(1), m.group(2), where)
            cast.owner = block
            return cast
        m = ARRAY_RE.match(line)
        if m:
            array = Array(m.group(1), m.group(2), int(m.group(3)), m.group(4), where)
            array.owner = block
            return array
    else:
        m = CONST_RE.match(line)
        if m:
            return Constant(m.group(1), int(m.group(2)), where)
    raise TableError(f"{where}: cannot read row '{line}'")


def parse_module(path):
    """Returns (type names, classes in registration order, opaque types)."""
    types, classes, opaque = [], [], []
    section = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{path}:{number}"
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line in ("types", "classes", "opaque"):
                section = line
                continue
            if section is None:
                raise TableError(f"{where}: entry before 'types', 'classes' or 'opaque'")
            if section == "types":
                types.append(line)
                continue
            m = MODULE_CLASS_RE.match(line)
            if not m:
                raise TableError(f"{where}: cannot read '{line}'")
            name, base, record, collector, engine_object = m.groups()
            if engine_object and (base or record):
                raise TableError(f"{where}: 'object' marks a class without base")
            if section == "opaque":
                if record or collector or engine_object:
                    raise TableError(f"{where}: an opaque type has no collector")
                opaque.append(Class(name, base, "opaque", None, where))
                continue
            if record:
                if base or collector:
                    raise TableError(f"{where}: a record has no base and is always collected")
                collector = "delete"
            classes.append(Class(name, base, "record" if record else "class", collector, where))
            classes[-1].engine_object = bool(engine_object)
    return types, classes, opaque


def parse_types(path):
    """The scalar type map: 'category: name, name, ...' per line ('boxed':
    usertypes that box one int)."""
    categories = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                raise TableError(f"{path}:{number}: expected 'category: names'")
            category, names = line.split(":", 1)
            category = category.strip()
            if category not in ("signed", "unsigned", "byte", "float", "double", "bool", "boxed"):
                raise TableError(f"{path}:{number}: unknown category '{category}'")
            for name in names.split(","):
                name = " ".join(name.split())
                if name:
                    categories[name] = category
    return categories
