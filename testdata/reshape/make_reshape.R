# Expected values of the reshaping commands, from base R.
# Run from the repository root: Rscript testdata/reshape/make_reshape.R
# Writes testdata/reshape/reshape_expected.txt: one line per vector, its key, then its
# items, all separated by tabs. Numbers are written with 17 significant digits, a missing
# value as NA. The "input." lines are the fixture the tests build their variables from:
# x, k, s, g and t are five variables of one relation of 12 cases (s the selector: 0 and
# missing leave a case out), u and v two of another relation of 5 cases.

x <- c(3, 1, 3, NA, 2.5, 5, 1, NA, 4, 2.5, 3, 0)
k <- c(2, 0, 1, 3, 1, 0, 2, 1, 0, 1, 1, 2)
s <- c(1, 1, 0, 1, NA, 0, 1, 1, 1, 0, 1, 1)
g <- c("m", "f", "m", "m", "f", "f", "m", "f", "m", "f", "m", "f")
t <- c("b", "a", "c", "a", "b", "d", "c", "a", "e", "b", "a", "c")
u <- c(7, NA, 8, 8, 9)
v <- c("p", "q", "q", "r", "s")

lines <- character()
put <- function(key, values) {
  items <- if (is.numeric(values)) {
    ifelse(is.na(values), "NA", sprintf("%.17g", values))
  } else {
    ifelse(is.na(values), "NA", values)
  }
  lines <<- c(lines, paste(c(key, items), collapse = "\t"))
}

put("input.x", x)
put("input.k", k)
put("input.s", s)
put("input.g", g)
put("input.t", t)
put("input.u", u)
put("input.v", v)

# Repeat: each value each times in a row, that run whole times.
put("repeat.t.each2.whole3", rep(t, each = 2, times = 3))
put("repeat.x.each3.whole2", rep(x, each = 3, times = 2))
put("repeat.u.each1.whole4", rep(u, each = 1, times = 4))

# Replicate Y by X: value i of y k[i] times.
put("replicate.t.by.k", rep(t, times = k))
put("replicate.x.by.k", rep(x, times = k))

# Append and Make Group: the values one variable after another, each labelled by its name.
put("append.x.u.data", c(x, u))
put("append.x.u.groups", rep(c("x", "u"), times = c(length(x), length(u))))
put("append.t.v.x.data", c(t, v, x))
put("append.t.v.x.groups", rep(c("t", "v", "x"), times = c(length(t), length(v), length(x))))
put("append.series", sequence(c(length(t), length(v), length(x))))

# Parallel Append of Y = (x, k) with X = (u, v): each Y followed by its X.
put("parallel.x", c(x, u))
put("parallel.k", c(k, v))
put("parallel.groups", rep(c("y", "x"), times = c(length(x), length(u))))

# Split by g, with and without the selector s.
selected <- !is.na(s) & s != 0
for (level in sort(unique(g))) {
  put(paste0("split.x.", level), split(x, g)[[level]])
  put(paste0("split.t.", level), split(t, g)[[level]])
  put(paste0("split.sel.x.", level), split(x[selected], g[selected])[[level]])
  put(paste0("split.sel.k.", level), split(k[selected], g[selected])[[level]])
}

# Transpose of X = (x, k) named by Y = t: the columns of t() are the new variables.
m <- t(data.frame(x = x, k = k))
for (c in seq_len(ncol(m))) put(paste0("transpose.case", c), m[, c])
put("transpose.sel.cases", which(selected))

writeLines(lines, "testdata/reshape/reshape_expected.txt")
