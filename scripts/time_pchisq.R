# Times R's pchisq for the chi-square benchmark (bench/chi_square_bench.cpp): nanoseconds
# per value, the median of seven runs over a million values, for each number of degrees of
# freedom and x at half, once and one and a half times it.
#   taskset -c 3 Rscript scripts/time_pchisq.R > bench/pchisq_times.txt
n <- 1e6
runs <- 7
cat("#", R.version.string, "\n")
cat("# df x/df ns_per_value\n")
for (df in c(10, 40, 100, 1000, 10000, 100000, 1000000)) {
  for (ratio in c(0.5, 1, 1.5)) {
    x <- rep(df * ratio, n)
    times <- replicate(runs, system.time(pchisq(x, df))[["elapsed"]])
    cat(sprintf("%g %g %.0f\n", df, ratio, median(times) / n * 1e9))
  }
}
