"""What a declared C++ type means to a binding: how it is tested, fetched and pushed."""

import re

from tables import TableError

NUMBER_CATEGORIES = ("signed", "unsigned", "byte", "float", "double")

# Fetch helper of the support layer for each number category.
NUMBER_FETCH = {
    "signed": "argInt",
    "unsigned": "argUInt",
    "byte": "argByte",
    "float": "argFloat",
    "double": "argDouble",
}


class Model:
    """Everything the generator knows about types: the scalar map and the classes of all tables."""

    def __init__(self, scalars, declared_types):
        self.scalars = scalars
        self.declared = set(declared_types)
        self.classes = {}

    def add_class(self, cls):
        if cls.name in self.classes:
            raise TableError(f"{cls.where}: '{cls.name}' is already declared at {self.classes[cls.name].where}")
        self.classes[cls.name] = cls

    def is_object(self, name):
        """True for CCObject and every class whose base chain reaches it."""
        seen = set()
        while name and name not in seen:
            if name == "CCObject":
                return True
            seen.add(name)
            cls = self.classes.get(name)
            if cls and cls.engine_object:
                return True
            name = cls.base if cls else None
        return False

    def check_declared(self, name, where):
        cls = self.classes.get(name)
        if cls is not None and cls.known:
            return
        if name not in self.declared:
            raise TableError(f"{where}: type '{name}' is not listed under 'types' in the order file")


class CType:
    """A parsed declaration such as 'const CCPoint&', 'float*' or 'unsigned int'.

    kind is one of: void, voidptr, cstring, stdstring, function, numbers, number,
    bool, boxed (an int in a usertype of its own), record, recordptr, object,
    plain; out is True for a non-const reference or
    pointer to a number, boolean or std::string (read, passed, pushed back).
    """

    def __init__(self, text, model, where):
        self.text = " ".join(text.split())
        t = self.text
        self.ptr = 0
        self.ref = False
        while t.endswith("*") or t.endswith("&"):
            if t.endswith("&"):
                if self.ref or self.ptr:
                    raise TableError(f"{where}: unsupported type '{self.text}'")
                self.ref = True
            else:
                self.ptr += 1
            t = t[:-1].rstrip()
        self.const = t.startswith("const ")
        if self.const:
            t = t[len("const "):].strip()
        self.base = t
        self.out = False
        self.category = None
        self.kind = self._classify(model, where)

    def _classify(self, model, where):
        base, ptr, ref, const = self.base, self.ptr, self.ref, self.const
        if base == "void":
            if ptr == 0 and not ref:
                return "void"
            if ptr == 1 and not ref:
                return "voidptr"
        elif base == "LUA_FUNCTION" and ptr == 0 and not ref:
            return "function"
        elif base == "LUA_NUMBERS" and ptr == 0 and not ref:
            return "numbers"
        elif base == "char" and ptr == 1 and not ref:
            return "cstring"
        elif base == "std::string" and ptr == 0:
            if ref and not const:
                self.out = True
            return "stdstring"
        elif model.scalars.get(base) == "boxed":
            if ptr or ref:
                raise TableError(f"{where}: unsupported type '{self.text}'")
            return "boxed"
        elif base in model.scalars:
            self.category = model.scalars[base]
            if (ref or ptr == 1) and not const:
                self.out = True
            elif ptr or ref:
                raise TableError(f"{where}: unsupported type '{self.text}'")
            return "bool" if self.category == "bool" else "number"
        elif base in model.classes:
            cls = model.classes[base]
            if cls.kind == "record":
                return "recordptr" if ptr == 1 else "record" if ptr == 0 else None
            if ptr == 1 and not ref:
                return "object" if model.is_object(base) else "plain"
        raise TableError(f"{where}: unknown or unsupported type '{self.text}'")

    @property
    def script_name(self):
        """The type name a test or push uses: 'T' or 'const T'."""
        return ("const " + self.base) if self.const else self.base

    @property
    def cpp(self):
        """The C++ type a local of this declaration has (without reference)."""
        return ("const " if self.const else "") + self.base + ("*" * self.ptr)


def substitute(template, values, where):
    """Replaces $self, $args and $1.. in a native expression."""

    def repl(m):
        key = m.group(1)
        if key in values:
            return values[key]
        raise TableError(f"{where}: '${key}' has no value here")

    return re.sub(r"\$(self|args|\d+)", repl, template)
