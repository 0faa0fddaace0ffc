#!/usr/bin/env python3
"""Writes a table program for the target (16-bit int, 32-bit long, float
and double of four bytes, plain char unsigned) and, with -DHOST, for the
host (built with -funsigned-char -fwrapv): for one destination type D,
every source type S and every form that converts S to D or combines
them (plain assignment, each compound operator the types allow, casts
both ways, the six comparisons as values and as conditions, S passed to
a parameter of type D and returned from a function of type D, and the
reverse) and ++/-- before and after (value used and unused), at every
kind of place (register-candidate local, local whose address is taken,
file static, global, array element by constant and by variable index,
member, member through a pointer, through a pointer parameter and a
pointer in a local), with the source a constant, a variable or an
expression. D may also be a bit-field (signed or unsigned, of several
widths at several offsets).

The source and destination values are the edges of their types (0, 1,
-1, the smallest and the largest, values that change when narrowed,
values with the high bit of a byte set); a pair whose result C leaves
undefined (a float out of the range of an integer it goes to, division
by 0, the smallest value divided by -1, a shift count outside the width)
is left out, as this script works out the target's value of every pair.

On the host the operations whose promotions differ (the compound
assignments and the comparisons) are written in the target's types,
(D)((T)x op (T)y) with T the type the target's rules give, so that the
host's wider int computes the target's values; each test prints what it
got in hex.

type_pairs.py DEST PART PARTS [TESTS]   a program: part PART (0..PARTS-1)
                                        of the tests for DEST
type_pairs.py --count DEST [TESTS]     how many parts of TESTS tests
                                        (default 40) DEST has
type_pairs.py --dests                  the destination names
With SOURCES in the environment (as SOURCES="c i l") only those source
types are written.
"""
import math, os, struct, sys
sys.dont_write_bytecode = True

# name: (target type, host type, bits, signed, float)
TYPES = {
    "c": ("char", "char", 8, False, False),
    "sc": ("signed char", "signed char", 8, True, False),
    "uc": ("unsigned char", "unsigned char", 8, False, False),
    "s": ("short", "short", 16, True, False),
    "us": ("unsigned short", "unsigned short", 16, False, False),
    "i": ("int", "short", 16, True, False),
    "ui": ("unsigned int", "unsigned short", 16, False, False),
    "l": ("long", "int", 32, True, False),
    "ul": ("unsigned long", "unsigned int", 32, False, False),
    "f": ("float", "float", 32, True, True),
    "d": ("double", "float", 32, True, True),
}
# SOURCES in the environment (as "c i l") takes only those source types.
SOURCES = [t for t in os.environ.get("SOURCES", " ".join(TYPES)).split() if t in TYPES]
VALUES = {
    "c": [0, 1, 2, 0x7F, 0x80, 0xFF, 0xAA, 15],
    "sc": [0, 1, -1, 127, -128, -100, 85, 9],
    "uc": [0, 1, 2, 0x7F, 0x80, 0xFF, 0xAA, 13],
    "s": [0, 1, -1, 255, 256, 32767, -32768, -12345, 0x80, -129, -32640, 15],
    "i": [0, 1, -1, 255, 256, 32767, -32768, -12345, 0x80, -129, -32640, 7],
    "us": [0, 1, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x8080, 0x1234, 8],
    "ui": [0, 1, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x8080, 0x1234, 3],
    "l": [0, 1, -1, 0xFFFF, 0x10000, 0x7FFFFFFF, -0x80000000, -123456789, -0x7F7F7F80, 0x8000, 0x7FFF, 16, 31],
    "ul": [0, 1, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x80808080, 0x8000, 0x12345678, 24],
    "f": [0.0, 1.0, -1.0, 2.5, -3.75, 100.5, 127.0, 255.0, 32767.0, -32768.0, 65535.0, 1e6, 0.5, -0.5, 2147483520.0],
    "d": [0.0, 1.0, -1.0, 0.25, -7.5, 200.75, 128.0, 256.0, 32768.0, -32769.0, 65536.0, -1e6, 0.75, 4294967040.0],
}
# Bit-field destinations: (width, bit offset, signed) in a 16-bit unit
# with neighbours below and above.
FIELDS = {"bu1": (1, 7, False), "bs1": (1, 0, True), "bs3": (3, 0, True), "bu5": (5, 3, False),
          "bs8": (8, 4, True), "bu9": (9, 7, False), "bs12": (12, 2, True), "bu15": (15, 1, False),
          "bs16": (16, 0, True), "bu16": (16, 0, False)}
for name, (w, o, sg) in FIELDS.items():
    lo, hi = (-(1 << (w - 1)), (1 << (w - 1)) - 1) if sg else (0, (1 << w) - 1)
    VALUES[name] = sorted(set([0, 1 if hi >= 1 else 0, hi, lo, hi - 1 if hi > lo else hi, (hi + 1) // 2, -1 if sg else 0x55 & hi]))
DESTS = list(TYPES) + list(FIELDS)
PLACES = ["reg", "addr", "static", "global", "arr_c", "arr_v", "member", "member_p", "ptr_param", "ptr_local"]
KINDS = ["var", "const", "expr"]
COMPOUND = ["+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^"]
CMPS = ["==", "!=", "<", "<=", ">", ">="]


class Undefined(Exception):
    pass


def is_field(t): return t in FIELDS
def is_float(t): return not is_field(t) and TYPES[t][4]
def bits(t): return 16 if is_field(t) else TYPES[t][2]
def signed(t): return FIELDS[t][2] if is_field(t) else TYPES[t][3]
def stored(t):
    """The type a bit-field is declared with, or the type itself."""
    return ("i" if FIELDS[t][2] else "ui") if is_field(t) else t
def promoted(t):
    t = stored(t)
    if is_float(t): return t
    return "i" if t in ("c", "sc", "uc", "s", "i") else "ui" if t in ("us", "ui") else t
def common(a, b):
    a, b = promoted(a), promoted(b)
    if "d" in (a, b): return "d"
    if "f" in (a, b): return "f"
    for t in ("ul", "l", "ui"):
        if t in (a, b): return t
    return "i"
def tname(t): return TYPES[stored(t)][0] if not is_field(t) else TYPES[stored(t)][0]
def hname(t):
    return {"i": "INT", "ui": "UINT", "l": "LONG", "ul": "ULONG", "d": "DBL"}.get(stored(t), TYPES[stored(t)][0])


def f32(v):
    r = struct.unpack("f", struct.pack("f", v))[0]
    if math.isinf(r) or math.isnan(r): raise Undefined
    return r


def convert(v, t):
    """v (an int, or a float) converted to t as the target does; raises
    Undefined where C leaves it so."""
    if is_float(t):
        return f32(float(v))
    if isinstance(v, float):
        v = math.trunc(v)
        w = FIELDS[t][0] if is_field(t) else bits(t)
        lo, hi = (-(1 << (w - 1)), (1 << (w - 1)) - 1) if signed(t) else (0, (1 << w) - 1)
        if not lo <= v <= hi: raise Undefined
        return v
    w = FIELDS[t][0] if is_field(t) else bits(t)
    v &= (1 << w) - 1
    if signed(t) and v >> (w - 1): v -= 1 << w
    return v


def operate(a, op, b, t):
    """a op b in type t (a and b already of t, b the count of a shift)."""
    if is_float(t):
        if op == "/" and b == 0: raise Undefined
        return f32({"+": a + b, "-": a - b, "*": a * b, "/": a / b if b else 0}[op])
    if op in ("<<", ">>"):
        if not 0 <= b < bits(t): raise Undefined
        return convert(a << b if op == "<<" else a >> b, t)
    if op in ("/", "%"):
        if b == 0: raise Undefined
        if signed(t) and a == -(1 << (bits(t) - 1)) and b == -1: raise Undefined
        q = abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)
        return convert(q if op == "/" else a - q * b, t)
    return convert({"+": a + b, "-": a - b, "*": a * b, "&": a & b, "|": a | b, "^": a ^ b}[op], t)


def defined(form, d, s, dv, sv):
    """Whether every value the form prints for this pair is defined."""
    try:
        if form == "assign" or form in ("param", "return"):
            convert(sv, d)
            if form != "assign": convert(dv, s)
        elif form == "cast":
            convert(dv, s); convert(convert(sv, d), s)
        elif form == "cmp":
            t = common(d, s); convert(dv, t); convert(sv, t)
        elif form in COMPOUND:
            if form in ("<<", ">>"):
                t = promoted(d)
                count = convert(sv, promoted(s))
                convert(operate(convert(dv, t), form, count, t), d)
            else:
                t = common(d, s)
                convert(operate(convert(dv, t), form, convert(sv, t), t), d)
        elif form == "incdec":
            t = common(d, "i")
            for k in (1, -1): convert(operate(convert(dv, t), "+", convert(k, t), t), d)
        return True
    except Undefined:
        return False


def literal(t, v):
    if is_float(t): return "((%s)%r)" % (hname(t), v)
    if v == -0x80000000: return "((%s)(-0x7FFFFFFFL - 1))" % hname(t)
    suffix = "L" if bits(t) == 32 else ""
    text = hex(v) + suffix if v >= 0 else "(-%s%s)" % (hex(-v), suffix)
    return "((%s)%s)" % (hname(t), text)


def printer(t):
    if is_float(t): return "phf"
    return {8: "ph8", 16: "ph16", 32: "ph32"}[bits(t)]


def forms(d, s):
    out = ["assign", "cast", "cmp", "param", "return"]
    for op in COMPOUND:
        if op in ("%", "<<", ">>", "&", "|", "^") and (is_float(d) or is_float(s)): continue
        out.append(op)
    return out


PRELUDE = """#ifdef HOST
#include <stdio.h>
#define INT short
#define UINT unsigned short
#define LONG int
#define ULONG unsigned int
#define DBL float
#define CA(TX, T, x, o, p, y) ((x) = (TX)((T)(x) p (T)(y)))
#define CS(TX, T, x, o, p, y) ((x) = (TX)((T)(x) p (y)))
#define CMP(T, a, o, b) ((T)(a) o (T)(b))
#else
int putchar(int c);
#define INT int
#define UINT unsigned int
#define LONG long
#define ULONG unsigned long
#define DBL double
#define CA(TX, T, x, o, p, y) ((x) o (y))
#define CS(TX, T, x, o, p, y) ((x) o (y))
#define CMP(T, a, o, b) ((a) o (b))
#endif
typedef unsigned char u8;
typedef UINT u16;
typedef ULONG u32;
void ph8(u8 v) { putchar("0123456789ABCDEF"[v >> 4]); putchar("0123456789ABCDEF"[v & 15]); putchar(' '); }
void ph16(u16 v) { putchar("0123456789ABCDEF"[v >> 12]); putchar("0123456789ABCDEF"[(v >> 8) & 15]); ph8((u8)v); }
void ph32(u32 v) { ph16((u16)(v >> 16)); ph16((u16)v); }
void phf(float f) { union { float f; u32 u; } x; x.f = f; if (x.u == 0x80000000u) x.u = 0; ph32(x.u); }
void *sink;
void touch(void *p) { sink = p; }
u8 gi = 2;
INT zi;
LONG zl;
float zf;
"""


class Program:
    def __init__(self, dest):
        self.d = dest
        self.out = [PRELUDE]
        self.n = 0

    def declare(self):
        d = self.d
        out = self.out
        for t in SOURCES + ([d] if is_field(d) else []):
            vals = VALUES[t] if not is_field(t) else VALUES[t]
            ty = hname(t)
            out.append("%s vals_%s[%d] = {%s};" % (ty, t, len(vals), ", ".join(literal(stored(t), v) for v in vals)))
        if is_field(d):
            w, o, sg = FIELDS[d]
            parts = []
            if o: parts.append("unsigned lo : %d;" % o)
            parts.append("%s f : %d;" % ("INT" if sg else "UINT", w))
            if 16 - o - w: parts.append("unsigned hi : %d;" % (16 - o - w))
            out.append("struct bf { u8 a; %s u8 b; };" % " ".join(parts))
            lo = "0x%X, " % ((1 << o) - 1 & 0x5555) if o else ""
            hi = "0x%X, " % ((1 << (16 - o - w)) - 1 & 0x3333 | 1) if 16 - o - w else ""
            init = "{0x5A, %s0, %s0xA5}" % (lo, hi)
            out.append("struct bf gl_s = %s;" % init)
            out.append("static struct bf st_s = %s;" % init)
            out.append("struct bf ar_s[4] = {%s};" % ", ".join([init] * 4))
            out.append("struct bf *gp = &gl_s;")
            self.init = init
        else:
            ty = hname(d)
            out.append("%s gl_d;" % ty)
            out.append("static %s st_d;" % ty)
            out.append("%s ar_d[4] = {%s};" % (ty, ", ".join(literal(d, VALUES[d][k]) for k in (3, 4, 5, 6))))
            out.append("struct m { u8 a; %s m; u8 b; } sm = {0x5A, 0, 0xA5};" % ty)
        for s in SOURCES:
            out.append("%s pr_%s(%s v) { return v; }" % (hname(s), s, hname(s)))
        dd = stored(d)
        for s in SOURCES:
            out.append("%s to_d_%s(%s v) { return v; }" % (hname(dd), s, hname(s)))
            out.append("%s from_d_%s(%s v) { return v; }" % (hname(s), s, hname(dd)))

    def place(self, place):
        """(declarations, the lvalue, what is printed at the end)."""
        d = self.d
        if is_field(d):
            ends = lambda s: "ph8(%s.a); %s%sph8(%s.b);" % (s, "ph16(%s.lo); " % s if FIELDS[d][1] else "",
                                                          "ph16(%s.hi); " % s if 16 - FIELDS[d][1] - FIELDS[d][0] else "", s)
            return {
                "reg": ("struct bf x = %s;" % self.init, "x.f", ends("x")),
                "addr": ("struct bf x = %s; touch(&x);" % self.init, "x.f", ends("x")),
                "static": ("", "st_s.f", ends("st_s")),
                "global": ("", "gl_s.f", ends("gl_s")),
                "arr_c": ("", "ar_s[2].f", ends("ar_s[1]") + ends("ar_s[2]") + ends("ar_s[3]")),
                "arr_v": ("u8 j = gi;", "ar_s[j].f", ends("ar_s[1]") + ends("ar_s[2]") + ends("ar_s[3]")),
                "member": ("", "gl_s.f", ends("gl_s")),
                "member_p": ("struct bf *q = gp;", "q->f", ends("gl_s")),
                "ptr_param": ("", "p->f", ends("ar_s[1]") + ends("ar_s[2]") + ends("ar_s[3]")),
                "ptr_local": ("u8 j = gi; struct bf *q = &ar_s[j];", "q->f", ends("ar_s[1]") + ends("ar_s[2]") + ends("ar_s[3]")),
            }[place]
        p = printer(d)
        nb = "%s(ar_d[1]); %s(ar_d[3]);" % (p, p)
        ms = "ph8(sm.a); ph8(sm.b);"
        return {
            "reg": ("%s x;" % hname(d), "x", ""),
            "addr": ("%s x; touch(&x);" % hname(d), "x", ""),
            "static": ("", "st_d", ""),
            "global": ("", "gl_d", ""),
            "arr_c": ("", "ar_d[2]", nb),
            "arr_v": ("u8 j = gi;", "ar_d[j]", nb),
            "member": ("", "sm.m", ms),
            "member_p": ("struct m *q = &sm;", "q->m", ms),
            "ptr_param": ("", "(*p)", nb),
            "ptr_local": ("u8 j = gi; %s *q = &ar_d[j];" % hname(d), "(*q)", nb),
        }[place]

    def body(self, form, s, P, dv, src):
        """The statements of one pair: P the place, dv the destination's
        first value, src the source expression."""
        d = self.d
        pd, ps = printer(d), printer(s) if s else None
        TX = hname(d)
        if form == "assign":
            return "%s = %s; %s = %s; %s(%s); %s = %s; %s(%s = %s); %s(%s);" % (
                P, dv, P, src, pd, P, P, dv, pd, P, src, pd, P)
        if form == "cast":
            return "%s = %s; %s((%s)%s); %s((%s)%s); %s = (%s)%s; %s(%s); %s((%s)%s);" % (
                P, dv, ps, hname(s), P, pd, TX, src, P, TX, src, pd, P, ps, hname(s), P)
        if form == "param":
            return "%s = pr_%s(%s); %s(%s); %s = %s; %s(pr_%s(%s));" % (
                P, stored(d), src, pd, P, P, dv, ps, s, P)
        if form == "return":
            return "%s = to_d_%s(%s); %s(%s); %s = %s; %s(from_d_%s(%s));" % (
                P, s, src, pd, P, P, dv, ps, s, P)
        if form == "cmp":
            T = hname(common(d, s))
            vals = " ".join("ph8(CMP(%s, %s, %s, %s));" % (T, P, o, src) for o in CMPS)
            cond = ("if (CMP(%s, %s, <, %s)) putchar('L'); else if (CMP(%s, %s, ==, %s)) putchar('E'); else putchar('G'); "
                    "if (CMP(%s, %s, >=, %s) && CMP(%s, %s, !=, %s)) putchar('g'); "
                    "if (!CMP(%s, %s, <=, %s)) putchar('>'); putchar(' ');") % ((T, P, src) * 5)
            return "%s = %s; %s %s" % (P, dv, vals, cond)
        if form == "incdec":
            parts = []
            for pre, post in (("++", ""), ("", "++"), ("--", ""), ("", "--")):
                e = "%s%s%s" % (pre, P, post)
                parts.append("%s = %s; %s; %s(%s); %s = %s; %s(%s); %s(%s);" % (P, dv, e, pd, P, P, dv, pd, e, pd, P))
            return " ".join(parts)
        if form in ("<<", ">>"):
            T = hname(promoted(d))
            m = "CS(%s, %s, %s, %s=, %s, %s)" % (TX, T, P, form, form, src)
        else:
            T = hname(common(d, s))
            m = "CA(%s, %s, %s, %s=, %s, %s)" % (TX, T, P, form, form, src)
        return "%s = %s; %s; %s(%s); %s = %s; %s(%s); %s(%s);" % (P, dv, m, pd, P, P, dv, pd, m, pd, P)

    def test(self, form, s, place, kind, pairs):
        """One test function tN: the form at the place for the given
        (destination index, source index) pairs."""
        d, n = self.d, self.n
        self.n += 1
        self.out.append("/* t%d: %s %s from %s at %s, source %s */" % (n, d, form, s or "-", place, kind))
        decls, P, ends = self.place(place)
        sv = lambda si: "vals_%s[%d]" % (s, si)
        out = self.out
        head = "putchar('t'); ph16(%d);" % n
        pointer = "struct bf *p" if is_field(d) else "%s *p" % hname(d)
        arg = "&ar_s[gi]" if is_field(d) else "&ar_d[gi]"
        if kind == "const":
            blocks = []
            for di, si in pairs:
                src = literal(s, VALUES[s][si]) if s else ""
                blocks.append(self.body(form, s, P, "vals_%s[%d]" % (d, di), src))
            if place == "ptr_param":
                out.append("static void h%d(%s) { %s }" % (n, pointer, " ".join(blocks)))
                out.append("void t%d(void) { %s h%d(%s); %s putchar(10); }" % (n, head, n, arg, ends))
            else:
                out.append("void t%d(void) { %s %s %s %s putchar(10); }" % (n, decls, head, " ".join(blocks), ends))
            return
        flat = ", ".join("%d, %d" % pair for pair in pairs)
        out.append("const u8 p%d[%d] = {%s};" % (n, 2 * len(pairs), flat))
        src = ("w" if kind == "var" else
               "(%s)(w + %s)" % (hname(s), "zf" if is_float(s) else "zl" if bits(s) == 32 else "zi")) if s else ""
        sdecl = "%s w = vals_%s[p%d[k + 1]]; " % (hname(s), s, n) if s else ""
        if place == "ptr_param":
            params = "%s, %s d0%s" % (pointer, hname(d), ", %s w" % hname(s) if s else "")
            out.append("static void h%d(%s) { %s }" % (n, params, self.body(form, s, P, "d0", src)))
            out.append("void t%d(void) { u8 k; %s for (k = 0; k < %d; k += 2) { %sh%d(%s, vals_%s[p%d[k]]%s); } %s putchar(10); }"
                       % (n, head, 2 * len(pairs), sdecl, n, arg, d, n, ", w" if s else "", ends))
        else:
            out.append("void t%d(void) { u8 k; %s %s for (k = 0; k < %d; k += 2) { %s%s d0 = vals_%s[p%d[k]]; %s } %s putchar(10); }"
                       % (n, decls, head, 2 * len(pairs), sdecl, hname(d), d, n, self.body(form, s, P, "d0", src), ends))

    def finish(self):
        self.out.append("int main(void) {")
        for k in range(self.n):
            self.out.append("  t%d();" % k)
        self.out.append("  return 0;\n}")
        return "\n".join(self.out) + "\n"


def pairs_for(form, d, s, rot, kind):
    """Valid pairs: a few destination values (turned by rot) against every
    source value; a constant source takes fewer."""
    dn = len(VALUES[d])
    dests = [(rot + k * 3) % dn for k in range(4 if form != "incdec" else dn)]
    dests = sorted(set(dests))
    if form == "incdec":
        out = [(di, 0) for di in range(dn) if defined(form, d, None, VALUES[d][di], 0)]
        return out[:6] if kind == "const" else out
    out = [(di, si) for di in dests for si in range(len(VALUES[s])) if defined(form, d, s, VALUES[d][di], VALUES[s][si])]
    if kind == "const":
        out = out[rot % 3::max(1, len(out) // 6)][:6]
    return out


def tests(d):
    """Every (form, source, place, kind) test of destination d, in a fixed
    order: each source with each form (places and kinds turning), then each
    place with each form (sources and kinds turning)."""
    out = []
    k = 0
    for s in SOURCES:
        for form in forms(d, s):
            out.append((form, s, PLACES[k % len(PLACES)], KINDS[k % len(KINDS)], k))
            k += 1
    j = 0
    for place in PLACES:
        fl = forms(d, "i") + ["incdec"]
        for form in fl:
            s = SOURCES[(j * 5 + 3) % len(SOURCES)]
            while form not in forms(d, s) and form != "incdec":
                j += 1
                s = SOURCES[(j * 5 + 3) % len(SOURCES)]
            out.append((form, None if form == "incdec" else s, place, KINDS[(j // 3 + j) % len(KINDS)], k))
            k += 1
            j += 1
    return out


def program(d, part, parts, per):
    all_tests = tests(d)
    chosen = all_tests[part * per:(part + 1) * per]
    p = Program(d)
    p.declare()
    for form, s, place, kind, rot in chosen:
        pairs = pairs_for(form, d, s, rot, kind)
        if pairs:
            p.test(form, s, place, kind, pairs)
    return p.finish()


def main():
    a = sys.argv[1:]
    if a[:1] == ["--dests"]:
        print(" ".join(DESTS)); return
    if a[:1] == ["--count"]:
        per = int(a[2]) if len(a) > 2 else 40
        print((len(tests(a[1])) + per - 1) // per); return
    d, part, parts = a[0], int(a[1]), int(a[2])
    per = int(a[3]) if len(a) > 3 else 40
    if d not in DESTS: sys.exit("unknown destination " + d)
    sys.stdout.write(program(d, part, parts, per))


if __name__ == "__main__":
    main()
