"""The float shapes of random_statements.py (SHAPES=floats): float and
double values in statements. Compound assignments of every operator a
float takes (+= -= *= /=, ++ and --) on floats and doubles, and on
integers of every size with a float operand; plain assignments and
conversions both ways between floats and char, int and long (negative
values, values near the limits of the integer type, truncation toward
zero); float comparisons, truth values and ?: as conditions; float loop
counters; floats in structs and arrays, through pointers, as arguments
and results (by value in a struct too).
The target's double is 32 bits wide (its float routines are IEEE
single, rounded to nearest even), so the host program computes every
float and double as a float, every constant cast to float. The target
never makes a denormal, an infinity or a -0.0, so the shapes keep every
value stored between 1e-4 and 1e10 in magnitude, or 0 (FC after each
store), a float expression has at most three operands, a divisor is never
0 (FNZ), and a float reaches an integer only when its value truncated fits
the integer's type (FR, FI); the function sums take a float by its bits
(fbits, a -0.0 as +0.0).
"""
import random_control

# Values near the limits of each integer type, negative ones, fractions
# that truncate toward zero, and some that are not exact in binary.
FLOATS = ["0", "1", "-1", "0.5", "-0.75", "3.25", "100", "-7.75", "65536", "1e6", "32767.75", "-32768.5",
          "65535.5", "127.5", "-128.75", "255.25", "2147483520.0", "-2147483648.0", "4294967040.0", "0.1",
          "1e-3", "-2.5e9", "123456.79", "-40000.25", "0.99999994", "-65535.75", "16777217.0", "-1e-4"]

DEFINES = "\n".join([
    "#define FNZ(b) ((b) != 0 ? (b) : (f32)1.5)",
    "#define FR_i8(e) ((e) > (f32)-129 && (e) < (f32)128)",
    "#define FR_u8(e) ((e) > (f32)-1 && (e) < (f32)256)",
    "#define FR_i16(e) ((e) > (f32)-32769 && (e) < (f32)32768)",
    "#define FR_u16(e) ((e) > (f32)-1 && (e) < (f32)65536)",
    "#define FR_i32(e) ((e) > (f32)-2147483904.0 && (e) < (f32)2147483648.0)",
    "#define FR_u32(e) ((e) > (f32)-1 && (e) < (f32)4294967296.0)",
    "#define FI(T, e) (FR_##T(e) ? (T)(e) : (T)3)",
    "#define FC(x) if (!((x) > (f32)-1e10 && (x) < (f32)1e10)) (x) = (f32)0.5; "
    "else if ((x) > (f32)-1e-4 && (x) < (f32)1e-4) (x) = (f32)0",
])

# The host's double is a float here, as the target's is.
HOST_TYPES = "typedef float f32; typedef float f64;\n#define fabs(x) ((x) < 0 ? -(x) : (x))\n"
TARGET_TYPES = "typedef float f32; typedef double f64;\ndouble fabs(double x);\n"

PRELUDE = "\n".join([
    "u32 fbits(f32 f) { union { f32 f; u32 u; } x; x.f = f; if (x.u == 0x80000000UL) x.u = 0; return x.u; }",
    "struct fr { i8 c; f32 f; i32 l; f64 g[2]; };",
    "f32 ff0(f32 a, f64 b, i16 c) { return a * (f32)0.5 + b - c; }",
    "f64 ff1(i32 a, f32 b) { return (f64)a * (f32)0.25 - b; }",
    "i16 ff2(f32 a) { return FI(i16, a); }",
    "u32 ff3(f64 a, u8 n) { f64 t = a; while (n-- > 0 && t > (f32)1) t = t / (f32)3; return FI(u32, t); }",
    "struct fr fset(struct fr v, f32 x) { v.f = x * (f32)2; v.g[0] = v.g[1] - x; v.c = FI(i8, x); "
    "v.l = FI(i32, v.f); return v; }",
    "f32 fsum(struct fr v) { return v.f + v.g[0] + v.g[1] + v.l + v.c; }",
    "f32 fpick(const f32 *p, u8 n) { return p[n & 1] - p[(n + 1) & 1]; }",
    "i32 fneg(f32 a) { f32 t = -a; if (t < 0) return FI(i32, t); return -FI(i32, a); }",
])

INTS = ["i8", "u8", "i16", "u16", "i32", "u32"]
COMPARE = ["<", "<=", ">", ">=", "==", "!="]


def literal(g):
    return "((f32)%s)" % g.r.choice(FLOATS)


def init(g):
    """A float initialiser: a literal without the cast (a constant)."""
    v = g.r.choice(FLOATS)
    return "(f32)%s" % v


def declarations(g):
    """The float objects of a program."""
    def struct():
        return "{%d, %s, %dL, {%s, %s}}" % (g.r.randint(-128, 127), init(g), g.r.randint(-2 ** 31, 2 ** 31 - 1),
                                             init(g), init(g))
    return "\n".join([
        "f32 a_f32[8] = {%s};" % ", ".join(init(g) for _ in range(8)),
        "f32 g_f32 = %s; f64 g_f64 = %s;" % (init(g), init(g)),
        "struct fr fs = %s, fa[2] = {%s, %s};" % (struct(), struct(), struct()),
    ])


def locals_(g):
    """The float locals of a function, and its pointers to floats."""
    pf = g.r.choice(["&l_f32", "&g_f32", "&a_f32[(k + 1) & 7]", "&fs.f", "&fa[k & 1].f", "&p_f32"])
    pd = g.r.choice(["&l_f64", "&g_f64", "&fs.g[k & 1]", "&fa[1].g[0]"])
    return "f32 l_f32 = a_f32[(k + 5) & 7]; f64 l_f64 = (f64)a_f32[k & 7] * (f32)0.5; " \
           "struct fr *fq = &fa[(k + 1) & 1]; f32 *pf = %s; f64 *pd = %s;" % (pf, pd)


SUMS = " + fbits(l_f32) + fbits(l_f64) + fbits(p_f32)"
GLOBALS = (" + fbits(g_f32) + fbits(g_f64) + fbits(a_f32[i & 7]) + fbits(fs.f) + fbits(fs.g[0]) + fbits(fs.g[1])"
           " + (u32)fs.l + (u32)fs.c + fbits(fa[0].f) + fbits(fa[1].g[1]) + (u32)fa[1].l + (u32)fa[0].c")


def fobject(g):
    """A float or double object (an lvalue)."""
    n = g.r.randint(0, 7)
    return g.r.choice(["l_f32", "p_f32", "g_f32", "a_f32[(k + %d) & 7]" % n, "fs.f", "fq->g[(k + %d) & 1]" % n,
                       "fs.g[%d]" % (n & 1), "fa[%d].f" % (n & 1), "l_f64", "g_f64", "(*pf)", "(*pd)",
                       "fq->f", "a_f32[%d]" % n])


def ileaf(g):
    """An integer value of the statements generator."""
    return g.rv(0)[0]


def fleaf(g):
    """An operand of a float expression: (text, is a float)."""
    k = g.r.random()
    if k < 0.35: return fobject(g), True
    if k < 0.5: return literal(g), True
    if k < 0.72: return ileaf(g), False
    if k < 0.8:
        a = fobject(g)
        return g.r.choice(["ff0(%s, %s, (i16)(%s))" % (a, literal(g), ileaf(g)),
                           "ff1((i32)(%s), %s)" % (ileaf(g), a),
                           "fpick(&a_f32[(k + %d) & 6], k)" % g.r.randint(0, 7),
                           "fsum(fa[%d])" % g.r.randint(0, 1), "fsum(*fq)"]), True
    if k < 0.88:
        a, fa = fobject(g), True
        return g.r.choice(["fabs(%s)" % a, "(-(%s))" % a, "(f32)(%s)" % ileaf(g)]), True
    t = g.r.choice(INTS)
    return "((f32)FI(%s, %s))" % (t, fobject(g)), True


def fexpr(g, n):
    """A float expression of n operands (at most three): (text, is a float)."""
    if n <= 1: return fleaf(g)
    split = g.r.randint(1, n - 1)
    a, fa = fexpr(g, split)
    b, fb = fexpr(g, n - split)
    if not fa and not fb: a = "(f32)(%s)" % a
    o = g.r.choice("+-*/")
    if o == "/": b = "FNZ(%s)" % b
    return "M2(f32, %s, %s, %s)" % (a, o, b), True


def float_value(g, n):
    """A float expression that is a float even alone."""
    e, f = fexpr(g, g.r.randint(1, n))
    return e if f else "(f32)(%s)" % e


def fcond(g):
    """A condition on floats, without side effects."""
    k = g.r.random()
    if k < 0.55:
        a, fa = fexpr(g, g.r.randint(1, 2))
        b, fb = fexpr(g, 1) if fa else (float_value(g, 1), True)
        return "(M2(f32, %s, %s, %s))" % (a, g.r.choice(COMPARE), b)
    if k < 0.7: return "(%s)" % float_value(g, 2)
    if k < 0.8: return "(!%s)" % fobject(g)
    if k < 0.9: return "(%s && %s)" % (fobject(g), random_control.test(g))
    return "(%s < %s || %s >= %s)" % (fobject(g), literal(g), fobject(g), float_value(g, 1))


def integer_object(g):
    """An integer lvalue of a type of INTS (no bit-field)."""
    t = g.r.choice(INTS)
    if t in g.pointed and g.r.random() < 0.25: return "(*r_%s)" % t, t
    return g.object(t), t


def inner(g):
    g.depth += 1
    body = " ".join(g.stmt() for _ in range(g.r.randint(1, 2)))
    g.depth -= 1
    return body


def compound_float(g):
    x = fobject(g)
    o = g.r.choice("+-*/")
    if g.r.random() < 0.3: y = ileaf(g)
    else: y = float_value(g, 2)
    if o == "/": y = "FNZ(%s)" % y
    return "{ CA(f32, f32, %s, %s, %s); FC(%s); }" % (x, o, y, x)


def compound_integer(g):
    x, t = integer_object(g)
    o = g.r.choice("+-*/")
    y = float_value(g, 2)
    if o == "/": y = "FNZ(%s)" % y
    return "{ if (FR_%s(M2(f32, %s, %s, %s))) CA(%s, f32, %s, %s, %s); }" % (t, x, o, y, t, x, o, y)


def step(g):
    x = fobject(g)
    k = g.r.random()
    if k < 0.5: return "{ %s%s; FC(%s); }" % (x, g.r.choice(["++", "--"]), x)
    t = random_control.fresh(g, "ft")
    form = g.r.choice(["%s++", "%s--", "++%s", "--%s"]) % x
    y = fobject(g)
    return "{ f32 %s = %s; FC(%s); CA(f32, f32, %s, +, %s); FC(%s); }" % (t, form, x, y, t, y)


def assign(g):
    k = g.r.random()
    if k < 0.3:
        x = fobject(g)
        return "{ %s = %s; FC(%s); }" % (x, float_value(g, 3), x)
    if k < 0.5:
        x = fobject(g)
        return "{ %s = %s; FC(%s); }" % (x, g.rv()[0], x)
    x, t = integer_object(g)
    e = float_value(g, 2)
    if k < 0.75: return "{ if (FR_%s(%s)) %s = %s; }" % (t, e, x, e)
    return "{ %s = FI(%s, %s); }" % (x, t, e)


def conversions(g):
    """A float through every integer type and back, into fresh locals."""
    e = float_value(g, 2)
    t = random_control.fresh(g, "fv")
    ts = g.r.sample(INTS, 3)
    parts = ["f32 %s = %s;" % (t, e)]
    names = []
    for it in ts:
        n = random_control.fresh(g, "fc")
        parts.append("%s %s = FI(%s, %s);" % (it, n, it, t))
        names.append((n, it))
    back = random_control.fresh(g, "fb")
    parts.append("f32 %s = %s;" % (back, " + ".join("(f32)%s" % n for n, _ in names)))
    parts.append(random_control.merge(g, "(u16)(%s)" % names[0][0], names[0][1]))
    x = fobject(g)
    parts.append("CA(f32, f32, %s, -, %s); FC(%s);" % (x, back, x))
    return "{ %s }" % " ".join(parts)


def condition(g):
    c = fcond(g)
    if g.r.random() < 0.5: return "if %s { %s } else { %s }" % (c, inner(g), inner(g))
    t = random_control.fresh(g, "fq")
    x = fobject(g)
    return "{ f32 %s = %s ? %s : %s; %s = %s; FC(%s); }" % (t, c, float_value(g, 1), g.rv(0)[0], x, t, x)


def loop(g):
    w = random_control.fresh(g, "fw")
    start, step_, count = g.r.choice(["0", "-1.5", "0.25", "100"]), g.r.choice(["0.75", "0.5", "1.25"]), g.r.randint(1, 4)
    end = "(f32)%s + (f32)%s * (f32)%d" % (start, step_, count)
    x = fobject(g)
    if g.r.random() < 0.5:
        loop_ = "for (%s = (f32)%s; %s < %s; %s += (f32)%s) { %s }" % (w, start, w, end, w, step_, inner(g))
    else:
        loop_ = "%s = %s; while (%s > (f32)%s) { %s -= (f32)%s; %s }" % (w, end, w, start, w, step_, inner(g))
    return "{ f32 %s; %s CA(f32, f32, %s, +, %s); FC(%s); }" % (w, loop_, x, w, x)


def calls(g):
    k = g.r.random()
    t = random_control.fresh(g, "fr")
    if k < 0.3:
        x = fobject(g)
        return "{ f32 %s = ff0(%s, %s, (i16)(%s)); FC(%s); %s = %s; FC(%s); }" % (
            t, float_value(g, 2), float_value(g, 1), g.rv()[0], t, x, t, x)
    if k < 0.45:
        return "{ i16 %s = ff2(%s); %s }" % (t, float_value(g, 2), random_control.merge(g, t, "i16"))
    if k < 0.6:
        return "{ u32 %s = ff3(%s, (u8)((%s) & 7)); %s }" % (t, float_value(g, 2), g.rv()[0],
                                                             random_control.merge(g, t, "u32"))
    if k < 0.75:
        return "{ i32 %s = fneg(%s); %s }" % (t, float_value(g, 1), random_control.merge(g, t, "i32"))
    target = g.r.choice(["fs", "fa[%d]" % g.r.randint(0, 1), "(*fq)"])
    source = g.r.choice(["fs", "fa[0]", "fa[1]", "(*fq)"])
    return "{ f32 %s = %s; FC(%s); %s = fset(%s, %s); FC(%s.f); FC(%s.g[0]); }" % (
        t, float_value(g, 2), t, target, source, t, target, target)


def copies(g):
    a = g.r.choice(["fs", "fa[0]", "fa[1]", "(*fq)"])
    b = g.r.choice(["fs", "fa[0]", "fa[1]", "(*fq)"])
    x = fobject(g)
    return "{ %s = %s; %s = fsum(%s); FC(%s); }" % (a, b, x, a, x)


SHAPES = [compound_float, compound_float, compound_integer, compound_integer, step, assign, assign,
          conversions, condition, condition, loop, calls, copies]


def statement(g, common_type, stored):
    random_control.common, random_control.STORED = common_type, stored
    return g.r.choice(SHAPES)(g)
