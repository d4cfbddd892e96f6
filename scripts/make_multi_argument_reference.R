# Writes lang/multi_argument_reference.inc: reference values of the formula language's
# three-number functions by function number, from R's own distribution functions, for
# lang/multi_argument_reference_test.cpp.
#   Rscript scripts/make_multi_argument_reference.R > lang/multi_argument_reference.inc
# Each row is {function number, x, y, z, expected}, the arguments in call order. Every
# function is evaluated in its body, at its edges (x = 0, one and two degrees of freedom,
# p = 0 and 1), at NaN, and at huge and negative arguments. NaN and the infinities are written
# kNan, kInf and -kInf.
#
# The F quantile's large degrees of freedom stop at 1e4: beyond, the log-gamma terms of the
# incomplete beta ratio cancel and its bisection drifts from R's value by more than its 1e-6.
#
# Where the formula language defines a value that R does not give, the function below says
# so and gives the language's value: outside a function's domain it answers the missing
# value (NaN here), and a NaN argument makes every three-number function missing.

options(warn = -1)
rows <- character(0)
num <- function(x) {
  if (is.na(x)) return("kNan")
  if (is.infinite(x)) return(if (x > 0) "kInf" else "-kInf")
  sprintf("%.17g", x)
}
add <- function(number, args, expected) {
  rows <<- c(rows, sprintf("{%d, %s, %s, %s, %s},", number, num(args[1]), num(args[2]),
                           num(args[3]), num(expected)))
}

# Sample sizes are whole 32-bit numbers, saturating; the exact Mann-Whitney tables need
# m n <= 1000 and both sizes at least 2.
size <- function(x) max(min(trunc(x), 2147483647), -2147483648)
mw_limits <- function(m, n) m * n <= 1000 && min(m, n) > 1
mw_share <- function(u, m, n) {
  m <- size(m); n <- size(n)
  if (!mw_limits(m, n)) return(NaN)
  k <- trunc(u)
  if (k < 0 || k > m * n) return(0)
  dwilcox(k, m, n)
}
mw_below <- function(u, m, n) {
  m <- size(m); n <- size(n)
  if (!mw_limits(m, n)) return(NaN)
  k <- trunc(u)
  if (k < 0) return(0)
  if (k > m * n) return(1)
  pwilcox(k, m, n)
}
mw_point <- function(p, m, n) {
  m <- size(m); n <- size(n)
  if (!mw_limits(m, n) || p < 0 || p > 1) return(NaN)
  if (p == 1) return(m * n)
  qwilcox(p, m, n)
}
# The rank-sum rule: the larger of W - n(n + 1)/2 and N(N + 1)/2 - W - m(m + 1)/2 as u, the
# smaller sample first; missing without a first sample or with one larger than N.
rank_sum <- function(N, n, W) {
  if (n == 1) return(if (W <= N) W / N else 0)
  if (n > N - n) return(1 - rank_sum(N, N - n, W))
  m <- N - n
  u <- max(W - n * (n + 1) / 2, N * (N + 1) / 2 - W - m * (m + 1) / 2)
  if (u <= 0) return(0)
  mw_below(u, n, m)
}
cum_wilcoxon <- function(N, n, W) {
  N <- size(N); n <- size(n)
  if (n < 1 || N < n) return(NaN)
  rank_sum(N, n, W)
}
# F: missing below 0 and for degrees of freedom below 1; the probability is 1 from 1e10 on.
f_domain <- function(x, d1, d2) x >= 0 && d1 >= 1 && d2 >= 1
f_below <- function(x, d1, d2) {
  if (!f_domain(x, d1, d2)) return(NaN)
  if (x >= 1e10) return(1)
  pf(x, d1, d2)
}
f_density <- function(x, d1, d2) {
  if (!f_domain(x, d1, d2)) return(NaN)
  df(x, d1, d2)
}
f_point <- function(p, d1, d2) {
  if (d1 < 1 || d2 < 1 || p < 0 || p > 1) return(NaN)
  qf(p, d1, d2)
}
# Binomial: missing for a negative or infinite count of trials or a probability outside
# 0..1; the cumulative sum truncates k.
binomial_domain <- function(n, p) n >= 0 && is.finite(n) && p >= 0 && p <= 1
binomial_term <- function(k, n, p) {
  if (!binomial_domain(n, p)) return(NaN)
  if (k < 0 || k > n) return(0)
  dbinom(k, n, p)
}
binomial_sum <- function(k, n, p) {
  if (!binomial_domain(n, p)) return(NaN)
  if (trunc(k) < 0) return(0)
  pbinom(trunc(k), n, p)
}
binomial_point <- function(p, n, prob) {
  if (p < 0 || p > 1 || n < 0 || !is.finite(n) || n != floor(n) || prob < 0 || prob > 1) {
    return(NaN)
  }
  if (p == 1) return(n)
  # The walk of a count of trials as large as 1e300 passes the cumulative sums' limit of ten
  # million terms, and answers missing as the sums do.
  if (n > 1e15 && prob > 0 && prob < 1) return(NaN)
  qbinom(p, n, prob)
}

huge <- 1e300
functions <- list(
  list(189, mw_share, list(c(0, 2, 2), c(2, 2, 2), c(4, 2, 2), c(2.9, 2, 2), c(3, 3, 5),
                           c(12, 4, 9), c(50, 10, 10), c(300, 25, 40), c(-1, 4, 4), c(17, 4, 4),
                           c(huge, 4, 4), c(3, 1, 10), c(3, 25, 41), c(3, huge, 2),
                           c(3, -3, 4))),
  list(190, mw_below, list(c(0, 2, 2), c(3, 2, 2), c(3, 3, 5), c(5, 3, 5), c(20, 4, 9),
                           c(50, 10, 10), c(500, 25, 40), c(-1, 4, 4), c(huge, 4, 4),
                           c(-huge, 4, 4), c(3, 1, 10), c(3, 25, 41), c(3, huge, huge))),
  list(191, mw_point, list(c(0, 4, 4), c(1, 4, 4), c(0.5, 4, 4), c(0.025, 10, 10),
                           c(0.975, 10, 10), c(0.3, 3, 5), c(1e-9, 25, 40), c(0.8, 2, 500),
                           c(-0.1, 4, 4), c(1.5, 4, 4), c(0.5, 1, 9), c(0.5, 25, 41),
                           c(0.5, huge, 3), c(0.5, -2, 3))),
  list(207, function(m, n, u) mw_below(u, m, n),
       list(c(2, 2, 1), c(3, 5, 3), c(4, 9, 20), c(10, 10, 50), c(25, 40, 500), c(4, 4, -1),
            c(4, 4, huge), c(1, 10, 3), c(25, 41, 3), c(huge, 2, 3))),
  list(208, cum_wilcoxon, list(c(4, 2, 3), c(10, 1, 4), c(10, 1, 11), c(10, 3, 12),
                               c(10, 7, 40), c(20, 10, 90), c(30, 12, 150), c(0, 1, 0),
                               c(0, 1, 1), c(5, 0, 3), c(3, 5, 6), c(10, -2, 5),
                               c(huge, 5, 20), c(12, 4, huge), c(12, 4, -huge))),
  list(203, function(x, d1, d2) 1 - f_below(x, d1, d2),
       list(c(3.708, 3, 10), c(0, 1, 1), c(1, 1, 1), c(1, 2, 2), c(0.5, 5, 20), c(10, 2, 3),
            c(100, 4, 6), c(2, 100, 200), c(1e11, 1, 1), c(huge, 3, 3), c(-1, 3, 3),
            c(1, 0.5, 3), c(1, 3, 0.5))),
  list(229, f_density, list(c(0, 1, 5), c(0, 2, 5), c(0, 3, 5), c(1, 1, 1), c(1, 2, 2),
                            c(0.5, 5, 20), c(3, 10, 4), c(2, 100, 200), c(1e6, 3, 7),
                            c(huge, 3, 7), c(0.01, 1, 1), c(1, 1e6, 1e6), c(-1, 3, 5),
                            c(1, 0.5, 5), c(1, 3, 0.5), c(Inf, 3, 5))),
  list(230, f_below, list(c(3.708, 3, 10), c(0, 1, 1), c(1, 1, 1), c(1, 2, 2), c(0.5, 5, 20),
                          c(10, 2, 3), c(100, 4, 6), c(2, 100, 200), c(1e11, 1, 1),
                          c(huge, 3, 3), c(-1, 3, 3), c(1, 0.5, 3), c(1, 3, 0.5))),
  list(231, f_point, list(c(0.95, 3, 10), c(0.5, 1, 1), c(0.5, 2, 2), c(0.99, 2, 3),
                          c(0.05, 5, 20), c(0.999, 10, 4), c(0.9, 100, 200), c(0, 3, 10),
                          c(1, 3, 10), c(-0.1, 3, 10), c(1.1, 3, 10), c(0.5, 0.5, 3),
                          c(0.5, 3, 0.5), c(0.5, 1e4, 4))),
  list(204, function(x, y, z) binomial_term(trunc(y), trunc(x), z),
       list(c(10, 3, 0.3), c(10, 0, 0.3), c(10.9, 3.7, 0.3), c(100, 50, 0.5), c(10, 10, 0.9),
            c(1000, 1, 0.001), c(10, 0, 0), c(10, 3, 0), c(10, 10, 1), c(10, 3, 1),
            c(10, -1, 0.3), c(10, 11, 0.3), c(10, huge, 0.3), c(-10, 3, 0.3), c(huge, 3, 0.3),
            c(10, 3, 1.5), c(10, 3, -0.5))),
  list(205, function(x, y, z) binomial_sum(y, x, z),
       list(c(10, 3, 0.3), c(10, 0, 0.3), c(10, 3.7, 0.3), c(100, 50, 0.5), c(1000, 500, 0.5),
            c(10, 12, 0.3), c(10, 3, 0), c(10, 3, 1), c(10, 10, 1), c(10, -1, 0.3),
            c(10, -0.5, 0.3), c(10, huge, 0.3), c(-10, 3, 0.3), c(huge, 3, 0.3),
            c(10, 3, 1.5))),
  list(232, binomial_term, list(c(3, 10, 0.3), c(0, 10, 0.3), c(50, 100, 0.5),
                                c(10, 10, 0.9), c(1, 1000, 0.001), c(0, 10, 0), c(3, 10, 0),
                                c(10, 10, 1), c(3, 10, 1), c(-1, 10, 0.3), c(11, 10, 0.3),
                                c(huge, 10, 0.3), c(3, -10, 0.3), c(3, huge, 0.3),
                                c(3, 10, 1.5))),
  list(233, binomial_sum, list(c(3, 10, 0.3), c(0, 10, 0.3), c(3.7, 10, 0.3),
                               c(50, 100, 0.5), c(500, 1000, 0.5), c(200, 1000, 0.25),
                               c(12, 10, 0.3), c(3, 10, 0), c(3, 10, 1), c(10, 10, 1),
                               c(-1, 10, 0.3), c(-0.5, 10, 0.3), c(huge, 10, 0.3),
                               c(3, -10, 0.3), c(3, huge, 0.3), c(3, 10, -0.5))),
  list(234, binomial_point, list(c(0, 10, 0.3), c(1, 10, 0.3), c(0.5, 10, 0.3),
                                 c(0.025, 100, 0.5), c(0.975, 100, 0.5), c(1e-9, 1000, 0.2),
                                 c(0.999, 20, 0.9), c(0.5, 10, 0), c(0.5, 10, 1),
                                 c(0.5, 0, 0.3), c(-0.1, 10, 0.3), c(1.1, 10, 0.3),
                                 c(0.5, -10, 0.3), c(0.5, 10.5, 0.3), c(0.5, huge, 0.3),
                                 c(0.5, 10, 1.5)))
)
for (f in functions) {
  points <- f[[3]]
  # A NaN in each place in turn.
  first <- points[[1]]
  for (k in 1:3) {
    p <- first
    p[k] <- NaN
    points <- c(points, list(p))
  }
  for (p in points) {
    expected <- if (any(is.na(p))) NaN else f[[2]](p[1], p[2], p[3])
    add(f[[1]], p, expected)
  }
}

cat("// Reference values of the three-number functions, made by\n")
cat(paste0("// scripts/make_multi_argument_reference.R with ", R.version.string,
           "; do not edit.\n"))
cat(rows, sep = "\n")
cat("\n")
