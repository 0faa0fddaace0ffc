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
SHAPES=control2 adds (to the same shapes, with helpers of its own) goto
into a loop body, switch statements on long and char selectors with
sparse and dense cases, long and char counters counting down through 0,
break out of a switch inside nested loops, continue in a do/while nested
in a for, early returns from nested loops, recursion passing and
returning a struct by value and arrays of function pointers on longs;
without it a seed gives the program it always gave.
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

# The helpers of SHAPES=control2: early returns out of nested loops,
# a recursion on a struct passed and returned by value, and arrays of
# pointers to functions of longs.
PRELUDE2 = "\n".join([
    "u16 er(u16 a, u8 b) { u8 i, j; for (i = 0; i < 6; i++) { for (j = 0; j < 5; j++) { "
    "if (((a + i * 7 + j) & 15) == (b & 15)) return (u16)(a * 3 + i * 16 + j); if (j == (b & 3)) break; } "
    "if (i == (a & 7)) return (u16)(a ^ 0x5A5A); } return (u16)(a + b); }",
    "i32 el(i32 a, i8 b) { i8 i = 0; u8 n = 0; do { i32 t = a; while (t != 0) { if ((t & 255) == (u8)b) return t + i; "
    "t >>= 3; if (++n > 20) return -n; } for (i = 3; i >= -2; i--) { if (i == b) return a - i; } a = a * 5 + 1; } "
    "while (n < 12); return a; }",
    "struct pr { u8 c; i32 l; u16 w; i8 s; };",
    "struct pr rs(struct pr p, u8 n) { struct pr q; if (n == 0) return p; p.l = p.l * 3 + n; p.w ^= p.c; "
    "p.c = (u8)(p.c + n); p.s = (i8)(p.s - n); q = rs(p, (u8)(n - 1)); q.w = (u16)(q.w + p.w); q.s ^= p.s; return q; }",
    "u32 rsum(struct pr p) { return (u32)p.c + (u32)p.l + (u32)p.w + (u32)(i32)p.s; }",
    "i32 gl0(i32 a, i32 b) { return a * 3 - b; }",
    "i32 gl1(i32 a, i32 b) { return (a ^ b) >> 2; }",
    "i32 gl2(i32 a, i32 b) { return a < b ? b - a : a % ((b & 255) + 1); }",
    "i32 gl3(i32 a, i32 b) { return (i32)((u32)a << (b & 15)) + b; }",
    "i32 (*glp[4])(i32, i32) = {gl0, gl1, gl2, gl3};",
    "u32 gu0(u32 a, i32 b) { return a / ((u32)b % 7 + 1); }",
    "u32 gu1(u32 a, i32 b) { return a - (u32)b * 5; }",
    "u32 gu2(u32 a, i32 b) { return ~a + (u32)(b >> 4); }",
    "u32 (*const gup[3])(u32, i32) = {gu0, gu1, gu2};",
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


def goto_in(g):
    w, inside = fresh(g, "w"), fresh(g, "I")
    form = g.r.choice(["while (%s < %d) { %s %s: %s++; %s }", "for (; %s < %d; ) { %s %s: ++%s; %s }",
                       "do { %s %s: %s++; %s } while (%s < %d);"])
    n = g.r.randint(1, 4)
    if form.startswith("do"): loop = form % (inner(g, 1), inside, w, inner(g, 1), w, n)
    else: loop = form % (w, n, inner(g, 1), inside, w, inner(g, 1))
    return "{ u8 %s = 0; if %s goto %s; %s %s }" % (w, test(g), inside, loop, merge(g, w, "u8"))


def signed_literal(v, bits):
    v &= (1 << bits) - 1
    if v >= 1 << (bits - 1): v -= 1 << bits
    if v == -(1 << 31): return "(-2147483647L - 1)"
    return "%dL" % v if bits == 32 else "%d" % v


def switch_wide(g):
    """A switch on a long or char selector, its cases dense (consecutive)
    or sparse (far apart, and wrapping through the type's sign)."""
    y, _ = g.rv()
    t = g.r.choice(["i32", "u32", "i8", "u8"])
    bits = 32 if t in ("i32", "u32") else 8
    step = g.r.choice([1, 1, 3, 0x100, 0x10001, 0x1000000, 0x7FFF0001] if bits == 32 else [1, 1, 3, 37])
    base = g.r.choice([0, -3, 0x7FFFFFF0, 0x80000000] if bits == 32 else [0, -3, 0x7C, 0x80])
    mask = (1 << bits) - 1
    if bits == 32: sel = "(%s)((u32)((%s) & 7) * %dUL + %dUL)" % (t, y, step, base & mask)
    else: sel = "(%s)(((%s) & 7) * %d + %d)" % (t, y, step, base & mask)
    chosen = sorted(g.r.sample(range(8), g.r.randint(2, 6)))
    cases = []
    for i in chosen:
        v = (i * step + base) & mask
        label = signed_literal(v, bits) if t[0] == "i" else ("%dUL" % v if bits == 32 else "%d" % v)
        tail = g.r.choice(["break;", "break;", ""])
        cases.append("case %s: %s %s" % (label, inner(g, 1), tail))
    if g.r.random() < 0.6: cases.insert(g.r.randint(0, len(cases)), "default: %s" % inner(g, 1))
    return "switch (%s) { %s }" % (sel, " ".join(cases))


def count_down(g):
    """A loop whose long or char counter counts down through 0."""
    w = fresh(g, "w")
    t = g.r.choice(["i8", "u8", "i32", "u32"])
    top, under = g.r.randint(0, 3), g.r.randint(1, 3)
    if t[0] == "i":
        loop = "for (%s = %d; %s > -%d; %s--) { %s }" % (w, top, w, under, w, inner(g))
    elif g.r.random() < 0.5:
        loop = "%s = %d; do { %s } while (%s-- != 0);" % (w, top, inner(g), w)
    else:
        loop = "for (%s = %d; %s != (%s)-%d; --%s) { %s }" % (w, top, w, t, under, w, inner(g))
    return "{ %s %s; %s %s }" % (t, w, loop, merge(g, w, t))


def nested_switch_break(g):
    a, b = fresh(g, "w"), fresh(g, "w")
    y, _ = g.rv()
    return ("{ u8 %s, %s; for (%s = 0; %s < %d; %s++) { for (%s = 0; %s < %d; %s++) { switch ((%s + %s + (%s)) & 3) { "
            "case 0: %s break; case 1: if %s break; %s case 2: if %s continue; %s break; default: %s } "
            "if %s break; %s } %s } %s }") % (
        a, b, a, a, g.r.randint(1, 3), a, b, b, g.r.randint(1, 3), b, a, b, y,
        inner(g, 1), test(g), inner(g, 1), test(g), inner(g, 1), inner(g, 1),
        test(g), merge(g, b, "u8"), merge(g, a, "u8"), merge(g, "(u16)(%s * 8 + %s)" % (a, b), "u16"))


def do_continue(g):
    a, b = fresh(g, "w"), fresh(g, "w")
    return ("{ u8 %s, %s = 0; for (%s = 0; %s < %d; %s++) { do { if %s { %s++; continue; } %s if %s continue; %s } "
            "while (++%s < %d); if %s continue; %s } %s }") % (
        a, b, a, a, g.r.randint(1, 3), a, test(g), b, inner(g, 1), test(g), inner(g, 1),
        b, g.r.randint(2, 5), test(g), inner(g, 1), merge(g, b, "u8"))


def calls2(g):
    t = fresh(g, "c")
    y, _ = g.rv(); z, _ = g.rv()
    k = g.r.random()
    if k < 0.2: value, tv = "er((u16)(%s), (u8)(%s))" % (y, z), "u16"
    elif k < 0.35: value, tv = "el((i32)(%s), (i8)((%s) & 7))" % (y, z), "i32"
    elif k < 0.55:
        p = fresh(g, "sp")
        return "{ struct pr %s; u32 %s; %s.c = (u8)(%s); %s.l = (i32)(%s); %s.w = (u16)(%s); %s.s = (i8)(%s); %s = rs(%s, (u8)((%s) & 3)); %s = rsum(%s) + (u32)%s.l; %s }" % (
            p, t, p, y, p, z, p, g.rv()[0], p, g.rv()[0], p, p, g.rv()[0], t, p, p, merge(g, t, "u32"))
    elif k < 0.8: value, tv = "glp[(%s) & 3]((i32)(%s), (i32)(%s))" % (y, z, g.rv()[0]), "i32"
    elif k < 0.9: value, tv = "gup[(u8)(%s) %% 3]((u32)(%s), (i32)(%s))" % (y, z, g.rv()[0]), "u32"
    else:
        f = fresh(g, "fp")
        return "{ i32 (*%s)(i32, i32) = glp[(%s) & 3]; i32 %s = %s((i32)(%s), %s(-1L, (i32)(%s))); %s }" % (
            f, y, t, f, z, f, g.rv()[0], merge(g, t, "i32"))
    return "{ %s %s = %s; %s }" % (tv, t, value, merge(g, t, tv))


SHAPES = [loop_break, loop_do, loop_comma, gotos, switches, static_local, calls, pointers, conditional, logical]
SHAPES2 = SHAPES + [goto_in, switch_wide, switch_wide, count_down, nested_switch_break, do_continue, calls2, calls2]


def statement(g, common_type, stored):
    """One control shape; common_type and stored are the generator's own
    type rules (the type of an operation, the type a field is kept in)."""
    global common, STORED
    common, STORED = common_type, stored
    return g.r.choice(SHAPES2 if g.control2 else SHAPES)(g)
