# Writes numeric/fisher_reference.inc: R's two-sided fisher.test p-values of 2 by 2 tables
# for numeric/fisher_exact_test.cpp.
#   Rscript scripts/make_fisher_reference.R > numeric/fisher_reference.inc
# Each row is {a, b, c, d, p} for the table a b / c d: every table of at most 9 cases, 1000
# random tables of cells 0-99, tables with a zero row or column, and tables of 10,000 and
# more cases.

fisher_p <- function(t) fisher.test(matrix(t, 2, byrow = TRUE))$p.value

tables <- list()
add <- function(t) tables[[length(tables) + 1]] <<- t
for (a in 0:9) for (b in 0:(9 - a)) for (c in 0:(9 - a - b)) for (d in 0:(9 - a - b - c)) {
  if (a + b + c + d > 0) add(c(a, b, c, d))
}
for (t in list(c(3, 1, 1, 3), c(8, 2, 1, 5), c(0, 5, 5, 0), c(10, 10, 10, 10),
               c(59, 6, 30, 2), c(98, 81, 40, 41), c(0, 0, 13, 40), c(25, 31, 0, 0),
               c(0, 17, 0, 60), c(44, 0, 9, 0), c(0, 0, 0, 70000), c(12, 0, 0, 0),
               c(10000, 12000, 11000, 9000), c(10000, 10003, 10001, 10000),
               c(50000, 49000, 51000, 50500), c(100000, 1, 1, 100000), c(0, 30000, 30000, 0),
               c(123456, 654321, 234567, 765432), c(20000, 3, 5, 40000),
               c(1, 99999, 60000, 40000), c(700000, 300000, 300200, 699800))) {
  add(t)
}
set.seed(18)
for (i in 1:1000) add(sample(0:99, 4, replace = TRUE))

cat("// Two-sided fisher.test p-values of 2 by 2 tables, made by\n")
cat(paste0("// scripts/make_fisher_reference.R with ", R.version.string, "; do not edit.\n"))
for (t in tables) {
  cat(sprintf("{%d, %d, %d, %d, %.17g},\n", t[1], t[2], t[3], t[4], fisher_p(t)))
}
