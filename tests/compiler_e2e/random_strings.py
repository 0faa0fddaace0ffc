"""The string shapes of random_statements.py (SHAPES=strings): the string
and memory functions the compiler expands in line or calls itself
(memcpy, memset, memcmp, strcpy, strcat, strlen, strcmp, strchr), with
constant lengths 0, 1, 2, small and above 255 and lengths computed at run
time, on rows of arrays, on regions of one array that do not overlap,
on struct members, through pointers and on a local array; their results
used as values and in conditions. A program chooses by a pragma whether
memcpy, memset, strcpy, strcmp and strlen are always expanded or only at
some levels (then called as library functions at the others); memcmp,
strcat and strchr are always expanded.
Every string keeps its terminator: a region's last byte is never written,
and a copy or concatenation that might not fit is guarded by the
lengths (the guard is the same on the host). Results of memcmp and
strcmp are taken by their sign (SG) and char values as unsigned, since
the host's differ in size and its plain char is signed. The bytes of
every buffer are summed into the values the program prints.
"""
import random_control

HOST = "#include <string.h>\n"
# memcmp, strcat and strchr have no library form: they are declared while
# every name is expanded.
TARGET = "\n".join([
    "int memcmp(const void *a, const void *b, unsigned n);",
    "char *strcat(char *d, const char *s);",
    "char *strchr(const char *s, int c);",
    "%s",
    "void *memcpy(void *d, const void *s, unsigned n);",
    "void *memset(void *d, int c, unsigned n);",
    "char *strcpy(char *d, const char *s);",
    "int strcmp(const char *a, const char *b);",
    "unsigned strlen(const char *s);",
    "%s", ""])
MODES = ["", "#pragma function=intrinsic(1)", "#pragma function=intrinsic(2)", "#pragma function=intrinsic(3)",
         "#pragma function=intrinsic(3)"]

TEXTS = ["", "a", "hello", "Zebra", "zebra!", "0123456789", "abcdefghijklmnopqrstuvwxyz01234", "\\xff\\x80x",
         "aaaa", "abc", "ab", "Hello, world", "\\x7f\\x81"]

DEFINES = "#define SG(v) ((i16)(((v) > 0) - ((v) < 0)))\n"

PRELUDE = "\n".join([
    "char st[4][32] = {%s};",
    "char lg[2][300] = {\"%s\", \"%s\"};",
    "struct sr { u8 pre; char t[24]; u16 n; char u[10]; } ss[2] = {{7, \"%s\", 0x1234, \"%s\"}, {9, \"%s\", 0xFEDC, \"%s\"}};",
    "u32 bsum(const char *p, u16 n) { u32 v = 0; while (n-- != 0) v = v * 33 + (u8)*p++; return v; }",
    "u32 ssum(const struct sr *p) { return (u32)p->pre + p->n + bsum(p->t, 24) * 7 + bsum(p->u, 10) * 11; }",
    "u32 strsum(void) { return bsum(st[0], 128) + bsum(lg[0], 600) * 3 + ssum(&ss[0]) * 5 + ssum(&ss[1]); }",
])


def prelude(g):
    def text(n):
        return g.r.choice([t for t in TEXTS if len(t.encode().decode("unicode_escape")) <= n])
    rows = ", ".join('"%s"' % text(31) for _ in range(4))
    long_ = "abcdefghijklmnopqrstuvwxyz0123456789" * 3
    return PRELUDE % (rows, long_[:g.r.randint(0, 100)], text(31), text(23), text(9), text(23), text(9))


def target(g):
    mode = g.r.choice(MODES)
    return TARGET % (mode, "#pragma function=default" if mode else "")


LOCALS = 'char lb[20] = "%s"; char *sp = st[(k + 1) & 3]; struct sr *sq = &ss[k & 1];'
SUMS = " + bsum(lb, 20)"
GLOBALS = " + strsum()"


def locals_(g):
    return LOCALS % g.r.choice([t for t in TEXTS if len(t.encode().decode("unicode_escape")) <= 19])


# Regions: (base expression, size, name of the object for the overlap
# rule). A string in a region ends before its last byte.
def regions(g):
    n = g.r.randint(0, 3)
    m = g.r.randint(0, 1)
    return [("st[%d]" % n, 32, "st%d" % n), ("st[(k + %d) & 3]" % n, 32, "stk%d" % n), ("sp", 32, "stk1"),
            ("lg[%d]" % m, 300, "lg%d" % m), ("ss[%d].t" % m, 24, "sst%d" % m), ("ss[%d].u" % m, 10, "ssu%d" % m),
            ("sq->t", 24, "sqt"), ("(*sq).u", 10, "squ"), ("lb", 20, "lb")]


def clash(a, b):
    """Whether two regions may be one object: a row of st named by a
    constant may be the one named by k; sq is one of ss."""
    x, y = sorted((a[2], b[2]))
    if x == y: return True
    if x.startswith("st") and y.startswith("stk") and not x.startswith("stk"): return True
    if x.startswith("sq") and y.startswith("ss"): return x[2] == y[2]
    return False


def two(g):
    """Two regions that are not one object."""
    while True:
        a, b = g.r.choice(regions(g)), g.r.choice(regions(g))
        if not clash(a, b): return a, b


def length(g, room):
    """A length of at most room: constant (0, 1, 2, small, above 255) or
    computed."""
    y = g.rv(0)[0]
    choices = ["0", "1", "2", str(g.r.randint(3, min(room, 20)))] if room >= 3 else ["0", "1", str(room)]
    if room > 256: choices += [str(g.r.randint(256, room))] * 2
    k = g.r.random()
    if k < 0.55: return g.r.choice(choices)
    if k < 0.8:
        mask = 1
        while mask * 2 - 1 <= room: mask *= 2
        return "(u16)((%s) & %d)" % (y, mask - 1)
    if room > 256: return "(u16)(%d + ((%s) & 15))" % (room - 15, y)
    return "(u16)(%d - ((%s) & 1))" % (room, y)


def split(g, size):
    """An offset into a region of size bytes and the room after it that
    keeps the last byte."""
    off = g.r.choice([0, 0, 1, g.r.randint(0, size - 2)])
    return off, size - 1 - off


def at(base, off):
    return base if off == 0 else "%s + %d" % (base, off)


def merge(g, value, t):
    return random_control.merge(g, value, t)


def s_memcpy(g):
    d, s = two(g) if g.r.random() < 0.8 else (None, None)
    if d is None:
        # Two halves of one long row.
        m = g.r.randint(0, 1)
        n = g.r.randint(0, 140)
        half = [("lg[%d]" % m, 0), ("lg[%d] + 150" % m, 0)]
        g.r.shuffle(half)
        dst, src, count = half[0][0], half[1][0], length(g, 149)
    else:
        off, room = split(g, d[1])
        room = min(room, s[1])
        dst, src, count = at(d[0], off), s[0], length(g, room)
    k = g.r.random()
    if k < 0.5: return "memcpy(%s, %s, %s);" % (dst, src, count)
    if k < 0.75:
        return merge(g, "(u16)((char *)memcpy(%s, %s, %s) - (char *)(%s))" % (dst, src, count, dst), "u16")
    return "if (memcpy(%s, %s, %s) == (void *)(%s)) { %s }" % (dst, src, count, dst, inner(g))


def value_c(g):
    return g.r.choice(["0", "'A'", "0x80", "0xFF", "-1", "0x141", "(i16)(%s)" % g.rv(0)[0], "'z'"])


def s_memset(g):
    d = g.r.choice(regions(g))
    off, room = split(g, d[1])
    dst, count = at(d[0], off), length(g, room)
    k = g.r.random()
    if k < 0.6: return "memset(%s, %s, %s);" % (dst, value_c(g), count)
    return merge(g, "(u16)(u8)*(char *)memset(%s, %s, %s)" % (dst, value_c(g), count), "u16")


def s_memcmp(g):
    a, b = g.r.choice(regions(g)), g.r.choice(regions(g))
    count = length(g, min(a[1], b[1]))
    call = "memcmp(%s, %s, %s)" % (a[0], b[0], count)
    k = g.r.random()
    if k < 0.5: return merge(g, "SG(%s)" % call, "i16")
    return "if (%s %s) { %s } else { %s }" % (call, g.r.choice(["< 0", "> 0", "== 0", "!= 0", ""]), inner(g), inner(g))


def s_strcpy(g):
    d, s = two(g)
    off, room = split(g, d[1])
    dst = at(d[0], off)
    k = g.r.random()
    if k < 0.4: body = "strcpy(%s, %s);" % (dst, s[0])
    elif k < 0.7: body = merge(g, "(u16)strlen(strcpy(%s, %s))" % (dst, s[0]), "u16")
    else: body = merge(g, "(u16)(u8)*strcpy(%s, %s)" % (dst, s[0]), "u16")
    if s[1] - 1 <= room: return body
    return "if (strlen(%s) <= %d) { %s }" % (s[0], room, body)


def s_strcat(g):
    d, s = two(g)
    room = d[1] - 1
    k = g.r.random()
    if k < 0.5: body = "strcat(%s, %s);" % (d[0], s[0])
    else: body = merge(g, "(u16)strlen(strcat(%s, %s))" % (d[0], s[0]), "u16")
    return "if (strlen(%s) + strlen(%s) <= %d) { %s }" % (d[0], s[0], room, body)


def s_strlen(g):
    s = g.r.choice(regions(g))
    k = g.r.random()
    if k < 0.5: return merge(g, "(u16)strlen(%s)" % s[0], "u16")
    return "if (strlen(%s) %s %d) { %s }" % (s[0], g.r.choice(["<", ">", "==", "!=", ">="]),
                                             g.r.choice([0, 1, 3, 10, 255, 256]), inner(g))


def s_strcmp(g):
    a, b = g.r.choice(regions(g)), g.r.choice(regions(g))
    call = "strcmp(%s, %s)" % (a[0], b[0])
    k = g.r.random()
    if k < 0.5: return merge(g, "SG(%s)" % call, "i16")
    return "if (%s %s) { %s } else { %s }" % (call, g.r.choice(["< 0", "> 0", "== 0", "!= 0", ""]), inner(g), inner(g))


def s_strchr(g):
    s = g.r.choice(regions(g))
    c = g.r.choice(["0", "'a'", "'l'", "0x161", "0xFF", "-1", "(i16)(%s)" % g.rv(0)[0],
                    "(u8)%s[%d]" % (s[0], g.r.randint(0, 3))])
    t = random_control.fresh(g, "sc")
    k = g.r.random()
    if k < 0.6:
        return "{ char *%s = strchr(%s, %s); %s }" % (
            t, s[0], c, merge(g, "(u16)(%s ? (u16)(%s - (%s)) : 0xFFFFu)" % (t, t, s[0]), "u16"))
    return "if (%sstrchr(%s, %s)) { %s }" % (g.r.choice(["", "!"]), s[0], c, inner(g))


def s_poke(g):
    """A byte written into a string (never its last byte)."""
    d = g.r.choice(regions(g))
    i = g.r.randint(0, min(d[1] - 2, 30))
    return "%s[%d] = (char)(%s);" % (d[0], i, g.rv(0)[0])


def inner(g):
    g.depth += 1
    body = " ".join(g.stmt() for _ in range(g.r.randint(1, 2)))
    g.depth -= 1
    return body


SHAPES = [s_memcpy, s_memcpy, s_memset, s_memcmp, s_strcpy, s_strcpy, s_strcat, s_strlen, s_strcmp, s_strchr,
          s_poke]


def statement(g, common_type, stored):
    random_control.common, random_control.STORED = common_type, stored
    return g.r.choice(SHAPES)(g)
