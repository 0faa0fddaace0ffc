"""The control shapes of random_statements.py (SHAPES=control): loops left
by break and continue, do/while, for with comma expressions, goto forward
and backward, nested switch statements with fall-through and default in
the middle, static locals kept across calls, small recursion, calls
through arrays of function pointers, pointer arithmetic and comparisons
over char, int and long arrays, ?: with side effects in both arms and
&& and || with side effects.
Every loop runs a bounded count on a counter of its own; every side
effect sits where a sequence point orders it (an arm of ?:, an operand of
&& or ||, a for clause), and its value goes to a fresh block local before
it reaches a variable of the program, so host and target compute the same
values; a sum of unsigned ints is cast back to unsigned int, which the
host computes wider. Functions with state (the static locals) are called only as a
whole statement's value, one call to a statement.
"""

# Helpers every control program has: pure functions reached through
# arrays of pointers, two recursions and one with static locals.
PRELUDE = "\n".join([
    "u16 fa0(u16 a, u16 b) { return a + b * 3; }",
    "u16 fa1(u16 a, u16 b) { return a ^ (b >> 1); }",
    "u16 fa2(u16 a, u16 b) { return a - b; }",
    "u16 fa3(u16 a, u16 b) { return (a | 5) & ~b; }",
    "u16 (*fap[4])(u16, u16) = {fa0, fa1, fa2, fa3};",
    "u32 fl0(u32 a, u8 n) { return a << (n & 7); }",
    "u32 fl1(u32 a, u8 n) { return a / (u32)(n + 1); }",
    "u32 (*const flp[2])(u32, u8) = {fl0, fl1};",
    "u32 rc(u8 n, u32 v) { if (n == 0) return v; return rc((u8)(n - 1), v * 3 + n) ^ n; }",
    "u16 rf(u8 n) { return n < 2 ? n : (u16)(rf((u8)(n - 1)) + rf((u8)(n - 2))); }",
    "u16 acc(u16 v) { static u16 t = 9; static u8 n; n++; t = (u16)(t * 5 + v + n); return t; }",
])

COMPARE = ["<", "<=", ">", ">=", "==", "!="]
ARRAYS = [("i8", 8), ("u8", 8), ("i16", 8), ("u16", 8), ("i32", 8), ("u32", 8)]


def fresh(g, stem):
    g.label += 1
    return "%s%d" % (stem, g.label)


def inner(g, count=None):
    """Statements inside a control shape, which may hold shapes in turn."""
    g.depth += 1
    body = " ".join(g.stmt() for _ in range(count or g.r.randint(1, 2)))
    g.depth -= 1
    return body


def merge(g, value, tv):
    """A statement adding or xoring a value of type tv into a random
    variable of the program."""
    x, tx = g.lv()
    return "CA(%s, %s, %s, %s, %s);" % (STORED.get(tx, tx), common(tx, tv), x, g.r.choice("+^"), value)


def effect(g):
    """An expression with one side effect on a variable of the program, its
    value as an unsigned int."""
    x, tx = g.lv()
    k = g.r.random()
    if k < 0.4: return "(u16)(%s%s)" % (x, g.r.choice(["++", "--"]))
    if k < 0.6: return "(u16)(%s%s)" % (g.r.choice(["++", "--"]), x)
    y, _ = g.rv()
    return "(u16)(%s = %s)" % (x, y)


def test(g):
    """A condition over the program's values, without side effects."""
    y, ty = g.rv()
    if g.r.random() < 0.5: return "((%s) & %d)" % (y, g.r.choice([1, 2, 4, 0x80]))
    z, tz = g.rv()
    t = g.r.choice(["u16", "i16", "i32", "u32", "u8", "i8"])
    return "((%s)(%s) %s (%s)(%s))" % (t, y, g.r.choice(COMPARE), t, z)


def loop_break(g):
    w = fresh(g, "w")
    return "{ u8 %s; for (%s = 0; %s < %d; %s++) { if %s continue; %s if %s break; %s } %s }" % (
        w, w, w, g.r.randint(2, 6), w, test(g), inner(g), test(g), inner(g), merge(g, w, "u8"))


def loop_do(g):
    w = fresh(g, "w")
    return "{ u8 %s = 0; do { %s if %s continue; %s } while (++%s < %d); }" % (
        w, inner(g), test(g), inner(g), w, g.r.randint(1, 4))


def loop_comma(g):
    w, v = fresh(g, "w"), fresh(g, "v")
    return "{ u8 %s; u16 %s; for (%s = 0, %s = %s; %s < %d; %s++, %s += %s) { %s } %s }" % (
        w, v, w, v, effect(g), w, g.r.randint(1, 4), w, v, effect(g), inner(g), merge(g, v, "u16"))


def gotos(g):
    w, back, ahead = fresh(g, "w"), fresh(g, "B"), fresh(g, "F")
    return "{ u8 %s = 0; %s: %s if (++%s < %d) goto %s; if %s goto %s; %s %s: ; }" % (
        w, back, inner(g), w, g.r.randint(2, 3), back, test(g), ahead, inner(g), ahead)


def switches(g):
    y, _ = g.rv(); z, _ = g.rv()
    a, b, c, d, e, f = (inner(g, 1) for _ in range(6))
    return ("switch ((%s) & 3) { case 0: %s case 1: switch ((%s) & 7) { case 5: %s default: %s "
            "case 2: %s break; case 0: %s } break; default: %s case 3: %s }") % (y, a, z, b, c, d, e, f, inner(g, 1))


def static_local(g):
    s = fresh(g, "st")
    y, ty = g.rv()
    return "{ static u16 %s = %d; %s = (u16)(%s * 3 + (u16)(%s)); %s }" % (
        s, g.r.randint(0, 999), s, s, y, merge(g, s, "u16"))


def calls(g):
    t = fresh(g, "c")
    y, _ = g.rv(); z, _ = g.rv()
    k = g.r.random()
    if k < 0.2: value, tv = "acc((u16)(%s))" % y, "u16"
    elif k < 0.4: value, tv = "rc((u8)((%s) & 3), (u32)(%s))" % (y, z), "u32"
    elif k < 0.55: value, tv = "rf((u8)((%s) & 7))" % y, "u16"
    elif k < 0.8: value, tv = "fap[(%s) & 3]((u16)(%s), (u16)(%s))" % (y, z, g.rv()[0]), "u16"
    elif k < 0.9: value, tv = "flp[(%s) & 1]((u32)(%s), (u8)(%s))" % (y, z, g.rv()[0]), "u32"
    else:
        f = fresh(g, "fp")
        return "{ u16 (*%s)(u16, u16) = fap[(%s) & 3]; u16 %s = %s((u16)(%s), %s(1, (u16)(%s))); %s }" % (
            f, y, t, f, z, f, g.rv()[0], merge(g, t, "u16"))
    return "{ %s %s = %s; %s }" % (tv, t, value, merge(g, t, tv))


def pointers(g):
    t, n = g.r.choice(ARRAYS)
    p, e, c = fresh(g, "pp"), fresh(g, "pe"), fresh(g, "pc")
    start = "a_%s + ((k + %d) & 7)" % (t, g.r.randint(0, 7))
    x, tx = g.lv()
    k = g.r.random()
    if k < 0.35:   # walk up to the end, reading
        return "{ %s *%s = %s, *%s = a_%s + %d; u16 %s = 0; while (%s < %s) { %s += (u16)*%s++; } %s %s }" % (
            t, p, start, e, t, n, c, p, e, c, p, merge(g, c, "u16"), merge(g, "(u16)(%s - a_%s)" % (p, t), "u16"))
    if k < 0.6:    # walk down to the start, writing
        y, _ = g.rv()
        return "{ %s *%s = %s; u8 %s = 0; while (%s > a_%s) { *--%s += (%s)(%s); %s++; } %s }" % (
            t, p, start, c, p, t, p, t, y, c, merge(g, c, "u8"))
    if k < 0.8:    # two pointers compared and subtracted
        return "{ %s *%s = %s, *%s = &a_%s[(k + %d) & 7]; u16 %s = (u16)((u16)(%s - %s) + (u16)(%s %s %s) * 16 + (u16)(%s[1 - (%s > %s)] & 3)); %s }" % (
            t, p, start, e, t, g.r.randint(0, 7), c, e, p, p, g.r.choice(COMPARE), e, "a_" + t, p, e, merge(g, c, "u16"))
    # a pointer stepped by a run-time amount inside the array
    y, _ = g.rv()
    return "{ %s *%s = a_%s; %s += (%s) & 7; %s -= (%s - a_%s) / 2; %s }" % (
        t, p, t, p, y, p, p, t, merge(g, "(u16)((u16)(%s - a_%s) + (u16)*%s)" % (p, t, p), "u16"))


def conditional(g):
    t = fresh(g, "q")
    return "{ u16 %s = %s ? %s : %s; %s }" % (t, test(g), effect(g), effect(g), merge(g, t, "u16"))


def logical(g):
    t = fresh(g, "b")
    a, b, c = effect(g), effect(g), effect(g)
    form = g.r.choice(["(%s && %s) || %s", "%s && (%s || %s)", "%s || %s || %s", "(%s || %s) && !%s"])
    return "{ u16 %s = %s; %s }" % (t, form % (a, b, c), merge(g, t, "u16"))


SHAPES = [loop_break, loop_do, loop_comma, gotos, switches, static_local, calls, pointers, conditional, logical]


def statement(g, common_type, stored):
    """One control shape; common_type and stored are the generator's own
    type rules (the type of an operation, the type a field is kept in)."""
    global common, STORED
    common, STORED = common_type, stored
    return g.r.choice(SHAPES)(g)
