# Writes lang/function_reference.inc: reference values of the formula language's
# one-argument functions and two-operand kernels, by function number, from R's own
# functions, for lang/function_reference_test.cpp.
#   Rscript scripts/make_function_reference.R > lang/function_reference.inc
# Each row is {function number, a, b, expected}; b is 0 for a one-argument function. Every
# function is evaluated in its body, in its tails, at NaN and at the infinities. NaN and the
# infinities are written kNan, kInf and -kInf.
#
# Where the formula language defines a value that R does not give, the function below says
# so and gives the language's value: outside a function's domain the kernels answer the
# missing value (NaN here) or the fixed values their algorithms state.

options(warn = -1)
rows <- character(0)
num <- function(x) {
  if (is.na(x)) return("kNan")
  if (is.infinite(x)) return(if (x > 0) "kInf" else "-kInf")
  sprintf("%.17g", x)
}
add <- function(number, a, b, expected) {
  rows <<- c(rows, sprintf("{%d, %s, %s, %s},", number, num(a), num(b), num(expected)))
}
specials <- c(NaN, Inf, -Inf)

# One-argument functions: number, function, points beside NaN and the infinities.
# Halves go down: floor(x + 0.5), one less when x + 0.5 is whole.
round_down <- function(x) {
  h <- x + 0.5
  y <- floor(h)
  if (!is.na(y) && y == h) y - 1 else y
}
# A non-finite x is left as it is.
sign_of <- function(x) if (!is.finite(x)) x else sign(x)
# The inverse error function: plus infinity from 1 up and for NaN (which counts as not
# negative), minus infinity from -1 down.
# Near 1 the upper tail is taken from the exact 1 - x.
inverse_erf <- function(x) {
  if (is.na(x) || x >= 1) return(Inf)
  if (x <= -1) return(-Inf)
  if (x > 0.5) return(qnorm((1 - x) / 2, lower.tail = FALSE) / sqrt(2))
  qnorm((x + 1) / 2) / sqrt(2)
}
# The normal quantile of p: minus infinity for -1e-5 < p <= 0, plus infinity for
# 1 <= p < 1.00001, missing beyond.
normal_quantile <- function(p) {
  if (is.na(p)) return(NaN)
  if (p <= -1e-5 || p >= 1.00001) return(NaN)
  if (p <= 0) return(-Inf)
  if (p >= 1) return(Inf)
  qnorm(p)
}
# The six-term series meets infinity minus infinity at the infinities: missing.
gamma_of <- function(x) if (is.infinite(x)) NaN else gamma(x)
ln_gamma <- function(x) if (is.infinite(x)) NaN else lgamma(x)
# The inverse hyperbolic cosine is the same for x and -x.
arc_cosh <- function(x) acosh(abs(x))
# The inverse hyperbolic tangent is missing from |x| = 1 on.
arc_tanh <- function(x) if (is.na(x) || abs(x) >= 1) NaN else atanh(x)

unary <- list(
  list(0, sqrt, c(4, 2, 1e-300, 1e300, 0, -1)),
  list(1, function(x) x * x, c(3, -1.5, 1e200, 1e-200)),
  list(2, abs, c(-3.25, 2, -0)),
  list(3, round_down, c(2.5, -2.5, 2.4, 2.6, -0.4, 1e16)),
  list(4, floor, c(2.7, -2.7, -0.5, 1e300)),
  list(5, ceiling, c(2.7, -2.7, -0.5, 1e300)),
  list(6, exp, c(1, -1, 700, -745, 710)),
  list(7, log, c(1, 2.718281828459045, 1e-300, 1e300, 0, -1)),
  list(8, expm1, c(1e-10, 1, -1, 700)),
  list(9, log1p, c(1e-10, 1, -0.5, -1, -2)),
  list(10, sin, c(1, -2, 1e6, 0)),
  list(11, cos, c(1, -2, 1e6)),
  list(13, tan, c(1, -2, 1.5)),
  list(14, atan, c(1, -2, 1e10)),
  list(15, asin, c(0.5, -1, 1, 2)),
  list(16, acos, c(0.5, -1, 1, 2)),
  list(17, sinh, c(1, -2, 700)),
  list(18, cosh, c(1, -2, 700)),
  list(19, tanh, c(0.5, -2, 30)),
  list(20, asinh, c(1, -2, 1e10)),
  list(21, arc_cosh, c(1, 2, 1e10, 0.5, -2)),
  list(22, arc_tanh, c(0.5, -0.9, 1e-12, 1, 2)),
  list(24, function(x) -x, c(2, -3, 0)),
  list(25, function(x) 1 / x, c(2, -4, 0, 1e-310)),
  list(36, sign_of, c(-2, 0, 3, -0, 1e-300)),
  list(38, log10, c(100, 0.001, 0, -1)),
  list(39, trunc, c(2.5, -2.5, 1e300)),
  list(40, function(x) floor(x + 0.5), c(2.5, -2.5, 2.4, -0.5)),
  list(41, function(x) floor(x + 0.5), c(2.5, -2.5, 3.5, 0.5)),
  list(42, inverse_erf, c(0, 0.5, -0.3, 0.85, 0.9, 0.999999, 1 - 1e-12, 1, -1, 2)),
  list(43, normal_quantile, c(0.5, 0.975, 0.025, 1e-10, 1e-100, 0.9999999, 0, 1, -0.5, 2)),
  list(44, function(p) qnorm(p, lower.tail = FALSE), c(0.5, 0.025, 0.975, 1e-8, 1e-300, 0, 1,
                                                       -0.5, 2)),
  list(45, gamma_of, c(0.5, 5, 10.5, 1e-5, 150, -1.5, -0.5, 172)),
  list(46, pnorm, c(0, 1.96, -1.96, 5, -8, -37, 40)),
  list(47, function(x) 2 * pnorm(-x * sqrt(2)), c(0, 0.5, 2, 5, 26, -0.5, -2, 30)),
  # Half the two-sided tail of Student's t with 1000000 degrees of freedom.
  list(200, function(x) pt(-abs(x), 1e6), c(0, 1.96, -1.96, 5, 8)),
  # ln Gamma(x): LnGamma(5) is ln 24.
  list(206, ln_gamma, c(5, 0.5, 1, 100, 1e6, -1.5, 1e-5)),
  list(220, dnorm, c(0, 1, -2, 38, 40)),
  list(221, pnorm, c(0, 1.96, -1.96, 5, -8, -37, 40)),
  list(222, normal_quantile, c(0.5, 0.975, 0.025, 1e-10, 1e-100, 0, 1, -0.5, 2))
)
for (f in unary) {
  for (x in c(f[[3]], specials)) add(f[[1]], x, 0, f[[2]](x))
}

# Two-operand kernels: number, function of (a, b), points (a, b).
# The chi-square distribution truncates its degrees of freedom and is missing below 1 and
# for a negative or missing x.
chi_cdf <- function(x, df) {
  n <- trunc(df)
  if (is.na(x) || is.na(n) || x < 0 || n < 1) return(NaN)
  pchisq(x, n)
}
chi_quantile <- function(p, df) {
  if (is.na(p) || is.na(df) || df < 1 || p < 0 || p > 1) return(NaN)
  qchisq(p, df)
}
# The Poisson term exp(k ln(mean) - ln k! - mean): at an infinite k its log-factorial series
# is missing, so the term is too.
poisson_term <- function(k, mean) if (is.infinite(k)) NaN else dpois(k, mean)
poisson_sum <- function(k, mean) {
  if (is.na(k)) return(NaN)
  if (trunc(k) < 0) return(0)
  ppois(trunc(k), mean)
}
student_quantile <- function(p, df) {
  if (is.na(p) || is.na(df) || p < 0 || p > 1) return(NaN)
  qt(p, df)
}
# The t density is missing for df <= 0, and for an infinite df, whose log-gamma terms are
# not finite.
t_density <- function(x, df) {
  if (is.na(x) || is.na(df) || df <= 0 || is.infinite(df)) return(NaN)
  dt(x, df)
}
# The chi-square density truncates its degrees of freedom as the distribution does, and is
# missing where the distribution is.
chi_density <- function(x, df) {
  n <- trunc(df)
  if (is.na(x) || is.na(n) || x < 0 || n < 1) return(NaN)
  dchisq(x, n)
}
# The Poisson quantile is missing where the Poisson sum is (a mean that is not a finite
# positive number) and for p outside 0..1; p = 1 is plus infinity.
poisson_quantile <- function(p, mean) {
  if (is.na(p) || is.na(mean) || p < 0 || p > 1 || mean <= 0 || is.infinite(mean)) return(NaN)
  qpois(p, mean)
}
arithmetic_points <- list(c(1, 2), c(1e308, 1e308), c(Inf, -Inf), c(NaN, 1), c(Inf, 1),
                          c(-7, 3), c(1, 0), c(0, 0), c(-1, 0))
chi_points <- list(c(3.841459, 1), c(10, 4), c(1, 2.9), c(100, 100), c(0, 3), c(1e11, 3),
                   c(-1, 3), c(5, 0.5), c(NaN, 3), c(3, NaN), c(Inf, 3), c(-Inf, 3))
quantile_chi_points <- list(c(0.05, 1), c(0.05, 1.5), c(0.95, 10.4), c(1e-5, 3), c(0.5, 2.5),
                            c(0.999, 100), c(NaN, 3), c(0.05, NaN), c(Inf, 3), c(-Inf, 3))
binary <- list(
  list(70, function(a, b) a + b, arithmetic_points),
  list(71, function(a, b) a - b, c(arithmetic_points, list(c(Inf, Inf)))),
  list(72, function(a, b) a * b, c(arithmetic_points, list(c(0, Inf)))),
  list(73, function(a, b) a / b, c(arithmetic_points, list(c(Inf, Inf), c(1, Inf)))),
  list(74, function(a, b) floor(a / b), list(c(-7, 3), c(7, 2), c(7, 0), c(Inf, 2), c(1, Inf),
                                             c(NaN, 1), c(1, -Inf))),
  list(75, function(a, b) a - floor(a / b) * b, list(c(-7, 3), c(7, -3), c(5.5, 2), c(7, 0),
                                                     c(Inf, 2), c(1, Inf), c(NaN, 1))),
  list(84, function(a, b) if (!is.na(b) && b == 2) a * a else a^b,
       list(c(2, 10), c(-3, 2), c(2, 0.5), c(-8, 1 / 3), c(0, -1), c(NaN, 0), c(1, NaN),
            c(Inf, 2), c(2, -Inf), c(-Inf, 3), c(NaN, 2))),
  list(85, function(a, b) if (is.na(a) || is.na(b)) NaN else min(a, b),
       list(c(1, 2), c(2, 1), c(-Inf, 0), c(NaN, 1), c(1, NaN), c(Inf, Inf))),
  list(86, function(a, b) if (is.na(a) || is.na(b)) NaN else max(a, b),
       list(c(1, 2), c(2, 1), c(-Inf, 0), c(NaN, 1), c(1, NaN), c(Inf, Inf))),
  list(89, function(a, b) 1 - chi_cdf(a, b), chi_points),
  # invt: Student's t at 1 - a / 2.
  list(90, function(a, b) student_quantile(1 - a / 2, b),
       list(c(0.05, 10), c(0.01, 3), c(0.5, 5), c(1e-6, 5), c(0.05, 1), c(0.2, 2),
            c(0.001, 100), c(NaN, 5), c(0.05, NaN), c(Inf, 5), c(-Inf, 5))),
  # mdchi: the chi-square quantile at 1 - a with the degrees of freedom rounded half up.
  list(91, function(a, b) chi_quantile(1 - a, floor(b + 0.5)), quantile_chi_points),
  list(106, function(a, b) a, list(c(3, 4), c(NaN, 1), c(Inf, 2), c(-Inf, NaN))),
  list(201, function(a, b) if (is.na(a)) NaN else 2 * pt(-abs(a), b),
       list(c(2.228, 10), c(-2, 7), c(0, 5), c(50, 100), c(1e10, 3), c(4, 1e4), c(NaN, 3),
            c(Inf, 3), c(-Inf, 3))),
  list(202, function(a, b) 1 - chi_cdf(a, b), chi_points),
  list(209, function(a, b) chi_quantile(1 - a, floor(b + 0.5)), quantile_chi_points),
  list(224, function(a, b) if (is.na(a)) NaN else pt(a, b),
       list(c(1.5, 5), c(-1.5, 5), c(-6, 20), c(3, 1), c(0, 4), c(-40, 2), c(NaN, 5),
            c(Inf, 5), c(-Inf, 5))),
  list(225, student_quantile, list(c(0.975, 10), c(0.025, 10), c(0.9, 3), c(0.75, 1),
                                   c(0.1, 2), c(0.5, 7), c(0.999, 4), c(NaN, 5), c(Inf, 5),
                                   c(-Inf, 5))),
  list(227, chi_cdf, chi_points),
  list(228, chi_quantile, list(c(0.95, 1), c(0.5, 2), c(0.05, 10), c(1e-10, 2), c(0.01, 1.5),
                               c(0, 3), c(1, 3), c(0.5, 0.5), c(NaN, 3), c(Inf, 3),
                               c(-Inf, 3))),
  list(235, poisson_term, list(c(3, 2.5), c(0, 1), c(20, 10), c(100, 100), c(NaN, 2),
                               c(Inf, 2), c(2, NaN))),
  list(236, poisson_sum, list(c(3, 2.5), c(2.9, 2.5), c(0, 1), c(20, 10), c(100, 100),
                              c(-1, 2), c(NaN, 2), c(Inf, 2), c(-Inf, 2))),
  list(223, t_density, list(c(0, 1), c(0, 2), c(1, 1), c(-2.5, 2), c(1.5, 5), c(3, 30),
                            c(0.5, 0.3), c(1e5, 3), c(-1e10, 10), c(1e200, 3), c(2, 1e6),
                            c(2, 0), c(2, -1), c(NaN, 3), c(2, NaN), c(Inf, 3), c(-Inf, 3),
                            c(2, Inf))),
  list(226, chi_density, list(c(0, 1), c(0, 2), c(0, 3), c(1, 1), c(2.5, 2.9), c(10, 4),
                              c(0.01, 1), c(50, 60), c(1000, 1000), c(1e5, 1e5), c(1e300, 3),
                              c(-1, 3), c(1, 0.5), c(NaN, 2), c(2, NaN), c(Inf, 2),
                              c(-Inf, 2), c(2, Inf))),
  list(237, poisson_quantile, list(c(0, 2), c(1, 2), c(0.5, 2), c(0.025, 10), c(0.975, 10),
                                   c(1e-10, 3), c(0.999999, 100), c(0.5, 1e6), c(0.3, 1e-3),
                                   c(0.9, 1e-3), c(-0.1, 2), c(1.1, 2), c(0.5, 0), c(0.5, -1),
                                   c(NaN, 2), c(0.5, NaN), c(0.5, Inf), c(Inf, 2)))
)
for (f in binary) {
  for (p in f[[3]]) add(f[[1]], p[1], p[2], f[[2]](p[1], p[2]))
}

cat("// Reference values of the one-argument functions and two-operand kernels, made by\n")
cat(paste0("// scripts/make_function_reference.R with ", R.version.string, "; do not edit.\n"))
cat(rows, sep = "\n")
cat("\n")
