#!/usr/bin/python3
# Writes numeric/chi_square_reference.inc: the chi-square distribution function
# P(X <= x) for 40 to 2,000,000 degrees of freedom, for numeric/chi_square_large_df_test.cpp,
# as the regularised incomplete gamma ratio P(df/2, x/2) in 50-digit arithmetic: by its
# power series below the mean and as 1 minus the continued fraction of the upper ratio
# above it (the finite sum of the program's own series is the same function).
#   /usr/bin/python3 scripts/make_chi_square_reference.py > numeric/chi_square_reference.inc
# Needs mpmath (Debian python3-mpmath).
import random
import mpmath as mp

mp.mp.dps = 50

def lower_ratio(a, y):
    a = mp.mpf(a)
    y = mp.mpf(y)
    if y == 0:
        return mp.mpf(0)
    log_factor = a * mp.log(y) - y - mp.loggamma(a + 1)
    if y < a:
        term = mp.mpf(1)
        total = mp.mpf(1)
        k = 0
        while True:
            k += 1
            term *= y / (a + k)
            total += term
            if term < total * mp.mpf(10) ** -45:
                return mp.exp(log_factor) * total
    # Q = a factor / (y + 1 - a - 1 (1 - a) / (y + 3 - a - ...)), by Lentz's method.
    tiny = mp.mpf(10) ** -300
    b = y + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    i = 0
    while True:
        i += 1
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if abs(d) < tiny else d
        c = b + an / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        step = d * c
        h *= step
        if abs(step - 1) < mp.mpf(10) ** -45:
            return 1 - a * mp.exp(log_factor) * h

random.seed(18)
dfs = [40, 41, 42, 45, 50, 51, 60, 99, 100, 101, 333, 500, 999, 1000, 4999, 10000, 33333,
       99999, 100000, 100001, 1000000, 2000000]
dfs += sorted({int(10 ** random.uniform(1.61, 6.3)) for _ in range(40)})
lambdas = [0.001, 0.01, 0.1, 0.3, 0.45, 0.49, 0.5, 0.51, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99, 1.0,
           1.01, 1.05, 1.1, 1.2, 1.3, 1.45, 1.49, 1.5, 1.51, 1.7, 2.0, 3.0, 5.0, 20.0]
print("// P(X <= x) of the chi-square distribution as {x, df, p}, made by")
print("// scripts/make_chi_square_reference.py with mpmath %s; do not edit." % mp.__version__)
for df in dfs:
    points = [df * l for l in lambdas]
    spread = (2.0 * df) ** 0.5
    points += [df + k * spread for k in (-37, -30, -20, -10, -5, -3, -1.5, -0.5, 0.3, 1, 2, 4, 8)
               if df + k * spread > 0]
    points += [random.uniform(0.2, 2.5) * df for _ in range(4)]
    for x in points:
        x = float(x)
        p = lower_ratio(df / 2, x / 2)
        # Below the normal doubles only the fact that it is that small is kept.
        text = "0" if p < mp.mpf(10) ** -307 else mp.nstr(p, 20, min_fixed=0, max_fixed=0)
        print("{%r, %d, %s}," % (x, df, text))
