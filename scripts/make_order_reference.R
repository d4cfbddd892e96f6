# Writes store/testdata/order_reference.inc: reference ranks, quantiles and normal scores
# from R, for store/order_reference_test.cpp.
#   Rscript scripts/make_order_reference.R > store/testdata/order_reference.inc
# Ranks are 0-based (R's rank - 1), missing keys kept missing (na.last = "keep"), with ties
# averaged ("average") or in case order ("first"), ascending and descending (the ranks of
# -x). Quantiles are type 5. Normal scores are qnorm(ppoints(m, a = 1/3)) taken at the ranks
# with ties in case order, m being the number of keys that are not missing.

num <- function(x) {
  paste0("{", paste(ifelse(is.na(x), "kNA", sprintf("%.17g", x)), collapse = ", "), "}")
}

set.seed(20261221)
rank_tables <- list(
  list("the example", c(3, 1, 3, 2)),
  list("missing keys", c(2, NA, 1, 2, NA, 0.5, 2)),
  list("all tied", c(4, 4, 4, 4, 4)),
  list("one key", c(7)),
  list("negative and zero", c(-1, 0, -1, 3, 0, 0, -2.5)),
  list("many ties", sample(0:4, 60, replace = TRUE)),
  list("ties and missing", ifelse(runif(80) < 0.15, NA, round(rnorm(80), 1)))
)
cat("// Made by scripts/make_order_reference.R with", R.version.string, "; do not edit.\n")
cat("#define KORVEL_RANK_TABLES \\\n")
for (t in rank_tables) {
  x <- t[[2]]
  r <- function(v, m) rank(v, na.last = "keep", ties.method = m) - 1
  cat(sprintf("  {\"%s\", %s, %s, %s, %s, %s}, \\\n", t[[1]], num(x), num(r(x, "average")),
              num(r(x, "first")), num(r(-x, "average")), num(r(-x, "first"))))
}
cat("\n")

quantile_tables <- list(
  list("four values", c(1, 2, 3, 4)),
  list("one value", c(5)),
  list("two values", c(10, -10)),
  list("unsorted with ties", c(3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5)),
  list("normal sample", round(rnorm(37), 3))
)
ps <- c(0, 0.01, 0.1, 0.25, 1 / 3, 0.5, 0.6, 0.75, 0.9, 0.99, 1)
cat("#define KORVEL_QUANTILE_PROBABILITIES ", num(ps), "\n", sep = "")
cat("#define KORVEL_QUANTILE_TABLES \\\n")
for (t in quantile_tables) {
  x <- t[[2]]
  cat(sprintf("  {\"%s\", %s, %s}, \\\n", t[[1]], num(x),
              num(unname(quantile(x, ps, type = 5)))))
}
cat("\n")

score_tables <- list(
  list("three keys", c(2, 1, 3)),
  list("ties in case order", c(1, 0, 1, 1, 0, 2)),
  list("missing keys", c(0.3, NA, -1, 0.3, NA, 5, 2)),
  list("normal sample", ifelse(runif(50) < 0.1, NA, round(rnorm(50), 1)))
)
cat("#define KORVEL_SCORE_TABLES \\\n")
for (t in score_tables) {
  x <- t[[2]]
  m <- sum(!is.na(x))
  scores <- qnorm(ppoints(m, a = 1 / 3))[rank(x, na.last = "keep", ties.method = "first")]
  cat(sprintf("  {\"%s\", %s, %s}, \\\n", t[[1]], num(x), num(scores)))
}
cat("\n")
