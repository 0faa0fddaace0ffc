#!/usr/bin/env python3
"""Writes a table program of calls for the target (16-bit int, 32-bit
long, float and double of four bytes, plain char unsigned) and, with
-DHOST, for the host (built with -funsigned-char -fwrapv).

A program holds FUNCS functions of 0 to 6 parameters, each parameter one
of char, unsigned char, int, unsigned, long, float, a pointer, a small
and a large struct and a union, all by value, in an order drawn from the
seed so that over the seeds every pair of neighbouring types comes up;
each function's result is one of those types or void. A callee prints
its parameters in its own order, may change some of them, take their
addresses and pass them on (to a reader through the pointer and to a
printer by value), may be static, may have register parameters, may be
defined in the old style (called without a prototype), and may call
itself with a count. The callers call them directly, through a function
pointer and through an array of function pointers, with arguments that
are constants, locals, globals, expressions and calls (a call whose
arguments hold a further call), and use the result as a value, as an
argument of a further call, in an expression, or drop it. Every value
seen is printed in hex, so the host's output is the target's.

Only one argument of a call may hold a call that prints, so that the
order in which a compiler evaluates arguments does not show.

call_tables.py SEED [FUNCS [CALLS]]   the program for SEED (FUNCS
                                      functions, default 8; CALLS calls,
                                      default 14)
With OLD=0 in the environment no old-style definitions are written, with
RECURSION=0 no function calls itself (for -d, where the autos are
static).
"""
import os, random, sys
sys.dont_write_bytecode = True

SCALARS = ["c", "uc", "i", "ui", "l", "f", "p"]
TYPES = SCALARS + ["ss", "ls", "un"]
CTYPE = {"c": "char", "uc": "u8", "i": "INT", "ui": "UINT", "l": "LONG", "f": "float",
         "p": "INT *", "ss": "struct ss", "ls": "struct ls", "un": "union un"}
# How each type is printed and folded into an INT.
SHOW = {"c": "ph8(%s)", "uc": "ph8(%s)", "i": "ph16(%s)", "ui": "ph16(%s)", "l": "ph32(%s)",
        "f": "phf(%s)", "p": "php(%s)", "ss": "phss(%s)", "ls": "phls(%s)", "un": "ph32((%s).l)"}
DIGEST = {"c": "(INT)(%s)", "uc": "(INT)(%s)", "i": "(%s)", "ui": "(INT)(%s)",
          "l": "dl(%s)", "f": "f2i(%s)", "p": "(*(%s))", "ss": "dss(%s)", "ls": "dls(%s)",
          "un": "((%s).i)"}

PRELUDE = r"""#ifdef HOST
#include <stdio.h>
#define INT short
#define UINT unsigned short
#define LONG int
#define ULONG unsigned int
#else
int putchar(int c);
#define INT int
#define UINT unsigned int
#define LONG long
#define ULONG unsigned long
#endif
typedef unsigned char u8;
struct ss { char a; INT b; };
struct ls { LONG a; u8 b; INT c[3]; float f; char d; };
union un { LONG l; INT i; u8 c; };
INT garr[16] = {3, -5, 0x1234, 7, -32768, 32767, 100, -1, 9, 0x7F00, 11, 12, 13, 14, 15, 16};
void ph8(u8 v) { putchar("0123456789ABCDEF"[v >> 4]); putchar("0123456789ABCDEF"[v & 15]); putchar(' '); }
void ph16(UINT v) { ph8((u8)(v >> 8)); ph8((u8)v); }
void ph32(ULONG v) { ph16((UINT)(v >> 16)); ph16((UINT)v); }
void phf(float f) { union { float f; ULONG u; } x; x.f = f; if (x.u == 0x80000000u) x.u = 0; ph32(x.u); }
void php(INT *p) { putchar('@'); ph16((UINT)(INT)(p - garr)); ph16((UINT)*p); }
void phss(struct ss s) { putchar('{'); ph8((u8)s.a); ph16((UINT)s.b); putchar('}'); }
void phls(struct ls s) { putchar('{'); ph32((ULONG)s.a); ph8(s.b); ph16((UINT)s.c[0]); ph16((UINT)s.c[1]); ph16((UINT)s.c[2]); phf(s.f); ph8((u8)s.d); putchar('}'); }
INT f2i(float f) { return f > 30000.0f || f < -30000.0f ? 7 : (INT)f; }
INT dl(LONG l) { return (INT)l + (INT)((ULONG)l >> 16); }
INT dss(struct ss s) { return s.a + s.b; }
INT dls(struct ls s) { return (INT)s.a + s.b + s.c[1] - s.c[2] + f2i(s.f) + s.d; }
"""

VALUES = {
    "c": ["0", "1", "0x7F", "0x80", "0xFF", "0x5A", "'A'"],
    "uc": ["0", "1", "0x7F", "0x80", "0xFF", "0xA5", "200"],
    "i": ["0", "1", "-1", "32767", "(-32767 - 1)", "0x1234", "-300", "256"],
    "ui": ["0", "1", "0xFFFFu", "0x8000u", "0x7FFFu", "1234u", "0x00FFu"],
    "l": ["0", "-1", "(LONG)0x7FFFFFFFUL", "(LONG)0x80000000UL", "(LONG)0x12345678UL", "(LONG)70000UL",
          "(LONG)0xFFFF0001UL", "(LONG)0x8000UL"],
    "f": ["0.0f", "1.5f", "-2.25f", "100.5f", "-0.5f", "3.0f", "65536.0f", "-1000.75f"],
}


def literal(r, t):
    """A constant expression of type t (scalars) or an initializer."""
    if t in VALUES:
        return r.choice(VALUES[t])
    if t == "p":
        return "&garr[%d]" % r.randrange(0, 8)
    if t == "ss":
        return "{%s, %s}" % (r.choice(VALUES["c"]), r.choice(VALUES["i"]))
    if t == "ls":
        return "{%s, %s, {%s, %s, %s}, %s, %s}" % (
            r.choice(VALUES["l"]), r.choice(VALUES["uc"]), r.choice(VALUES["i"]), r.choice(VALUES["i"]),
            r.choice(VALUES["i"]), r.choice(VALUES["f"]), r.choice(VALUES["c"]))
    if t == "un":
        return "{%s}" % r.choice(VALUES["l"])
    raise ValueError(t)


def declare(t, name):
    return ("INT *%s" % name) if t == "p" else "%s %s" % (CTYPE[t], name)


class Func:
    pass


class Program:
    def __init__(self, seed, funcs, calls, old, recursion):
        self.r = random.Random(seed)
        self.seed = seed
        self.nfuncs = funcs
        self.ncalls = calls
        self.old = old
        self.recursion = recursion
        self.globals = []
        self.body = []
        self.funcs = []
        self.nglob = 0

    def params(self):
        """A parameter list: the neighbouring pairs come from a walk that
        mostly steps to a type not yet next to the one before."""
        r = self.r
        n = r.choice([0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6])
        types = []
        for k in range(n):
            types.append(r.choice(TYPES))
        return types

    def make_funcs(self):
        r = self.r
        for k in range(self.nfuncs):
            f = Func()
            f.name = "f%d" % k
            f.types = self.params()
            f.result = r.choice(TYPES + ["v", "v"])
            f.static = r.random() < 0.3
            f.recursive = r.random() < 0.25 and self.recursion
            # Old-style definitions only where no parameter is promoted
            # differently from its type: those are called without a
            # prototype, so the caller's types are the promoted ones.
            f.old = (self.old and not f.recursive and r.random() < 0.2 and
                     all(t in ("i", "ui", "l", "p", "ss", "ls", "un") for t in f.types))
            if f.recursive:
                f.types = ["uc"] + f.types[:5]
            f.register = [t in SCALARS and r.random() < 0.3 for t in f.types]
            f.changed = [r.random() < 0.35 for t in f.types]
            f.addressed = [not reg and r.random() < 0.3 for reg in f.register]
            if f.recursive:
                f.register[0] = False
                f.addressed[0] = False
                f.changed[0] = False
            self.funcs.append(f)

    def proto(self, f, names=True):
        if not f.types:
            ps = "void"
        else:
            ps = ", ".join((declare(t, "a%d" % i) if names else declare(t, "")).strip() for i, t in enumerate(f.types))
        return "%s%s %s(%s)" % ("static " if f.static else "", "void" if f.result == "v" else CTYPE[f.result], f.name, ps)

    def fptype(self, f, name):
        ps = ", ".join(declare(t, "").strip() for t in f.types) or "void"
        return "%s (*%s)(%s)" % ("void" if f.result == "v" else CTYPE[f.result], name, ps)

    def change(self, t, v):
        r = self.r
        return {
            "c": "%s += 3;" % v, "uc": "%s -= 0x81;" % v, "i": "%s ^= 0x5555;" % v,
            "ui": "%s += 0x8001u;" % v, "l": "%s -= (LONG)0x10001UL;" % v, "f": "%s *= -1.5f;" % v,
            "p": "%s += 2; *%s += 1;" % (v, v), "ss": "%s.b -= 7; %s.a++;" % (v, v),
            "ls": "%s.c[%d] += 0x101; %s.f += 2.0f;" % (v, r.randrange(3), v), "un": "%s.i ^= 0x0F0F;" % v,
        }[t]

    def define(self, f):
        r = self.r
        out = []
        names = ["a%d" % i for i in range(len(f.types))]
        ret = "void" if f.result == "v" else CTYPE[f.result]
        if f.old:
            head = "%s%s %s(%s)" % ("static " if f.static else "", ret, f.name, ", ".join(names))
            decls = "".join("%s%s;\n" % ("register " if f.register[i] else "", declare(t, names[i]))
                            for i, t in enumerate(f.types))
            out.append(head + "\n" + decls + "{")
        else:
            ps = ", ".join("%s%s" % ("register " if f.register[i] else "", declare(t, names[i]))
                           for i, t in enumerate(f.types)) or "void"
            out.append("%s%s %s(%s)\n{" % ("static " if f.static else "", ret, f.name, ps))
        if f.result != "v":
            out.append("  %s;" % declare(f.result, "r"))
        out.append("  INT d = %d;" % r.randrange(1, 100))
        out.append("  putchar('%s');" % f.name[1:])
        order = list(range(len(f.types)))
        r.shuffle(order)
        for i in order:
            out.append("  %s;" % (SHOW[f.types[i]] % names[i]))
        for i in order:
            if f.changed[i]:
                out.append("  %s" % self.change(f.types[i], names[i]))
            if f.addressed[i]:
                out.append("  see_%s(&%s);" % (f.types[i], names[i]))
            elif f.changed[i]:
                out.append("  %s;" % (SHOW[f.types[i]] % names[i]))
            out.append("  d %s %s;" % (r.choice(["+=", "-=", "^="]), DIGEST[f.types[i]] % names[i]))
        if f.recursive:
            args = ["(u8)(a0 - 1)"] + names[1:]
            call = "%s(%s)" % (f.name, ", ".join(args))
            out.append("  if (a0 > 0) {")
            if f.result == "v":
                out.append("    %s;" % call)
            else:
                out.append("    r = %s;" % call)
                out.append("    d += %s;" % (DIGEST[f.result] % "r"))
            out.append("  }")
        out.append("  ph16((UINT)d);")
        if f.result != "v":
            out.append("  %s" % self.result_from(f.result, "d"))
            out.append("  return r;")
        out.append("}")
        self.body.append("\n".join(out))

    def result_from(self, t, d):
        return {
            "c": "r = (char)%s;", "uc": "r = (u8)(%s * 3);", "i": "r = %s;", "ui": "r = (UINT)%s + 0x8000u;",
            "l": "r = (LONG)%s * 65537L;", "f": "r = (float)%s * 0.25f;", "p": "r = &garr[%s & 7];",
            "ss": "r.a = (char)%s; r.b = %s;", "ls": "r.a = -(LONG)%s; r.b = (u8)%s; r.c[0] = 1; r.c[1] = %s; r.c[2] = -%s; r.f = (float)%s; r.d = 'z';",
            "un": "r.l = (LONG)%s << 3;",
        }[t].replace("%s", d)

    def arg(self, t, depth, pre, allow_call):
        """An argument of type t; declarations it needs go to pre. Gives
        the text and whether it holds a call that prints."""
        r = self.r
        kinds = ["const", "local", "global", "expr"]
        if allow_call and depth < 2:
            kinds += ["call", "call"]
        if t in ("ss", "ls", "un"):
            kinds = [k for k in kinds if k != "const"]
        kind = r.choice(kinds)
        if kind == "call":
            cands = [g for g in self.funcs if g.result == t and not g.recursive]
            if cands:
                g = r.choice(cands)
                text, _ = self.call_text(g, depth + 1, pre)
                return text, True
            kind = "expr"
        if kind == "const":
            return literal(r, t), False
        if kind == "local" or (kind == "expr" and t in ("ss", "ls", "un")):
            name = "v%d" % len(pre)
            pre.append("  %s = %s;" % (declare(t, name), literal(r, t)))
            if kind == "expr":
                return "pass_%s(%s)" % (t, name), False
            return name, False
        if kind == "global":
            name = "g%d" % self.nglob
            self.nglob += 1
            self.globals.append("%s%s = %s;" % ("static " if r.random() < 0.3 else "", declare(t, name), literal(r, t)))
            return name, False
        # An expression.
        name = "v%d" % len(pre)
        pre.append("  %s = %s;" % (declare(t, name), literal(r, t)))
        form = r.randrange(3)
        if t == "p":
            return ["%s + 1" % name, "pass_p(%s)" % name, "&%s[1]" % name][form], False
        if t == "f":
            return ["%s + 0.5f" % name, "pass_f(%s)" % name, "-%s" % name][form], False
        cast = CTYPE[t]
        return ["(%s)(%s + 1)" % (cast, name), "pass_%s(pass_%s(%s))" % (t, t, name), "(%s)(%s ^ 0x41)" % (cast, name)][form], False

    def call_text(self, f, depth, pre):
        r = self.r
        args = []
        printing = False
        for i, t in enumerate(f.types):
            if f.recursive and i == 0:
                args.append(str(r.randrange(0, 3)))
                continue
            text, p = self.arg(t, depth, pre, not printing)
            printing = printing or p
            # Without a prototype the argument is not converted: it is
            # written in the parameter's own type.
            if f.old and t in SCALARS:
                text = "(%s)(%s)" % (CTYPE[t], text)
            args.append(text)
        return "%s(%s)" % (f.name, ", ".join(args)), printing

    def caller(self, k):
        r = self.r
        f = r.choice(self.funcs)
        pre = []
        call, _ = self.call_text(f, 0, pre)
        how = r.choice(["direct", "direct", "pointer", "array"]) if not f.old else "direct"
        if how == "pointer":
            pre.append("  %s = %s;" % (self.fptype(f, "fp"), f.name))
            call = "fp" + call[len(f.name):]
        elif how == "array":
            self.globals.append("%s = {%s, %s};" % (self.fptype(f, "tab%d[2]" % k), f.name, f.name))
            pre.append("  u8 ix = %d;" % r.randrange(2))
            call = "tab%d[ix]" % k + call[len(f.name):]
        out = ["void t%d(void)\n{" % k]
        if f.result != "v":
            out.append("  %s;" % declare(f.result, "res"))
        out += pre
        out.append("  putchar('t'); ph8(%d);" % k)
        use = "drop" if f.result == "v" else r.choice(["value", "arg", "expr", "drop", "value"])
        if use == "drop":
            out.append("  %s;" % call)
        elif use == "value":
            out.append("  res = %s;" % call)
            out.append("  %s;" % (SHOW[f.result] % "res"))
        elif use == "arg":
            out.append("  %s;" % (SHOW[f.result] % ("pass_%s(%s)" % (f.result, call))))
        else:
            out.append("  ph16((UINT)(%s + 5));" % (DIGEST[f.result] % call))
        out.append("  putchar(10);\n}")
        self.body.append("\n".join(out))

    def write(self):
        self.make_funcs()
        helpers = []
        for t in TYPES:
            c = CTYPE[t]
            helpers.append("%s pass_%s(%s) { return x; }" % (c, t, declare(t, "x")))
            helpers.append("void see_%s(%s *q) { putchar('&'); %s; }" % (t, c, SHOW[t] % "*q"))
        protos = ["%s;" % self.proto(f) for f in self.funcs if not f.old]
        # An old-style function is declared without its parameters.
        protos += ["%s%s %s();" % ("static " if f.static else "", "void" if f.result == "v" else CTYPE[f.result], f.name)
                   for f in self.funcs if f.old]
        for f in self.funcs:
            self.define(f)
        for k in range(self.ncalls):
            self.caller(k)
        main = ["int main(void)\n{"] + ["  t%d();" % k for k in range(self.ncalls)] + ["  return 0;\n}"]
        return "\n".join(["/* call table, seed %d */" % self.seed, PRELUDE] + helpers + protos + self.globals +
                         self.body + ["\n".join(main), ""])


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    seed = int(args[0])
    funcs = int(args[1]) if len(args) > 1 else 8
    calls = int(args[2]) if len(args) > 2 else 14
    sys.stdout.write(Program(seed, funcs, calls, os.environ.get("OLD", "1") != "0",
                              os.environ.get("RECURSION", "1") != "0").write())


if __name__ == "__main__":
    main()
