# Writes testdata/transforms/transform_values.inc: three variables of 1,000 cases with
# missing values (y, x, and u within (0, 1)), and the values R computes for the fixed and
# dynamic transforms of them, printed with 17 significant digits, M for missing or NaN.
# Summaries (mean, standard deviation with divisor m - 1, sum) take the finite values only.
# Run from the repository root: Rscript testdata/transforms/make_transforms.R
set.seed(20261228)
n <- 1000
y <- round(runif(n, 0.05, 3), 6)
y[c(5, 250, 777)] <- c(-0.5, -1.25, -2)
x <- round(rnorm(n, 10, 3), 6)
u <- round(runif(n, 0.001, 0.999), 6)
y[seq(7, n, by = 37)] <- NA
x[seq(11, n, by = 53)] <- NA
u[seq(3, n, by = 41)] <- NA

finite <- function(v) v[is.finite(v)]
fmean <- function(v) mean(finite(v))
fsd <- function(v) sd(finite(v))
lagged <- function(v, k) {
  if (k == 0) return(v)
  if (k > 0) return(c(rep(NA, k), v[1:(n - k)]))
  c(v[(1 - k):n], rep(NA, -k))
}
boxcox <- function(p) if (p != 0) (exp(log(y) * p) - 1) / p else log(y)
mix <- function(p) (1 - p) * (fmean(y) + fsd(y) * (x - fmean(x)) / fsd(x)) + p * y
tukey <- function(l) ((u^l) - ((1 - u)^l)) / l * (0.5^l)

columns <- list(
  y = y, x = x, u = u,
  log10 = suppressWarnings(log10(y)),
  neginv = -(1 / y),
  invsqrt = suppressWarnings(1 / sqrt(y)),
  tenpower = 10^y,
  dot = rep(sum(finite(y * x)), n),
  boxcox0 = suppressWarnings(boxcox(0)),
  boxcox05 = suppressWarnings(boxcox(0.5)),
  boxcox1 = suppressWarnings(boxcox(1)),
  mix0 = mix(0), mix05 = mix(0.5), mix1 = mix(1),
  tukey05 = tukey(0.5),
  lagm3 = lagged(y, -3), lag0 = lagged(y, 0), lag3 = lagged(y, 3)
)
text <- function(v) ifelse(is.na(v), "M", sprintf("%.17g", v))
out <- file("testdata/transforms/transform_values.inc", "w")
writeLines(c(
  "// Made by testdata/transforms/make_transforms.R; do not edit.",
  paste0("// {", paste(names(columns), collapse = ", "), "}, case by case")), out)
rows <- do.call(cbind, lapply(columns, text))
writeLines(paste0("    {", apply(rows, 1, paste, collapse = ", "), "},"), out)
close(out)
