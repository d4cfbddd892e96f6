# Writes lang/correlation_reference.inc: Pearson correlations of pairs of vectors with missing
# values from R's cor(x, y, use = "complete.obs"), for lang/multi_argument_reference_test.cpp
# (the formula language's corr).
#   Rscript scripts/make_correlation_reference.R > lang/correlation_reference.inc
# Each row is {{x}, {y}, expected}; a missing value is written kNan. Where no correlation
# exists (a constant variable, fewer than two complete cases) R answers NA or stops, and the
# formula language gives the missing value, written kNan.

options(warn = -1)
num <- function(x) if (is.na(x)) "kNan" else sprintf("%.17g", x)
vec <- function(v) paste0("{", paste(vapply(v, num, ""), collapse = ", "), "}")
rows <- character(0)
add <- function(x, y) {
  r <- tryCatch(suppressWarnings(cor(x, y, use = "complete.obs")), error = function(e) NA)
  rows <<- c(rows, sprintf("{%s, %s, %s},", vec(x), vec(y), num(r)))
}

add(c(1.5, 2, NA, 4.25, 5, 7, 3.3, NA, 10, -2), c(2, 1, 3, NA, 6, 8.5, 2.2, 4, 11, -1))
add(c(1, 2, 3, 4), c(3, 5, 7, 9))
add(c(1, 2, 3), c(-2, -3, -4))
# Values far from zero with a small spread, where a one-pass formula would cancel.
add(1e8 + c(0.1, 0.4, 0.2, 0.9, 0.5), 1e8 + c(0.3, 0.2, 0.8, 0.7, 0.1))
set.seed(1998)
x <- rnorm(60)
y <- 0.6 * x + rnorm(60)
x[sample(60, 6)] <- NA
y[sample(60, 6)] <- NA
add(x, y)
add(c(1, 1, 1), c(1, 2, 3))
add(c(5), c(7))
add(c(NA, 2), c(1, NA))
add(numeric(0), numeric(0))

cat("// Reference correlations, made by\n")
cat(paste0("// scripts/make_correlation_reference.R with ", R.version.string, "; do not edit.\n"))
cat(rows, sep = "\n")
cat("\n")
