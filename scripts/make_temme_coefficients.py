#!/usr/bin/python3
# Writes numeric/temme_coefficients.inc: the Taylor coefficients in eta of the terms
# c_k(eta), k = 0..10, of Temme's uniform expansion of the incomplete gamma ratios
#   Q(a, x) = erfc(eta sqrt(a/2)) / 2 + exp(-a eta^2 / 2) / sqrt(2 pi a) sum_k c_k(eta) a^-k,
# where lambda = x / a and eta^2 / 2 = lambda - 1 - ln(lambda), eta of the sign of lambda - 1:
#   c_0 = 1 / (lambda - 1) - 1 / eta,
#   c_k = c_{k-1}'(eta) / eta + (-1)^k g_k / (lambda - 1),
# g_k the coefficients of Stirling's series Gamma(a) ~ sqrt(2 pi / a) (a / e)^a sum g_k a^-k.
# The series are formed in 80-digit arithmetic; every pole in 1 / eta must cancel.
#   /usr/bin/python3 scripts/make_temme_coefficients.py > numeric/temme_coefficients.inc
# Needs mpmath (Debian python3-mpmath).
import mpmath as mp

mp.mp.dps = 80
TERMS = 11       # c_0 .. c_10
COEFFICIENTS = 19  # eta^0 .. eta^18 of each
N = COEFFICIENTS + 2 * TERMS + 4

def mul(a, b):
    r = [mp.mpf(0)] * N
    for i in range(N):
        if a[i] != 0:
            for j in range(N - i):
                r[i + j] += a[i] * b[j]
    return r

def inverse(a):
    r = [mp.mpf(0)] * N
    r[0] = 1 / a[0]
    for k in range(1, N):
        r[k] = -sum(a[j] * r[k - j] for j in range(1, k + 1)) / a[0]
    return r

def square_root(a):
    r = [mp.mpf(0)] * N
    r[0] = mp.sqrt(a[0])
    for k in range(1, N):
        r[k] = (a[k] - sum(r[j] * r[k - j] for j in range(1, k))) / (2 * r[0])
    return r

def compose(f, g):
    r = [mp.mpf(0)] * N
    for coefficient in reversed(f):
        r = mul(r, g)
        r[0] += coefficient
    return r

# Stirling's series: ln Gamma*(a) = sum B_{2j} / (2j (2j - 1) a^(2j - 1)); g_k from its exp.
def stirling_coefficients(count):
    log_series = [mp.mpf(0)] * (count + 1)
    for j in range(1, count // 2 + 2):
        if 2 * j - 1 <= count:
            log_series[2 * j - 1] = mp.bernoulli(2 * j) / (2 * j * (2 * j - 1))
    g = [mp.mpf(0)] * (count + 1)
    g[0] = mp.mpf(1)
    # g = exp(log_series): k g_k = sum_{j=1..k} j l_j g_{k-j}
    for k in range(1, count + 1):
        g[k] = sum(j * log_series[j] * g[k - j] for j in range(1, k + 1)) / k
    return g

# eta as a series in t = lambda - 1, then t as a series in eta.
half_eta_squared_over_t2 = [2 * mp.mpf(-1) ** k / (k + 2) for k in range(N)]
h = [mp.mpf(0)] + square_root(half_eta_squared_over_t2)[:N - 1]
h[1] -= 1  # eta = t + h(t)
t = [mp.mpf(0), mp.mpf(1)] + [mp.mpf(0)] * (N - 2)
for _ in range(N):
    t = [-x for x in compose(h, t)]
    t[1] += 1
u_inverse = inverse(t[1:] + [mp.mpf(0)])  # eta / t

g = stirling_coefficients(TERMS)
c0 = u_inverse[:]
c0[0] -= 1
terms = [c0[1:]]
for k in range(1, TERMS):
    previous = terms[-1]
    laurent = {}
    for j in range(1, len(previous)):
        laurent[j - 2] = laurent.get(j - 2, 0) + j * previous[j]
    for j in range(len(u_inverse)):
        laurent[j - 1] = laurent.get(j - 1, 0) + (-1) ** k * g[k] * u_inverse[j]
    assert abs(laurent.get(-1, 0)) < mp.mpf(10) ** -70, k
    terms.append([laurent.get(j, 0) for j in range(len(previous) - 2)])

print("// The Taylor coefficients in eta of the terms c_0 .. c_10 of Temme's expansion of the")
print("// incomplete gamma ratios, made by scripts/make_temme_coefficients.py; do not edit.")
for k, series in enumerate(terms):
    values = [mp.nstr(series[j], 20, min_fixed=0, max_fixed=0) for j in range(COEFFICIENTS)]
    print("{")
    for first in range(0, COEFFICIENTS, 3):
        print("    " + ", ".join(values[first:first + 3]) + ",")
    print("},")
