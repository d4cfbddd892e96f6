#!/usr/bin/python3
# Writes lang/statistic_reference.inc: fixtures of values with missing values and
# conditions, and the summary statistics of each over all cases and where its condition
# holds, for lang/statistic_reference_test.cpp.
#   /usr/bin/python3 scripts/make_statistic_reference.py > lang/statistic_reference.inc
# Needs NumPy and SciPy (Debian's python3) and R (Rscript) on the path.
#
# Over all cases the non-finite values are left out. Where a condition is given, the cases
# whose condition is 0 are left out (a NaN condition counts as true) and the non-finite
# values among the others stay in: sums, means and variances follow IEEE arithmetic; max
# and min pass over NaNs but not infinities; median, the quartile statistics and the
# moments are missing, since such values have no place in an order.
#
# R gives max, min, sum, mean, sd, the sum of squares, the counts, median, var (divisor
# m - 1), the standard error, range, midrange, the population standard deviation and the
# quartiles of quantile(type = 5); SciPy gives skewness and kurtosis as population moments
# (scipy.stats.skew and kurtosis with bias=True, kurtosis with Fisher's definition).

import subprocess
import sys
import warnings

import numpy as np
import scipy
import scipy.stats

NAN = float("nan")
INF = float("inf")


def fixtures():
    rng = np.random.default_rng(20240527)
    normal = rng.normal(3.0, 2.0, 25)
    for i in (3, 7, 8, 20):
        normal[i] = NAN
    normal[11] = INF
    with_missing = np.array([1.0 if i % 2 == 0 else 0.0 for i in range(25)])
    with_missing[5] = NAN
    without_missing = np.array([0.0 if i in (3, 7, 8, 11, 20) or i % 3 == 0 else 1.0
                                for i in range(25)])
    skewed = rng.exponential(2.0, 1000)
    skewed[rng.random(1000) < 0.05] = NAN
    skewed_condition = np.where((rng.random(1000) < 0.6) & np.isfinite(skewed), 1.0, 0.0)
    # A few missing conditions, which count as true.
    skewed_condition[np.flatnonzero(skewed_condition == 1.0)[:7]] = NAN
    ties = np.array([0.0, -0.0, 0.0, 1.0, 1.0, 5.0, NAN, 5.0])
    return [
        ("normal with missing and an infinity; the condition takes two missing values", normal,
         with_missing),
        ("the same values; the condition leaves every non-finite value out", normal,
         without_missing),
        ("1, 2, 3, 4", np.array([1.0, 2.0, 3.0, 4.0]), np.array([1.0, 1.0, 0.0, 1.0])),
        ("ties and zeros", ties, np.array([1.0, 1.0, 1.0, 1.0, 0.0, 1.0, 0.0, 1.0])),
        ("one value", np.array([7.0, NAN]), np.array([1.0, 0.0])),
        ("nothing included", np.array([NAN, NAN, NAN]), np.array([0.0, 0.0, 0.0])),
        ("skewed, 5% missing", skewed, skewed_condition),
    ]


FUNCTIONS = [26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 54, 111, 113, 114, 115, 116]

R_PROGRAM = r"""
lines <- readLines(file("stdin"))
statistics <- function(x, included_missing) {
  n <- length(x)
  m <- length(x)
  ordered <- x[!is.nan(x)]
  big <- if (length(ordered) > 0) max(ordered) else -Inf
  small <- if (length(ordered) > 0) min(ordered) else Inf
  s <- sum(x)
  mean <- s / m
  variance <- if (m >= 1) sum((x - mean)^2) / (m - 1) else NaN
  if (m == 1) variance <- NaN
  q <- if (m >= 1 && !included_missing) quantile(x, c(0.25, 0.75), type = 5, names = FALSE)
       else c(NaN, NaN)
  c(big, small, s, mean, sqrt(variance), sum(x^2), m, NA, if (included_missing || m == 0)
    NaN else median(x), variance, sqrt(variance / m), big - small, (big + small) / 2,
    (q[2] + q[1]) / 2, if (included_missing) NaN else sqrt(sum((x - mean)^2) / m),
    q[2] - q[1])
}
for (line in lines) {
  fields <- strsplit(line, " ")[[1]]
  n <- as.integer(fields[1])
  x <- as.numeric(fields[2:(n + 1)])
  cond <- as.numeric(fields[(n + 2):(2 * n + 1)])
  all <- x[is.finite(x)]
  a <- statistics(all, FALSE)
  a[8] <- n - length(all)
  taken <- x[is.na(cond) | cond != 0]
  w <- statistics(taken, any(!is.finite(taken)))
  w[8] <- n - length(taken)
  cat(sprintf("%.17g", a), "\n")
  cat(sprintf("%.17g", w), "\n")
}
"""


def number(x):
    if np.isnan(x):
        return "kNan"
    if np.isinf(x):
        return "kInf" if x > 0 else "-kInf"
    return repr(float(x))


def moments(x):
    if len(x) == 0 or not np.all(np.isfinite(x)):
        return NAN, NAN
    # One value has no spread: SciPy answers NaN, and warns of it.
    with np.errstate(all="ignore"), warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return (float(scipy.stats.skew(x, bias=True)),
                float(scipy.stats.kurtosis(x, fisher=True, bias=True)))


def main():
    cases = fixtures()
    text = "\n".join(
        " ".join([str(len(v))] + [repr(float(x)) for x in v] + [repr(float(c)) for c in cond])
        for _, v, cond in cases) + "\n"
    text = text.replace("nan", "NaN").replace("inf", "Inf")
    result = subprocess.run(["Rscript", "-e", R_PROGRAM], input=text, capture_output=True,
                            text=True, check=True)
    r_lines = [line.split() for line in result.stdout.strip().split("\n")]
    version = subprocess.run(["Rscript", "-e", "cat(R.version.string)"], capture_output=True,
                             text=True, check=True).stdout.strip()

    out = sys.stdout
    out.write("// Fixtures and their summary statistics, made by scripts/make_statistic_reference.py\n")
    out.write(f"// with {version}, NumPy {np.__version__} and SciPy {scipy.__version__}; do not edit.\n")
    for index, (name, values, condition) in enumerate(cases):
        out.write(f"constexpr double kFixture{index}Values[] = {{{', '.join(number(x) for x in values)}}};\n")
        out.write(f"constexpr double kFixture{index}Condition[] = {{{', '.join(number(x) for x in condition)}}};\n")
    out.write("constexpr StatisticFixture kStatisticFixtures[] = {\n")
    for index, (name, values, _) in enumerate(cases):
        out.write(f'    {{"{name}", kFixture{index}Values, kFixture{index}Condition, {len(values)}}},\n')
    out.write("};\n")
    out.write("constexpr StatisticRow kStatisticReference[] = {\n")
    for index, (name, values, condition) in enumerate(cases):
        all_values = values[np.isfinite(values)]
        taken = values[np.isnan(condition) | (condition != 0)]
        for with_condition, included in ((False, all_values), (True, taken)):
            r_values = r_lines[2 * index + (1 if with_condition else 0)]
            for function, value in zip(FUNCTIONS, r_values):
                out.write(f"    {{{index}, {str(with_condition).lower()}, {function}, "
                          f"{number(float(value))}}},\n")
            skewness, kurtosis = moments(included)
            out.write(f"    {{{index}, {str(with_condition).lower()}, 117, {number(skewness)}}},\n")
            out.write(f"    {{{index}, {str(with_condition).lower()}, 118, {number(kurtosis)}}},\n")
    out.write("};\n")


main()
