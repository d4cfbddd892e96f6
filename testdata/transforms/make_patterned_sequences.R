# Writes testdata/transforms/patterned_sequences.inc: for each row of arguments (from, to,
# by, each, times), R's rep(seq(from, to, by), each = each, times = times), printed with 17
# significant digits. Run from the repository root: Rscript testdata/transforms/make_patterned_sequences.R
rows <- list(
  c(1, 10, 1, 1, 1),
  c(10, 1, -3, 2, 2),
  c(0, 1, 0.1, 1, 1),
  c(0, 1, 0.1, 3, 2),
  c(1, 0, -0.1, 1, 1),
  c(-5, 5, 2.5, 2, 3),
  c(5, -5, -2.5, 1, 4),
  c(0.5, 3.75, 0.25, 1, 1),
  c(-1.5, -10, -0.5, 2, 1),
  c(100, 0, -7, 1, 2),
  c(0, 2, 0.3, 4, 1),
  c(1, 1, 1, 3, 3),
  c(-2, 2, 0.01, 1, 1),
  c(3.14, 9.99, 1.37, 2, 2),
  c(1e6, 1e6 + 10, 0.5, 1, 1),
  c(0, -1, -1/3, 3, 1),
  c(2, 40, 3.8, 1, 5),
  c(-0.001, 0.001, 0.0001, 1, 2),
  c(7, -7, -0.7, 2, 2),
  c(0, 255, 1, 1, 1)
)
out <- file("testdata/transforms/patterned_sequences.inc", "w")
writeLines(c(
  "// Made by testdata/transforms/make_patterned_sequences.R with R's rep(seq()); do not edit.",
  "// {from, to, by, each, times, {values}}"), out)
for (r in rows) {
  v <- rep(seq(r[1], r[2], by = r[3]), each = r[4], times = r[5])
  writeLines(sprintf("    {%s, %s, %s, %d, %d, {%s}},",
                     sprintf("%.17g", r[1]), sprintf("%.17g", r[2]), sprintf("%.17g", r[3]),
                     as.integer(r[4]), as.integer(r[5]),
                     paste(sprintf("%.17g", v), collapse = ", ")), out)
}
close(out)
