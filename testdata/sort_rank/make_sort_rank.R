# Writes testdata/sort_rank/sort_rank_cases.inc: sort orders, carried values and ranks of a
# key with ties and missing values, with and without a selector, from R's order() and rank().
# Run from the repository root: Rscript testdata/sort_rank/make_sort_rank.R
#
# A case takes part when its key is not missing and the selector (when used) is 1. Sorts:
# order() over those cases ascending, order(-x) descending (both stable: ties keep case
# order); the cases left out are dropped, or follow in case order. Ranks: rank() of the
# cases that take part with ties "average" or "first", descending as rank(-x); the others NA.

x <- c(3, 1, NA, 3, 2, NA, 1, 5, 3, 2, 0, 4)
y <- c(10.5, 11, 12, NA, 14, 15, 16, 17, 18, 19, 20, 21)
t <- c("c1", "a1", "n1", "c2", "b1", "n2", "a2", "e1", "c3", "b2", "z", "d1")
s <- c(1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1)
n <- length(x)

num <- function(v) ifelse(is.na(v), "M", sprintf("%.17g", v))
txt <- function(v) paste0("\"", v, "\"")
list_of <- function(items) paste0("{", paste(items, collapse = ", "), "}")

out <- c("// Made by testdata/sort_rank/make_sort_rank.R from R's order() and rank(); do not edit.",
         paste0("const std::vector<double> kSortKey = ", list_of(num(x)), ";"),
         paste0("const std::vector<double> kSortCarried = ", list_of(num(y)), ";"),
         paste0("const std::vector<std::string> kSortTexts = ", list_of(txt(t)), ";"),
         paste0("const std::vector<double> kSortSelector = ", list_of(num(s)), ";"),
         "// {selector, ascending, append missing, source cases (1-based) in sort order,",
         "//  the key, the numbers and the texts carried}",
         "const SortRow kSortRows[] = {")
for (selected in c(FALSE, TRUE)) {
  inc <- !is.na(x) & (!selected | s == 1)
  cases <- which(inc)
  for (ascending in c(TRUE, FALSE)) {
    key <- if (ascending) x[inc] else -x[inc]
    sorted <- cases[order(key)]
    for (append in c(FALSE, TRUE)) {
      o <- if (append) c(sorted, which(!inc)) else sorted
      out <- c(out, paste0("    {", as.integer(selected), ", ", as.integer(ascending), ", ",
                           as.integer(append), ", ", list_of(o), ",\n     ", list_of(num(x[o])),
                           ",\n     ", list_of(num(y[o])), ",\n     ", list_of(txt(t[o])), "},"))
    }
  }
}
out <- c(out, "};",
         "// {selector, ascending, average ties, ranks from 1 per case (M: none)}",
         "const RankRow kRankRows[] = {")
for (selected in c(FALSE, TRUE)) {
  inc <- !is.na(x) & (!selected | s == 1)
  for (ascending in c(TRUE, FALSE)) {
    key <- if (ascending) x[inc] else -x[inc]
    for (average in c(TRUE, FALSE)) {
      r <- rep(NA, n)
      r[inc] <- rank(key, ties.method = if (average) "average" else "first")
      out <- c(out, paste0("    {", as.integer(selected), ", ", as.integer(ascending), ", ",
                           as.integer(average), ", ", list_of(num(r)), "},"))
    }
  }
}
out <- c(out, "};")
writeLines(out, "testdata/sort_rank/sort_rank_cases.inc")
