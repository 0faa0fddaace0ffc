#!/usr/bin/env python3
"""Writes a C program of random expressions over operands of every integer
type and float (parameters, locals, statics, array elements, members of a
static and through a pointer, constants), for the target (16-bit int)
and, with -DHOST, for the host. Every operation names its type the way
the target's C rules give it, and the host form casts both operands and
the result to that type, so that the host's wider int computes the
target's values. Divisors are never 0 or -1, shift counts stay below the
width, floats meet only + - * and the compares and are never converted to
an integer, and every function prints its value in hex (a zero float as
+0.0, which this target's float routines always give).

random_expressions.py SEED COUNT [integers] > program.c
With `integers` no float operand, member, parameter or result is made.
"""
import random
import sys

TYPES = ["i8", "u8", "i16", "u16", "i32", "u32", "f32"]
BITS = {"f32": 32, "i8": 8, "u8": 8, "i16": 16, "u16": 16, "i32": 32, "u32": 32}
PROMOTED = {"f32": "f32", "i8": "i16", "u8": "i16", "i16": "i16", "u16": "u16", "i32": "i32", "u32": "u32"}
VALUES = {
    "i8": [0, 1, -1, 7, 127, -128, -100, 85],
    "u8": [0, 1, 2, 0x7F, 0x80, 0xFF, 0xAA, 13],
    "i16": [0, 1, -1, 255, 256, 32767, -32768, -12345],
    "u16": [0, 1, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x1234],
    "i32": [0, 1, -1, 65535, 65536, 0x7FFFFFFF, -0x7FFFFFFF - 1, -123456789],
    "u32": [0, 1, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345678],
    "f32": [0, 1, -1, 3, 100, -7, 65536, 1000000],
}


def common(a, b):
    a, b = PROMOTED[a], PROMOTED[b]
    for t in ("f32", "u32", "i32", "u16"):
        if t in (a, b):
            return t
    return "i16"


def literal(t, v):
    if t == "f32":
        return "((f32)%d)" % v
    return "((%s)%s)" % (t, hex(v) if v >= 0 else "(-%s)" % hex(-v))


class Generator:
    def __init__(self, rng):
        self.rng = rng

    def leaf(self):
        r = self.rng.random()
        t = self.rng.choice(TYPES)
        if r < 0.2:
            return literal(t, self.rng.choice(VALUES[t])), t
        if r < 0.5:
            return "p_%s" % t, t          # parameter
        if r < 0.7:
            return "g_%s" % t, t          # static
        if r < 0.75:
            return "a_%s[k]" % t, t       # array element
        if r < 0.85:
            return "q->m_%s" % t, t       # member through a pointer
        if r < 0.92:
            return "l_%s" % t, t          # local
        return "s.m_%s" % t, t           # member

    def expr(self, depth):
        if depth == 0 or self.rng.random() < 0.2:
            return self.leaf()
        r = self.rng.random()
        if r < 0.12:
            e, t = self.expr(depth - 1)
            p = PROMOTED[t]
            op = self.rng.choice(["-", "!"] if p == "f32" else ["-", "~", "!"])
            if op == "!":
                return "((i16)!(%s))" % e, "i16"
            return "M1(%s, %s, %s)" % (p, op, e), p
        if r < 0.2:
            e, te = self.expr(depth - 1)
            t = "f32" if te == "f32" else self.rng.choice(TYPES)
            return "((%s)(%s))" % (t, e), t
        if r < 0.27:
            c, _ = self.expr(depth - 1)
            a, ta = self.expr(depth - 1)
            b, tb = self.expr(depth - 1)
            t = common(ta, tb)
            return "((%s)((%s) ? (%s)(%s) : (%s)(%s)))" % (t, c, t, a, t, b), t
        a, ta = self.expr(depth - 1)
        b, tb = self.expr(depth - 1)
        op = self.rng.choice(["+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", "<", ">=", "==", "!=", "&&", "||"])
        if op in ("<<", ">>") and "f32" in (ta, tb):
            op = "-"
        if op in ("<<", ">>"):
            t = PROMOTED[ta]
            return "M2(%s, %s, %s, ((%s) & %d))" % (t, a, op, b, BITS[t] - 1), t
        t = common(ta, tb)
        if t == "f32" and op not in ("+", "-", "*", "<", ">=", "==", "!=", "&&", "||"):
            op = "+"
        if op in ("/", "%"):
            # A divisor of 1 to 16: never 0, never -1.
            return "M2(%s, %s, %s, ((%s) & 15) + 1)" % (t, a, op, b), t
        if op in ("<", ">=", "==", "!="):
            return "((i16)M2(%s, %s, %s, %s))" % (t, a, op, b), "i16"
        if op in ("&&", "||"):
            return "((i16)((%s) %s (%s)))" % (a, op, b), "i16"
        return "M2(%s, %s, %s, %s)" % (t, a, op, b), t


# Expressions once found wrong, in every program: a spill that met a
# register variable pushed aside.
KEPT = [
    ("((i16)M2(i16, ((i16)M2(u32, M2(u32, M2(i32, s.m_i16, |, p_i32), -, M2(u32, g_u16, ^, g_u32)), >=, "
     "s.m_u8)), !=, ((i16)((((i16)!(p_i16))) || (((i16)M2(i16, a_i8[k], !=, (p_i16))))))))", "i16"),
]


def prelude(host_macros, target_macros):
    """The head of a generated program: the sized integer types and the
    host's or the target's form of the given macros, then the hex printers
    every program reports its values with."""
    return ("#ifdef HOST\n#include <stdio.h>\n#include <stdint.h>\n"
            "typedef int8_t i8; typedef uint8_t u8; typedef int16_t i16; typedef uint16_t u16;\n"
            "typedef int32_t i32; typedef uint32_t u32;\n" + host_macros +
            "#else\nint putchar(int c);\n"
            "typedef signed char i8; typedef unsigned char u8; typedef int i16; typedef unsigned u16;\n"
            "typedef long i32; typedef unsigned long u32;\n" + target_macros +
            "#endif\n"
            "void ph8(u8 v) { putchar(\"0123456789ABCDEF\"[v >> 4]); putchar(\"0123456789ABCDEF\"[v & 15]); }\n"
            "void ph16(u16 v) { ph8(v >> 8); ph8(v); }\n"
            "void ph32(u32 v) { ph16(v >> 16); ph16(v); }\n")


PRELUDE = prelude(
    "#define M1(T, o, a) ((T)(o(T)(a)))\n#define M2(T, a, o, b) ((T)((T)(a) o (T)(b)))\n",
    "#define M1(T, o, a) (o(a))\n#define M2(T, a, o, b) ((a) o (b))\n") + (
    "typedef float f32;\n"
    "void phf(f32 f) { union { f32 f; u32 u; } x; x.f = f; if (x.u == 0x80000000u) x.u = 0; ph32(x.u); }\n")


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    if sys.argv[3:] == ["integers"]:
        TYPES.remove("f32")
    rng = random.Random(seed)
    out = [PRELUDE]
    for t in TYPES:
        vals = VALUES[t]
        out.append("%s a_%s[8] = {%s};" % (t, t, ", ".join(literal(t, v) for v in vals)))
        out.append("%s g_%s = %s;" % (t, t, literal(t, vals[3])))
    out.append("struct rec { u8 pad; %s } s = {5, %s};" % (
        " ".join("%s m_%s;" % (t, t) for t in TYPES), ", ".join(literal(t, VALUES[t][6]) for t in TYPES)))
    params = ", ".join("%s p_%s" % (t, t) for t in TYPES)
    gen = Generator(rng)
    exprs = [gen.expr(rng.randint(2, 4)) for _ in range(count)] + KEPT
    for n, (e, t) in enumerate(exprs):
        locals_ = " ".join("%s l_%s = a_%s[(k + 3) & 7];" % (t2, t2, t2) for t2 in TYPES)
        out.append("%s e%d(%s, u8 k) { struct rec *q = &s; %s return %s; }" % (t, n, params, locals_, e))
        print_fn = "phf" if t == "f32" else {8: "ph8", 16: "ph16", 32: "ph32"}[BITS[t]]
        args = ", ".join("a_%s[(i + %d) & 7]" % (t2, j) for j, t2 in enumerate(TYPES))
        out.append("void t%d(void) { u8 i; putchar('e'); ph8(%d); putchar(' '); "
                   "for (i = 0; i < 8; i++) { %s(e%d(%s, (u8)(7 - i))); putchar(' '); } putchar(10); }"
                   % (n, n, print_fn, n, args))
    out.append("int main(void) {")
    for n in range(len(exprs)):
        out.append("  t%d();" % n)
    out.append("  return 0;\n}")
    print("\n".join(out))


if __name__ == "__main__":
    main()
