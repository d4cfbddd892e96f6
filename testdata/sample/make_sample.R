# Systematic samples: every period-th case from the starting case, as R's seq() gives them.
# A start past the last case starts at the last case. Run from the repository root:
#   Rscript testdata/sample/make_sample.R
# It writes testdata/sample/systematic_samples.inc: {N, start, period, {case numbers}}, the
# sampled cases 1-based in the order taken.
cases <- list(
  c(10, 3, 4), c(10, 20, 1), c(10, 1, 2), c(10, 10, 2), c(25, 1, 1), c(7, 7, 3),
  c(1, 1, 1), c(1, 5, 9), c(100, 5, 7), c(12, 2, 5), c(10, 1, 2147483647),
  c(2147483647, 1, 2147483647), c(2147483647, 2147483647, 1),
  c(2147483647, 2147483000, 300), c(2147483647, 2147483647, 2147483647),
  c(1000000, 999999, 2), c(2000000000, 1, 1000000000)
)
out <- file("testdata/sample/systematic_samples.inc", "w")
cat("// Made by testdata/sample/make_sample.R from R's seq(); do not edit.\n", file = out)
cat("// {N, start, period, {the sampled case numbers, 1-based}}\n", file = out)
for (c in cases) {
  n <- c[1]; start <- c[2]; period <- c[3]
  s <- seq(min(start, n), n, by = period)
  cat(sprintf("    {%.0f, %.0f, %.0f, {%s}},\n", n, start, period,
              paste(sprintf("%.0f", s), collapse = ", ")), file = out)
}
close(out)
