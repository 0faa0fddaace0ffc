#!/usr/bin/env python3
"""Writes a C program of random statements for the target (16-bit int)
and, with -DHOST, for the host: compound assignments (every operator),
++ and --, plain assignments and short loops, on locals, parameters,
statics, array elements and members (of a static and through a pointer),
and through pointers to one object of a type each function picks (a
local or parameter whose address is taken, a static, an array element or
a member), so that the same object is written both directly and through
its pointer.
With SHAPES=more in the environment it also writes bit-fields (of a
static and through a pointer), members of an array of structs, calls
nested as operands and switch statements; without it a seed gives the
program it always gave. SHAPES=control writes the control shapes of
random_control.py instead (loops, goto, nested switch statements, static
locals, recursion, function pointers, pointer walks, side effects under
?:, && and ||); SHAPES=control2 those and more of random_control.py.
With SHAPES=members (alone or as in SHAPES=more,members) it also writes
the members of nested structs, unions, arrays of structs and bit-fields
inside a struct, reached by `.` and `->` chains (`mp->in.m_u8`,
`(*mp).arr[1].m_i16`, `np->next->s.bits.f12`, `(&mp->in)->m_u32`), in
every statement, as pointer targets, as arguments of calls taking a
member's address, and in comparisons; and copies such structs whole and
passes them by value.
SHAPES=floats adds the float and double statements of random_floats.py
(compound assignments, conversions both ways with every integer type,
float conditions and loop counters, floats in structs, arrays, arguments
and results); SHAPES=strings the string and memory functions of
random_strings.py (memcpy, memset, memcmp, strcpy, strcat, strlen, strcmp,
strchr on arrays, members and through pointers, expanded or called).
The host form of `x op= v` is `x = (TX)((T)x op (T)v)`, T the type the
target's C rules give the operation, so that the host's wider int
computes the target's values. Divisors stay in 1..16, shift counts below
the width. Every function returns the sum of its locals and parameters
and the caller prints it with the sum of the statics, for eight calls.

random_statements.py SEED COUNT [ignored] > program.c
"""
import os, random, sys
sys.dont_write_bytecode = True  # no cache files beside the sources
from random_expressions import prelude
import random_control
import random_floats
import random_strings
TYPES = ["i8", "u8", "i16", "u16", "i32", "u32"]
BITS = {"i8": 8, "u8": 8, "i16": 16, "u16": 16, "i32": 32, "u32": 32}
PROMOTED = {"i8": "i16", "u8": "i16", "i16": "i16", "u16": "u16", "i32": "i32", "u32": "u32"}
VALUES = {
    "i8": [0, 1, -1, 7, 127, -128, -100, 85], "u8": [0, 1, 2, 0x7F, 0x80, 0xFF, 0xAA, 13],
    "i16": [0, 1, -1, 255, 256, 32767, -32768, -12345], "u16": [0, 1, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x1234],
    "i32": [0, 1, -1, 65535, 65536, 0x7FFFFFFF, -0x7FFFFFFF - 1, -123456789],
    "u32": [0, 1, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345678]}
# Bit-fields: (name, width, signed). A field is read in its storage type,
# so an unsigned field takes part as an unsigned int, a signed one as int.
FIELDS = [("u3", 3, False), ("s5", 5, True), ("u9", 9, False), ("s12", 12, True), ("u16f", 16, False)]
for name, width, signed in FIELDS:
    BITS["f_" + name] = 16
    PROMOTED["f_" + name] = "i16" if signed else "u16"
# Bit-fields of the nested struct (SHAPES=members).
MFIELDS = [("f3", 3, False), ("f7", 7, True), ("f12", 12, False), ("f1", 1, False)]
for name, width, signed in MFIELDS:
    BITS["f_" + name] = 16
    PROMOTED["f_" + name] = "i16" if signed else "u16"
STORED = {"f_" + n: ("i16" if sg else "u16") for n, w, sg in FIELDS + MFIELDS}
def common(a, b):
    a, b = PROMOTED[a], PROMOTED[b]
    for t in ("u32", "i32", "u16"):
        if t in (a, b): return t
    return "i16"
def lit(t, v): return "((%s)%s)" % (t, hex(v) if v >= 0 else "(-%s)" % hex(-v))
PRE = prelude(
    "#define CA(TX, T, x, o, y) ((x) = (TX)((T)(x) o (T)(y)))\n#define M2(T, a, o, b) ((T)((T)(a) o (T)(b)))\n",
    "#define CA(TX, T, x, o, y) ((x) o##= (y))\n#define M2(T, a, o, b) ((a) o (b))\n")
class G:
    def __init__(s, rng):
        shapes = os.environ.get("SHAPES", "").split(",")
        s.r = rng; s.pointed = {}; s.more = "more" in shapes; s.members = "members" in shapes
        s.control2 = "control2" in shapes
        s.control = "control" in shapes or s.control2; s.label = s.depth = 0
        s.floats = "floats" in shapes; s.strings = "strings" in shapes
    def prefix(s):
        """A struct in (all six types as m_T) inside the nested ones."""
        n = s.r.randint(0, 1)
        return s.r.choice([
            "mp->in.", "(*mp).in.", "np->s.in.", "np->next->s.in.", "(*np->next).s.arr[%d]." % n,
            "mp->arr[(k + %d) & 1]." % n, "np->s.arr[%d]." % n, "np->next->s.arr[(k + %d) & 1]." % n,
            "ms.in.", "ms.arr[(k + %d) & 1]." % n, "(&mp->in)->", "rp->", "(*rp).", "(&ms)->arr[%d]." % n,
            "nodes[%d].next->s.in." % n])
    def whole(s):
        """A struct in as a whole, to be copied or passed by value."""
        n = s.r.randint(0, 1)
        return s.r.choice(["mp->in", "np->next->s.arr[(k + %d) & 1]" % n, "(*rp)", "ms.arr[%d]" % n, "np->s.in",
                           "nodes[%d].s.arr[(k + 1) & 1]" % n, "mp->arr[%d]" % n, "(&ms)->in"])
    def member(s, t):
        if t == "u16" and s.r.random() < 0.3:
            return s.r.choice(["np->s.u.w", "mp->u.w", "np->next->pad", "(*mp).u.w"])
        if t == "u8" and s.r.random() < 0.3:
            return s.r.choice(["np->s.u.by[%d]" % s.r.randint(0, 1), "mp->u.by[(k + 1) & 1]", "ms.u.by[1]"])
        if t == "i8" and s.r.random() < 0.3:
            return s.r.choice(["mp->x", "np->next->s.x", "(*np).s.x"])
        return s.prefix() + "m_" + t
    def object(s, t):
        if s.members and s.r.random() < 0.35: return s.member(t)
        if s.more and s.r.random() < 0.2:
            if s.r.random() < 0.5: return "as[(k + %d) & 1].m_%s" % (s.r.randint(0, 1), t)
            return "ps->m_%s" % t
        k = s.r.random()
        if k < 0.3: return "l_%s" % t
        if k < 0.45: return "p_%s" % t
        if k < 0.6: return "g_%s" % t
        if k < 0.75: return "a_%s[(k + %d) & 7]" % (t, s.r.randint(0, 7))
        if k < 0.9: return "q->m_%s" % t
        return "s.m_%s" % t
    def pointers(s):
        """Chooses this function's pointers: one to an object of about half
        the types, made after the locals, so that it points at a live
        object of its own type for the whole call."""
        s.pointed = {t: s.object(t) for t in TYPES if s.r.random() < 0.5}
        return " ".join("%s *r_%s = &%s;" % (t, t, o) for t, o in s.pointed.items())
    def lv(s):
        if s.members and s.r.random() < 0.1:
            name = s.r.choice(MFIELDS)[0]
            return "%s%s" % (s.r.choice(["mp->bits.", "np->next->s.bits.", "(*np).s.bits.", "ms.bits."]), name), "f_" + name
        if s.more and s.r.random() < 0.15:
            name = s.r.choice(FIELDS)[0]
            return "%s%s" % (s.r.choice(["bf.", "bp->"]), name), "f_" + name
        t = s.r.choice(TYPES)
        if t in s.pointed and s.r.random() < 0.25: return "(*r_%s)" % t, t
        return s.object(t), t
    def rv(s, depth=1):
        k = s.r.random()
        if k < 0.25: t = s.r.choice(TYPES); return lit(t, s.r.choice(VALUES[t])), t
        if s.members and depth >= 0 and s.r.random() < 0.12:
            if s.r.random() < 0.5:
                t = s.r.choice(TYPES)
                return "in_%s(%s)" % (t, s.r.choice(["&mp->in", "&np->next->s.arr[(k + 1) & 1]", "&(*np).s.in", "&ms.arr[1]", "rp"])), t
            if s.r.random() < 0.3:
                t = s.r.choice(TYPES)
                return "by_%s(%s)" % (t, s.whole()), t
            a, ta = s.rv(depth - 1); b, tb = s.rv(depth - 1)
            return "((i16)M2(%s, %s, %s, %s))" % (common(ta, tb), a, s.r.choice(["<", "<=", ">", ">=", "==", "!="]), b), "i16"
        if (s.more or s.members) and depth >= 0 and s.r.random() < 0.1:
            t = s.r.choice(TYPES); a, _ = s.rv(depth - 1); b, _ = s.rv(depth - 1)
            return "c_%s(%s, %s)" % (t, a, b), t
        if depth > 0 and k < 0.45:
            a, ta = s.rv(depth - 1); b, tb = s.rv(depth - 1); o = s.r.choice("+-&|^")
            return "M2(%s, %s, %s, %s)" % (common(ta, tb), a, o, b), common(ta, tb)
        return s.lv()
    def stmt(s):
        if s.floats and s.r.random() < 0.4: return random_floats.statement(s, common, STORED)
        if s.strings and s.r.random() < 0.4: return random_strings.statement(s, common, STORED)
        if s.control and s.depth < 2 and s.r.random() < 0.2: return random_control.statement(s, common, STORED)
        if s.members and s.r.random() < 0.06:
            if s.r.random() < 0.2: return s.r.choice(["np->s = *mp;", "ms = np->s;", "*mp = ms;", "np->next->s = nodes[0].s;"])
            return "%s = %s;" % (s.whole(), s.whole())
        if s.more and s.r.random() < 0.08:
            y, _ = s.rv()
            a, b, c, d = (s.stmt() for _ in range(4))
            return "switch ((%s) & 3) { case 0: %s break; case 1: %s case 2: %s break; default: %s }" % (y, a, b, c, d)
        k = s.r.random()
        x, tx = s.lv()
        if k < 0.7:
            y, ty = s.rv()
            o = s.r.choice(["+", "-", "*", "&", "|", "^", "<<", ">>", "/", "%"])
            if o in ("<<", ">>"):
                if PROMOTED[tx] in ("i32", "u32"): return "CA(%s, %s, %s, %s, ((%s) & 31));" % (STORED.get(tx, tx), PROMOTED[tx], x, o, y)
                return "CA(%s, %s, %s, %s, ((%s) & 15));" % (STORED.get(tx, tx), PROMOTED[tx], x, o, y)
            if o in ("/", "%"):
                y = "(((%s) & 15) + 1)" % y; ty = common(ty, "i16")
            return "CA(%s, %s, %s, %s, %s);" % (STORED.get(tx, tx), common(tx, ty), x, o, y)
        if k < 0.85: return "%s%s;" % (x, s.r.choice(["++", "--"]))
        y, ty = s.rv()
        return "%s = %s;" % (x, y)
def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    r = random.Random(seed); g = G(r); out = [PRE]
    if g.floats:
        out.append("#ifdef HOST\n%s#else\n%s#endif\n%s" % (random_floats.HOST_TYPES, random_floats.TARGET_TYPES, random_floats.DEFINES))
        out.append(random_floats.PRELUDE)
        out.append(random_floats.declarations(g))
    if g.strings:
        out.append("#ifdef HOST\n%s#else\n%s#endif\n%s" % (random_strings.HOST, random_strings.target(g), random_strings.DEFINES))
        out.append(random_strings.prelude(g))
    for t in TYPES:
        out.append("%s a_%s[8] = {%s};" % (t, t, ", ".join(lit(t, v) for v in VALUES[t])))
        out.append("%s g_%s = %s;" % (t, t, lit(t, VALUES[t][3])))
    out.append("struct rec { u8 pad; %s } s = {5, %s};" % (" ".join("%s m_%s;" % (t, t) for t in TYPES), ", ".join(lit(t, VALUES[t][6]) for t in TYPES)))
    if g.more:
        out.append("struct rec as[2] = {{1, %s}, {2, %s}};" % (", ".join(lit(t, VALUES[t][2]) for t in TYPES), ", ".join(lit(t, VALUES[t][7]) for t in TYPES)))
        out.append("struct bits { %s } bf = {%s};" % (" ".join("%s %s : %d;" % ("signed" if sg else "unsigned", n, w) for n, w, sg in FIELDS), ", ".join(str(r.randint(-(1 << (w - 1)), (1 << (w - 1)) - 1) if sg else r.randint(0, (1 << w) - 1)) for n, w, sg in FIELDS)))
    if g.more or g.members:
        for t in TYPES: out.append("%s c_%s(%s a, %s b) { return a ^ (b + 1); }" % (t, t, t, t))
    if g.control: out.append(random_control.PRELUDE)
    if g.control2: out.append(random_control.PRELUDE2)
    if g.members:
        def inner(i): return "{%s}" % ", ".join(lit(t, VALUES[t][(i + j) & 7]) for j, t in enumerate(TYPES))
        def mid(i): return "{%s, %s, {%s}, {%d, %d, %d, %d}, {%s, %s}}" % (lit("i8", VALUES["i8"][i & 7]), inner(i), lit("u16", VALUES["u16"][(i + 3) & 7]), i & 7, 50 - 9 * i, 4000 - 333 * i, i & 1, inner(i + 1), inner(i + 2))
        out.append("struct in { %s };" % " ".join("%s m_%s;" % (t, t) for t in TYPES))
        out.append("union un { u16 w; u8 by[2]; };")
        out.append("struct mb { %s };" % " ".join("%s %s : %d;" % ("signed" if sg else "unsigned", n, w) for n, w, sg in MFIELDS))
        out.append("struct mid { i8 x; struct in in; union un u; struct mb bits; struct in arr[2]; };")
        out.append("struct node { u16 pad; struct mid s; struct node *next; };")
        out.append("struct node nodes[2] = {{%s, %s, &nodes[1]}, {%s, %s, &nodes[0]}};" % (lit("u16", 0x1234), mid(1), lit("u16", 0x8000), mid(4)))
        out.append("struct mid ms = %s;" % mid(6))
        for t in TYPES: out.append("%s in_%s(struct in *p) { return p->m_%s; }" % (t, t, t))
        for t in TYPES: out.append("%s by_%s(struct in v) { return v.m_%s; }" % (t, t, t))
        def add_in(o): return " + ".join("(u32)%s.m_%s" % (o, t) for t in TYPES)
        def add_mid(o): return " + ".join([add_in(o + ".in"), add_in(o + ".arr[0]"), add_in(o + ".arr[1]")] + ["(u32)%s.%s" % (o, e) for e in ("x", "u.w", "bits.f3", "bits.f7", "bits.f12", "bits.f1")])
        out.append("u32 msum(void) { return %s + %s + %s + (u32)nodes[0].pad + (u32)nodes[1].pad; }" % (add_mid("ms"), add_mid("nodes[0].s"), add_mid("nodes[1].s")))
    params = ", ".join("%s p_%s" % (t, t) for t in TYPES)
    if g.floats: params += ", f32 p_f32"
    for n in range(count):
        pointers = g.pointers()
        if g.floats: pointers += " " + random_floats.locals_(g)
        if g.strings: pointers += " " + random_strings.locals_(g)
        body = []
        for _ in range(r.randint(2, 6)):
            if r.random() < 0.2:
                inner = " ".join(g.stmt() for _ in range(r.randint(1, 3)))
                body.append("for (j = 0; j < 3; j++) { %s }" % inner)
            else:
                body.append(g.stmt())
        sums = " + ".join("(u32)l_%s + (u32)p_%s" % (t, t) for t in TYPES)
        if g.floats: sums += random_floats.SUMS
        if g.strings: sums += random_strings.SUMS
        locs = " ".join("%s l_%s = a_%s[(k + 3) & 7];" % (t, t, t) for t in TYPES)
        more = " struct rec *ps = &as[k & 1]; struct bits *bp = &bf;" if g.more else ""
        if g.members: more += " struct node *np = &nodes[k & 1]; struct mid *mp = &np->next->s; struct in *rp = &mp->arr[(k + 1) & 1];"
        out.append("u32 e%d(%s, u8 k) { struct rec *q = &s;%s u8 j; %s %s %s return %s; }" % (n, params, more, locs, pointers, " ".join(body), sums))
        args = ", ".join("a_%s[(i + %d) & 7]" % (t, j) for j, t in enumerate(TYPES))
        if g.floats: args += ", a_f32[(i + 6) & 7]"
        glob = " + ".join("(u32)g_%s + (u32)s.m_%s + (u32)a_%s[i & 7]" % (t, t, t) for t in TYPES)
        if g.more:
            glob += "".join(" + (u32)as[0].m_%s + (u32)as[1].m_%s" % (t, t) for t in TYPES)
            glob += "".join(" + (u32)bf.%s" % f[0] for f in FIELDS)
        if g.members: glob += " + msum()"
        if g.floats: glob += random_floats.GLOBALS
        if g.strings: glob += random_strings.GLOBALS
        out.append("void t%d(void) { u8 i; putchar('e'); ph8(%d); putchar(' '); for (i = 0; i < 8; i++) { ph32(e%d(%s, (u8)(7 - i))); putchar(' '); ph32(%s); putchar(' '); } putchar(10); }" % (n, n, n, args, glob))
    out.append("int main(void) {")
    for n in range(count): out.append("  t%d();" % n)
    out.append("  return 0;\n}")
    print("\n".join(out))
main()
