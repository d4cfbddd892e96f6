# Writes numeric/rank_reference.inc: exact null probabilities of the rank statistics from
# R's pwilcox and psignrank, for numeric/rank_distributions_test.cpp.
#   Rscript scripts/make_rank_reference.R > numeric/rank_reference.inc
# Rows are {routine, a, b, c, expected}:
#   "MannWhitney", m, n, u: P(U <= u) = pwilcox(u, m, n);
#   "RankSum", N, n, W: with m = N - n the larger of W - n(n + 1)/2 and
#     N(N + 1)/2 - W - m(m + 1)/2 as u, P(U <= u) for samples n and m (the smaller sample
#     first, as the program orders them);
#   "SignedRank", n, w, 0: P(V >= t) = psignrank(t - 1, n, lower.tail = FALSE) with
#     t = N(N + 1)/2 - w when w is below half of that sum, else w.

rows <- character(0)
add <- function(routine, a, b, c, expected) {
  rows <<- c(rows, sprintf("{\"%s\", %s, %s, %s, %.17g},", routine, format(a), format(b),
                           format(c), expected))
}

for (mn in list(c(2, 2), c(3, 5), c(5, 3), c(4, 9), c(10, 10), c(7, 13), c(25, 40),
                c(2, 500), c(31, 32))) {
  m <- mn[1]
  n <- mn[2]
  for (u in unique(round(c(0, 1, m * n / 4, m * n / 2 - 1, m * n / 2, 3 * m * n / 4,
                           m * n - 1, m * n)))) {
    add("MannWhitney", m, n, u, pwilcox(u, m, n))
  }
}

rank_sum <- function(N, n, W) {
  if (n > N - n) return(1 - rank_sum(N, N - n, W))
  m <- N - n
  u <- max(W - n * (n + 1) / 2, N * (N + 1) / 2 - W - m * (m + 1) / 2)
  if (u <= 0) return(0)
  pwilcox(u, n, m)
}
for (c in list(c(10, 4, 15), c(10, 4, 30), c(20, 8, 60), c(20, 12, 100), c(30, 10, 120),
               c(30, 10, 200), c(15, 5, 40))) {
  add("RankSum", c[1], c[2], c[3], rank_sum(c[1], c[2], c[3]))
}

for (n in c(1, 2, 5, 10, 15, 20, 25, 30)) {
  s <- n * (n + 1) / 2
  for (w in unique(round(c(0, 1, s / 4, s / 2 - 1, s / 2, s / 2 + 1, 3 * s / 4, s - 1, s)))) {
    t <- if (w < s %/% 2) s - w else w
    add("SignedRank", n, w, 0, psignrank(t - 1, n, lower.tail = FALSE))
  }
}

cat("// Exact null probabilities of the rank statistics, made by\n")
cat(paste0("// scripts/make_rank_reference.R with ", R.version.string, "; do not edit.\n"))
cat(rows, sep = "\n")
cat("\n")
