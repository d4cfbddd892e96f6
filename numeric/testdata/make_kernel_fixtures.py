#!/usr/bin/python3
"""Writes kernel_fixtures.inc: expected values of the numeric kernels, from NumPy.

Run from the repository root:  /usr/bin/python3 numeric/testdata/make_kernel_fixtures.py
(Debian's python3-numpy 1.24). The seed is fixed, so the output is reproducible.

Sums marked "sequential" are plain Python float loops (IEEE doubles added one by one from the
first element), so they pin the order of accumulation bit for bit; everything else is NumPy's
own computation, checked with a tolerance.
"""
import math
import os
import numpy as np

rng = np.random.default_rng(20240607)
out = []


def lit(v):
    v = float(v)
    if math.isnan(v):
        return "kNaN"
    if math.isinf(v):
        return "kInf" if v > 0 else "-kInf"
    return v.hex()


def array(ctype, name, values, per_line=4):
    values = list(values)
    out.append(f"inline constexpr {ctype} {name}[] = {{")
    fmt = lit if ctype == "double" else (lambda v: str(int(v)))
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(fmt(v) for v in values[i:i + per_line]) + ",")
    out.append("};")


def scalar(name, v):
    out.append(f"inline constexpr double {name} = {lit(v)};")


def sequential_sum(terms):
    s = 0.0
    for t in terms:
        s += float(t)
    return s


# --- Unary operation codes 0-22 -------------------------------------------------------------
unary_x = np.array([-3.0, -2.0, -1.0, -0.75, -0.5, -1e-11, 0.0, 1e-12, 0.001, 0.3, 0.5, 0.9,
                    1.0, 1.5, 2.0, 3.7, 10.0, 100.0, 1000.0])
with np.errstate(all="ignore"):
    a = np.abs(unary_x)
    atanh = np.where(a >= 1.0, np.nan, np.arctanh(unary_x))
    unary = [np.sqrt(unary_x), unary_x * unary_x, -unary_x, 1.0 / unary_x, np.abs(unary_x),
             np.log(unary_x), np.exp(unary_x), np.expm1(unary_x), np.log1p(unary_x),
             np.log10(unary_x), np.power(10.0, unary_x), np.sin(unary_x), np.cos(unary_x),
             np.tan(unary_x), np.arccos(unary_x), np.arcsin(unary_x), np.arctan(unary_x),
             np.sinh(unary_x), np.cosh(unary_x), np.tanh(unary_x), np.arcsinh(unary_x),
             np.arccosh(a), atanh]
out.append("// Unary operation codes: inputs, then one row of NumPy results per code 0-22")
out.append("// (code 21 of abs(x); code 22 missing for abs(x) >= 1).")
array("double", "kUnaryInputs", unary_x)
out.append(f"inline constexpr int kUnaryInputCount = {len(unary_x)};")
out.append("inline constexpr double kUnaryExpected[23][kUnaryInputCount] = {")
for row in unary:
    out.append("    {" + ", ".join(lit(v) for v in row) + "},")
out.append("};")

# --- Moments with missing values ------------------------------------------------------------
n = 61
x = rng.normal(3.0, 2.0, n)
y = 0.5 * x + rng.normal(0.0, 1.0, n)
w = rng.uniform(0.5, 2.0, n)
signs = rng.integers(-1, 2, n)
signs_b = rng.integers(-1, 2, n)
flags = rng.integers(0, 2, n)
missing = [3, 17, 18, 40, 60]
x[missing] = np.nan
x[25] = np.inf
mask = (~np.isfinite(x)).astype(int)
inc = mask == 0
xi, yi, wi = x[inc], y[inc], w[inc]
mean_x = float(np.mean(xi))
mean_y = float(np.mean(yi))
out.append("")
out.append("// Moments: x has missing values and an infinity; the mask excludes them.")
array("double", "kMomentX", x)
array("double", "kMomentY", y)
array("double", "kMomentW", w)
array("int", "kMomentSigns", signs, 16)
array("int", "kMomentSignsB", signs_b, 16)
array("int", "kMomentFlags", flags, 16)
out.append(f"inline constexpr int kMomentCount = {n};")
out.append(f"inline constexpr int kMomentIncluded = {int(inc.sum())};")
scalar("kMomentSumNumpy", np.sum(xi))
scalar("kMomentMeanX", mean_x)
scalar("kMomentMeanY", mean_y)
scalar("kMomentVarianceNumpy", np.var(xi, ddof=1))
scalar("kMomentSquaredDeviationNumpy", np.sum((xi - mean_x) ** 2))
scalar("kMomentCrossDeviationNumpy", np.sum((xi - mean_x) * (yi - mean_y)))
scalar("kMomentWeightedCrossNumpy", np.sum((xi - mean_x) * (yi - mean_y) * wi))
scalar("kMomentWeightedSquaresNumpy", np.sum((xi - mean_x) ** 2 * wi))
scalar("kMomentDotNumpy", np.dot(xi, yi))
scalar("kMomentMin", np.min(xi))
scalar("kMomentMax", np.max(xi))
s_i = signs[inc]
scalar("kMomentSignedSumNumpy", np.sum(np.sign(s_i) * xi))
scalar("kMomentWeightedSignedSumNumpy", np.sum(np.sign(s_i) * xi * wi))
both = (s_i != 0) & (signs_b[inc] != 0)
agree = np.where(s_i == signs_b[inc], 1.0, -1.0)
scalar("kMomentSignAgreementNumpy", np.sum(np.where(both, agree * wi, 0.0)))
scalar("kMomentFlaggedWeightNumpy", np.sum(np.where(flags[inc] != 0, wi, 0.0)))
# Bit-exact sequential sums over the included cases, in case order.
scalar("kMomentSumSequential", sequential_sum(xi))
scalar("kMomentSquaredDeviationSequential",
       sequential_sum((v - mean_x) * (v - mean_x) for v in xi))
scalar("kMomentCrossDeviationSequential",
       sequential_sum((a_ - mean_x) * (b_ - mean_y) for a_, b_ in zip(xi, yi)))

# --- Grouped statistics ---------------------------------------------------------------------
sizes = [4, 1, 0, 7, 3]
gvalues = rng.normal(0.0, 5.0, sum(sizes))
gmeans = []
out.append("")
out.append("// Grouped statistics: groups of the sizes below, in order.")
array("int", "kGroupSizes", sizes, 8)
array("double", "kGroupValues", gvalues)
rows = {"Sum": [], "Min": [], "Max": [], "SumSquares": [], "Variance": [], "Means": []}
start = 0
with np.errstate(all="ignore"):
    for s in sizes:
        g = gvalues[start:start + s]
        start += s
        m = float(np.mean(g)) if s else 0.0
        rows["Means"].append(m)
        rows["Sum"].append(np.sum(g))
        rows["Min"].append(np.min(g) if s else np.inf)
        rows["Max"].append(np.max(g) if s else -np.inf)
        rows["SumSquares"].append(np.sum(g * g))
        rows["Variance"].append(np.var(g, ddof=1) if s > 1 else np.nan)
for key, values in rows.items():
    array("double", f"kGroup{key}", values)

# --- Binning --------------------------------------------------------------------------------
bx = np.concatenate([rng.uniform(-2.0, 12.0, 40), [0.0, 5.0, 9.999999, 10.0, -1e-7]])
origin, scale, nbins = -0.5, 0.75, 8
width = np.clip(np.trunc((bx - origin) * scale + 0.000001), 0, nbins - 1).astype(int)
cuts = np.array([-1.0, 0.0, 0.0, 2.5, 4.0, 4.0, 4.0, 7.25, 11.0])
below = np.searchsorted(cuts, bx, side="right") - 1
above = np.searchsorted(cuts, bx, side="left")
out.append("")
out.append("// Binning: classes by width (NumPy trunc and clip) and by cut points (searchsorted).")
array("double", "kBinValues", bx)
out.append(f"inline constexpr int kBinCount = {len(bx)};")
scalar("kBinOrigin", origin)
scalar("kBinScale", scale)
out.append(f"inline constexpr int kBinClasses = {nbins};")
array("int", "kBinByWidth", width, 16)
array("double", "kBinCuts", cuts)
array("int", "kBinCutsAtOrBelow", below, 16)
array("int", "kBinCutsAtOrAbove", above, 16)


# --- Packed matrices ------------------------------------------------------------------------
def packed(m):
    return [m[i, j] for i in range(m.shape[0]) for j in range(i + 1)]


def spd(order, rows_):
    X = rng.normal(0.0, 1.0, (rows_, order))
    return X.T @ X / rows_ + 0.5 * np.eye(order)


def matrix_case(name, A):
    L = np.linalg.cholesky(A)
    b = rng.normal(0.0, 1.0, A.shape[0])
    out.append(f"inline constexpr int k{name}Order = {A.shape[0]};")
    array("double", f"k{name}A", packed(A))
    array("double", f"k{name}L", packed(L))
    array("double", f"k{name}LInverse", packed(np.linalg.inv(L)))
    array("double", f"k{name}B", b)
    array("double", f"k{name}Solution", np.linalg.solve(A, b))
    array("double", f"k{name}ForwardSolution", np.linalg.solve(L, b))


out.append("")
out.append("// Packed matrices: NumPy's cholesky, inv and solve of well-conditioned matrices.")
matrix_case("Spd5", spd(5, 40))
matrix_case("Spd12", spd(12, 80))

# A matrix of rank 5 and order 6 whose column 2 is column 0 plus column 1: its factor, inverse
# and solution are those of the matrix without row and column 2, with zeros in their place
# (but for the factor's row 2 left of its diagonal).
X = rng.normal(0.0, 1.0, (30, 6))
X[:, 2] = X[:, 0] + X[:, 1]
S = X.T @ X / 30
keep = [0, 1, 3, 4, 5]
R = S[np.ix_(keep, keep)]
LR = np.linalg.cholesky(R)
LRI = np.linalg.inv(LR)
b = rng.normal(0.0, 1.0, 6)
xr = np.linalg.solve(R, b[keep])
L6 = np.zeros((6, 6))
L6I = np.zeros((6, 6))
x6 = np.zeros(6)
for a_, i in enumerate(keep):
    x6[i] = xr[a_]
    for c_, j in enumerate(keep):
        L6[i, j] = LR[a_, c_]
        L6I[i, j] = LRI[a_, c_]
# Row 2 of the factor still holds its forward-solved part before the zero pivot.
L6[2, :2] = np.linalg.solve(LR[:2, :2], S[2, :2])
out.append("// A singular matrix: column 2 is column 0 plus column 1.")
out.append("inline constexpr int kSingularOrder = 6;")
array("double", "kSingularA", packed(S))
array("double", "kSingularL", packed(L6))
array("double", "kSingularLInverse", packed(L6I))
array("double", "kSingularB", b)
array("double", "kSingularSolution", x6)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "kernel_fixtures.inc"), "w") as f:
    f.write("// Generated by numeric/testdata/make_kernel_fixtures.py from NumPy "
            f"{np.__version__}; do not edit.\n")
    f.write("// Included inside a test namespace that defines kNaN and kInf.\n\n")
    f.write("\n".join(out) + "\n")
