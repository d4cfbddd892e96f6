# Writes numeric/distribution_reference.inc: reference values of the probability
# distributions, from R's own distribution functions, for numeric/distributions_test.cpp.
#   Rscript scripts/make_distribution_reference.R > numeric/distribution_reference.inc
# Each row is {routine, argument 1, argument 2, argument 3, expected}; the arguments are in
# the order the routine takes them. Unused arguments are 0.

rows <- character(0)
num <- function(x) {
  if (is.nan(x) || is.na(x)) stop("reference value is not a number")
  if (is.infinite(x)) stop("reference value is infinite")
  sprintf("%.17g", x)
}
add <- function(routine, args, expected) {
  args <- c(args, rep(0, 3 - length(args)))
  rows <<- c(rows, sprintf("{\"%s\", %s, %s, %s, %s},", routine, num(args[1]), num(args[2]),
                           num(args[3]), num(expected)))
}

# ln Gamma(x + 1); the negative arguments are those where Gamma(x + 1) is positive.
for (x in c(0, 1e-5, 0.5, 1, 2.5, 4, 10, 50.5, 170, 1000, 1e5, 1e10, -0.25, -0.5, -0.9, -2.5)) {
  add("LogFactorial", x, lgamma(x + 1))
}
for (x in c(0.01, 0.5, 1, 1.5, 3, 7.3, 100, 1e6, -1.5)) add("LogGamma", x, lgamma(x))
for (x in c(0.001, 0.1, 0.5, 1, 5, 10.5, 150, -0.5, -1.5, -2.5)) add("GammaFunction", x, gamma(x))

# P(df / 2, x), arguments (x, df): the series (x <= 1 or x < df / 2), the continued
# fraction, both tails, and degrees of freedom up to 40000.
for (c in list(c(0.5, 1), c(0.9, 3), c(1, 1), c(2, 2), c(5, 3), c(0.5, 10), c(10, 10),
               c(30, 10), c(80, 10), c(0.01, 20), c(100, 100), c(200, 100), c(1e-5, 2),
               c(150, 400), c(10001, 20000), c(20000, 20000), c(21000, 40000))) {
  add("IncompleteGammaRatio", c, pgamma(c[1], c[2] / 2))
}

for (x in c(0, 1, -2, 5, 10, 38)) add("NormalDensity", x, dnorm(x))
for (x in c(0, 0.5, 1, 2, 3, 5, 10, 26, -0.5, -2)) {
  add("Erfc", x, 2 * pnorm(-x * sqrt(2)))
}
for (x in c(0, 1.96, -1.96, 3, 6, -5, -8, -10, -37)) add("NormalCDF", x, pnorm(x))
for (z in c(0, 0.1, 0.5, 1.28, 1.3, 2, 5, 9, 10, -1, -5, -14)) {
  add("NormalUpperTail", z, pnorm(z, lower.tail = FALSE))
}
# The inverse error function through the normal quantile, near 1 from the exact 1 - x.
for (x in c(0, 0.1, 0.5, 0.85, 0.9, 0.99, 0.999, 0.9999, 1 - 1e-9, 1 - 1e-12, -0.3, -0.95)) {
  v <- if (x > 0.5) qnorm((1 - x) / 2, lower.tail = FALSE) else qnorm((x + 1) / 2)
  add("InverseErf", x, v / sqrt(2))
}
for (p in c(0.5, 0.75, 0.975, 0.9999, 0.025, 0.001, 1e-5, 1e-10, 1e-15, 1e-20, 1e-100)) {
  add("NormalQuantile", p, qnorm(p))
}
for (p in c(0.5, 0.1, 0.08, 0.07, 0.025, 0.975, 0.999, 1e-3, 1e-8, 1e-17, 1e-300)) {
  add("NormalPercentagePoint", p, qnorm(p, lower.tail = FALSE))
}

# I_x(a, b), arguments (a, b, x), and its continued fraction alone: I_x(a, b) a / bt with
# bt = x^a (1 - x)^b / B(a, b), where the fraction is used (x < (a + 1) / (a + b + 2)).
for (c in list(c(2, 3, 0.4), c(0.5, 0.5, 0.1), c(5, 5, 0.5), c(1, 1, 0.3), c(10, 2, 0.9),
               c(0.3, 4, 0.01), c(50, 60, 0.45), c(200, 300, 0.4), c(2, 3, 1e-5),
               c(30, 30, 0.1), c(1, 10, 0.99), c(3, 0.7, 0.999))) {
  add("IncompleteBeta", c, pbeta(c[3], c[1], c[2]))
  if (c[3] < (c[1] + 1) / (c[1] + c[2] + 2)) {
    bt <- exp(c[1] * log(c[3]) + c[2] * log1p(-c[3]) - lbeta(c[1], c[2]))
    add("IncompleteBetaFraction", c, pbeta(c[3], c[1], c[2]) * c[1] / bt)
  }
}

# Student's t: arguments (t, df) or (p, df).
for (c in list(c(2.228, 10), c(1, 1), c(0.5, 5), c(3, 30), c(10, 3), c(50, 100), c(1e5, 2),
               c(-2, 7), c(0.01, 1000), c(4, 1e4))) {
  add("StudentTTwoTailProb", c, 2 * pt(-abs(c[1]), c[2]))
}
for (c in list(c(1.5, 5), c(-1.5, 5), c(0.2, 3), c(-6, 20), c(3, 1), c(-40, 2))) {
  add("StudentTCDF", c, pt(c[1], c[2]))
}
for (c in list(c(0.05, 10), c(0.05, 1), c(0.5, 2), c(0.01, 3), c(0.2, 4), c(1e-6, 5),
               c(0.9, 30), c(0.001, 100), c(0.05, 1e4), c(0.5, 6), c(1e-4, 3))) {
  add("HillInverseT", c, qt(c[1] / 2, c[2], lower.tail = FALSE))
}
for (c in list(c(0.975, 10), c(0.025, 10), c(0.9, 3), c(0.6, 50), c(0.999, 4), c(0.3, 7),
               c(0.75, 1), c(0.1, 2))) {
  add("StudentTQuantile", c, qt(c[1], c[2]))
}

# F: arguments (F, df1, df2) or (p, df1, df2).
for (c in list(c(3.708, 3, 10), c(1, 1, 1), c(0.5, 5, 20), c(10, 2, 3), c(100, 4, 6),
               c(0.01, 10, 10), c(2, 100, 200), c(1e6, 1, 1))) {
  add("FDistributionCDF", c, pf(c[1], c[2], c[3]))
}
for (c in list(c(0.95, 3, 10), c(0.5, 1, 1), c(0.99, 2, 3), c(0.05, 5, 20), c(0.999, 10, 4),
               c(0.9, 100, 200), c(0.999999, 2, 2), c(0.001, 3, 8), c(0.5, 30, 4))) {
  add("FDistributionQuantile", c, qf(c[1], c[2], c[3]))
}

# Chi-square: arguments (x, df) or (p, df); the probability truncates df.
for (c in list(c(3.841459, 1), c(1, 2), c(5, 3), c(10, 4), c(20, 9), c(0.001, 5), c(46, 30),
               c(47, 30), c(50, 60), c(100, 100), c(200, 3), c(1000, 1000), c(1500, 1500),
               c(1e4, 9999), c(2.5, 2.9), c(1e5, 1e5), c(2e6, 2e6), c(9.9e5, 1e6))) {
  add("ChiSquareCDF", c, pchisq(c[1], trunc(c[2])))
}
for (c in list(c(0.95, 1), c(0.5, 2), c(0.05, 10), c(0.99, 5), c(1e-5, 3), c(0.999, 100),
               c(0.01, 1.5), c(0.3, 1000), c(1e-10, 2), c(0.9999, 20))) {
  add("ChiSquareQuantile", c, qchisq(c[1], c[2]))
}

# Binomial and Poisson: arguments (n, k), (k, n, p) and (k, mean).
for (c in list(c(10, 3), c(100, 50), c(1e6, 10), c(5.5, 2))) {
  add("LogBinomialCoefficient", c, lgamma(c[1] + 1) - lgamma(c[2] + 1) - lgamma(c[1] - c[2] + 1))
}
for (c in list(c(3, 10, 0.3), c(0, 10, 0.3), c(50, 100, 0.5), c(10, 10, 0.9), c(1, 1000, 0.001))) {
  add("BinomialProbability", c, dbinom(c[1], c[2], c[3]))
}
for (c in list(c(3, 10, 0.3), c(0, 10, 0.3), c(50, 100, 0.5), c(9, 10, 0.9), c(500, 1000, 0.5),
               c(200, 1000, 0.25), c(100, 1e6, 1e-4), c(500000, 1e6, 0.5), c(3.7, 10, 0.3),
               c(12, 10, 0.3), c(40, 50, 0.2))) {
  add("BinomialCDF", c, pbinom(trunc(c[1]), c[2], c[3]))
}
for (c in list(c(0, 1), c(3, 2.5), c(20, 10), c(100, 100), c(0, 700))) {
  add("PoissonProbability", c, dpois(c[1], c[2]))
}
for (c in list(c(0, 1), c(3, 2.5), c(20, 10), c(100, 100), c(1e6, 1e6), c(5, 20), c(50, 5),
               c(2.9, 2.5))) {
  add("PoissonCDF", c, ppois(trunc(c[1]), c[2]))
}

cat("// Reference values of the probability distributions, made by\n")
cat(paste0("// scripts/make_distribution_reference.R with ", R.version.string, "; do not edit.\n"))
cat(rows, sep = "\n")
cat("\n")
