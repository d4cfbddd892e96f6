# Writes numeric/fisher_reference.inc: two-sided probabilities of 2 by 2 tables for
# numeric/fisher_exact_test.cpp.
#   Rscript scripts/make_fisher_reference.R > numeric/fisher_reference.inc
# Each row is {a, b, c, d, p, exact}. When no other table with the same margins has a
# probability within 5e-5 of the observed table's, p is R's fisher.test and exact is 0: the
# walk's 5e-5 cut-offs and the rounding to 0.0001 keep the answer within 1.5e-4 of it.
# Otherwise which near tables count depends on those cut-offs, and p (exact 1) comes from
# the transcription of the walk below, rounded as the program rounds.

lanczos <- c(76.18009173, -86.50532033, 24.01409822, -1.231739516, 0.00120858003, -5.36382e-6)
log_factorial <- function(x) {
  if (x < 0) {
    t <- -pi * x
    return(log(t / sin(t)) - log_factorial(-x))
  }
  u <- (x + 0.5) * log(x + 5.5) - (x + 5.5)
  s <- 1
  for (j in 1:6) s <- s + lanczos[j] / (x + j)
  log(2.50662827465 * s) + u
}
log_choose <- function(n, k) log_factorial(n) - (log_factorial(k) + log_factorial(n - k))
table_probability <- function(t) {
  if (any(t < 0)) return(0)
  exp(log_choose(t[1] + t[2], t[1]) + log_choose(t[3] + t[4], t[3]) -
        log_choose(sum(t), t[1] + t[3]))
}

# A walk lowers cells lo[1] and lo[2] of the table (lo[1] the one watched) and raises the
# other two.
step_factor <- function(t, lo) {
  up <- setdiff(1:4, lo)
  t[lo[1]] * t[lo[2]] / ((t[up[1]] + 1) * (t[up[2]] + 1))
}
step <- function(t, lo, by = 1) {
  up <- setdiff(1:4, lo)
  t[lo] <- t[lo] - by
  t[up] <- t[up] + by
  t
}
tail_walk <- function(t, lo, p0) {
  if (!(p0 > 0)) return(0)
  s <- p0
  p <- p0
  while (t[lo[1]] > 0) {
    x <- t[lo[1]]
    p <- p * step_factor(t, lo)
    if (x * p < 5e-5) break
    s <- s + p
    t <- step(t, lo)
  }
  s
}
smaller_first <- function(t, i, j) if (t[i] <= t[j]) c(i, j) else c(j, i)

walk_probability <- function(t) {
  if (any(t < 0)) return(0)
  n <- sum(t)
  if (n == 0) return(1)
  det <- t[1] * t[4] - t[2] * t[3]
  v <- 2 * abs(det) / n + 1
  k <- if (v == floor(v)) v - 1 else floor(v)
  lo <- if (det > 0) smaller_first(t, 2, 3) else smaller_first(t, 1, 4)
  p0 <- table_probability(t)
  tail1 <- tail_walk(t, lo, p0)
  if (k == 0) {
    tail2 <- 1 - tail1
  } else {
    mirror <- step(t, lo, -k)
    mlo <- if (det > 0) smaller_first(mirror, 1, 4) else smaller_first(mirror, 2, 3)
    p1 <- table_probability(mirror)
    tail2 <- tail_walk(mirror, mlo, p1)
    y <- mlo[1]
    row_total <- if (y <= 2) mirror[1] + mirror[2] else mirror[3] + mirror[4]
    column <- if (y %% 2 == 1) c(1, 3) else c(2, 4)
    expected <- row_total * sum(mirror[column]) / n
    if (p0 + 5e-5 < p1) {
      repeat {
        tail2 <- tail2 - p1
        if (mirror[y] <= 0) break
        p1 <- p1 * step_factor(mirror, mlo)
        mirror <- step(mirror, mlo)
        if (!(p1 > p0)) break
      }
    } else {
      up <- setdiff(1:4, mlo)
      inward <- function(m) m[up[1]] * m[up[2]] / ((m[mlo[1]] + 1) * (m[mlo[2]] + 1))
      p1 <- p1 * inward(mirror)
      mirror <- step(mirror, mlo, -1)
      while (isTRUE(p1 <= p0) && mirror[y] < expected) {
        tail2 <- tail2 + p1
        p1 <- p1 * inward(mirror)
        mirror <- step(mirror, mlo, -1)
      }
    }
  }
  p <- tail1 + tail2
  trunc(p / 0.0001 + 0.5) * 0.0001
}

# True when another table with the same margins has a probability within 5e-5 of this one's.
near_tie <- function(t) {
  r0 <- t[1] + t[2]
  c0 <- t[1] + t[3]
  n <- sum(t)
  lo <- max(0, c0 - (n - r0))
  hi <- min(r0, c0)
  d <- dhyper(lo:hi, r0, n - r0, c0)
  observed <- dhyper(t[1], r0, n - r0, c0)
  others <- d[(lo:hi) != t[1]]
  any(abs(others - observed) <= 5e-5)
}

tables <- list()
for (a in 0:9) for (b in 0:(9 - a)) for (c in 0:(9 - a - b)) for (d in 0:(9 - a - b - c)) {
  tables[[length(tables) + 1]] <- c(a, b, c, d)
}
for (t in list(c(8, 2, 1, 5), c(10, 10, 10, 10), c(12, 5, 3, 14), c(20, 3, 4, 25),
               c(2, 7, 8, 2), c(30, 10, 15, 25), c(100, 50, 30, 80), c(1, 40, 12, 3),
               c(0, 25, 30, 1), c(45, 55, 60, 40), c(1000, 1020, 980, 1000), c(7, 0, 0, 13),
               c(3, 17, 15, 5), c(50, 1, 2, 60), c(200, 180, 170, 210), c(5, 95, 20, 80))) {
  tables[[length(tables) + 1]] <- t
}

rows <- character(0)
for (t in tables) {
  if (sum(t) == 0) next
  if (near_tie(t)) {
    p <- walk_probability(t)
    exact <- 1
  } else {
    p <- fisher.test(matrix(t, 2, byrow = TRUE))$p.value
    exact <- 0
  }
  rows <- c(rows, sprintf("{%d, %d, %d, %d, %.17g, %d},", t[1], t[2], t[3], t[4], p, exact))
}
cat("// Two-sided probabilities of 2 by 2 tables, made by\n")
cat(paste0("// scripts/make_fisher_reference.R with ", R.version.string, "; do not edit.\n"))
cat(rows, sep = "\n")
cat("\n")
