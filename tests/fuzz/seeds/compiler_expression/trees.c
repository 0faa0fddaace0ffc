/* Bare statements without declarations mix operator precedence, calls, casts and member access. */
x = a < b; x = a || b && c; x = f(a, b, c) ? i : -i; st = rs(); v(1, 2, x); u = u % 8; x = (g(), a);
l = x ? (long)a : b; s = x ? s : (char*)0; x = fp(3) + (*fp)(4); sp->next->n = st.v[1]; st.f = 3; st.f += x;
