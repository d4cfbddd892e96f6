#!/usr/bin/python3
# Writes lang/list_statistic_reference.inc: two lists of variables (number columns and a
# column of signed codes -1, 0, 1), a case mask and case weights, and NumPy's masked results
# for the per-item means and root sums of squares, the cross-product and correlation
# matrices (packed lower triangles of one list, row-major k1 x k0 between two) and the ranks,
# for lang/list_statistics_test.cpp.
#   /usr/bin/python3 scripts/make_list_statistic_reference.py > lang/list_statistic_reference.inc
#
# Every statistic is over the included cases (mask byte 0), computed with numpy.ma on the
# masked columns: means divide by the included count m, weighted means by the included
# weight total; cross products are about those means.

import sys

import numpy as np
import scipy.stats

CASES = 40


def columns():
    rng = np.random.default_rng(4106)
    excluded = rng.random(CASES) < 0.25
    first = [
        (False, rng.normal(10.0, 3.0, CASES)),
        (False, np.round(rng.normal(0.0, 1.0, CASES), 1)),
        (True, rng.integers(-1, 2, CASES).astype(float)),
        (False, rng.exponential(5.0, CASES)),
    ]
    # The second number column follows the first, so the correlations are not all small.
    first[1] = (False, np.round(first[0][1] * 0.3 + first[1][1], 1))
    second = [
        (True, rng.integers(-1, 2, CASES).astype(float)),
        (False, first[0][1] * -0.5 + rng.normal(0.0, 2.0, CASES)),
        (False, np.round(rng.uniform(-5.0, 5.0, CASES))),
    ]
    # Missing values where the mask leaves the case out, as the analyses' masks do.
    for code, values in first + second:
        if not code:
            values[np.flatnonzero(excluded)[::3]] = np.nan
    weights = rng.uniform(0.5, 2.0, CASES)
    return excluded, first, second, weights


def masked(values, excluded):
    return np.ma.masked_array(values, mask=excluded)


def per_item(items, excluded, weights):
    m = int(np.sum(~excluded))
    w = masked(weights, excluded)
    total = float(w.sum())
    means, roots, weighted_means, weighted_roots = [], [], [], []
    for _, values in items:
        x = masked(values, excluded)
        mean = float(x.sum() / m)
        means.append(mean)
        roots.append(float(np.sqrt(((x - mean) ** 2).sum())))
        weighted_mean = float((x * w).sum() / total)
        weighted_means.append(weighted_mean)
        weighted_roots.append(float(np.sqrt((w * (x - weighted_mean) ** 2).sum())))
    return means, roots, weighted_means, weighted_roots


def cross(a, b, mean_a, mean_b, excluded, weights=None):
    x = masked(a, excluded) - mean_a
    y = masked(b, excluded) - mean_b
    if weights is None:
        return float((x * y).sum())
    return float((masked(weights, excluded) * x * y).sum())


def number(x):
    if np.isnan(x):
        return "kNan"
    return repr(float(x))


def array(name, values, kind="double"):
    return f"constexpr {kind} {name}[] = {{{', '.join(values)}}};\n"


def main():
    excluded, first, second, weights = columns()
    out = sys.stdout
    out.write("// Lists of variables and their masked statistics, made by\n")
    out.write(f"// scripts/make_list_statistic_reference.py with NumPy {np.__version__}; do not edit.\n")
    out.write(f"constexpr int32_t kCases = {CASES};\n")
    out.write(array("kMask", [str(int(e)) for e in excluded], "uint8_t"))
    out.write(array("kWeights", [number(w) for w in weights]))
    for name, items in (("kFirstList", first), ("kSecondList", second)):
        out.write(f"constexpr ListColumn {name}[] = {{\n")
        for code, values in items:
            out.write(f"    {{{str(code).lower()}, {{{', '.join(number(v) for v in values)}}}}},\n")
        out.write("};\n")
    stats = {}
    for name, items in (("First", first), ("Second", second)):
        means, roots, weighted_means, weighted_roots = per_item(items, excluded, weights)
        stats[name] = (means, roots, weighted_means, weighted_roots)
        out.write(array(f"k{name}Means", [number(v) for v in means]))
        out.write(array(f"k{name}Roots", [number(v) for v in roots]))
        out.write(array(f"k{name}WeightedMeans", [number(v) for v in weighted_means]))
        out.write(array(f"k{name}WeightedRoots", [number(v) for v in weighted_roots]))
    fm, fr, fwm, fwr = stats["First"]
    sm, sr, swm, swr = stats["Second"]
    # Between the lists: row i of the second list, column j of the first.
    products, correlations, weighted = [], [], []
    for i, (_, y) in enumerate(second):
        for j, (_, x) in enumerate(first):
            c = cross(x, y, fm[j], sm[i], excluded)
            products.append(c)
            correlations.append(c / fr[j] / sr[i])
            weighted.append(cross(x, y, fwm[j], swm[i], excluded, weights) / fwr[j] / swr[i])
    out.write(array("kCrossProducts", [number(v) for v in products]))
    out.write(array("kCrossCorrelations", [number(v) for v in correlations]))
    out.write(array("kWeightedCrossCorrelations", [number(v) for v in weighted]))
    # Within the first list: the packed lower triangle.
    pairwise, packed_correlations, packed_weighted = [], [], []
    for i, (_, y) in enumerate(first):
        for j, (_, x) in enumerate(first[: i + 1]):
            c = cross(x, y, fm[j], fm[i], excluded)
            pairwise.append(c)
            packed_correlations.append(1.0 if i == j else c / fr[j] / fr[i])
            packed_weighted.append(cross(x, y, fwm[j], fwm[i], excluded, weights) / fwr[j] / fwr[i])
    out.write(array("kPairwise", [number(v) for v in pairwise]))
    out.write(array("kPackedCorrelations", [number(v) for v in packed_correlations]))
    out.write(array("kPackedWeightedCorrelations", [number(v) for v in packed_weighted]))
    # 0-based ranks of the first list's number columns over the included cases, ties
    # sharing their mean position; excluded cases missing.
    ranks = []
    for code, values in first:
        if code:
            continue
        r = np.full(CASES, np.nan)
        r[~excluded] = scipy.stats.rankdata(values[~excluded], method="average") - 1.0
        ranks.extend(r)
    out.write(array("kNumberColumnRanks", [number(v) for v in ranks]))
    out.write(array("kIncludedCases", [str(i) for i in np.flatnonzero(~excluded)], "int32_t"))


main()
