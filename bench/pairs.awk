# Sums up paired rounds: each input line is one round of two programs measured
# one right after the other, "A_MS [A_KIB] B_MS [B_KIB]" (width=2 with the
# memory columns, width=1 without). The ratio of A to B is taken within each
# round, so that a slow spell of the shared machine slows both sides of the
# pair alike; the figure is the median of those ratios, with its quartiles
# and extremes as the spread. Rounds where either side failed are left out.
#   awk -f pairs.awk -v a=LABEL -v b=LABEL [-v width=1] [-v goal=TEXT] [-v memgoal=TEXT]
function sort_numbers(v, n,    i, j, t) {
  for (i = 2; i <= n; i++) {
    t = v[i]
    for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
    v[j + 1] = t
  }
}
# The q-quantile of the sorted v[1..n], linearly interpolated.
function quantile(v, n, q,    at, low) {
  if (n == 0) return "nan"
  at = 1 + (n - 1) * q
  low = int(at)
  return (low >= n) ? v[n] : v[low] + (at - low) * (v[low + 1] - v[low])
}
function summary(v, n,    copy, i) {
  for (i = 1; i <= n; i++) copy[i] = v[i]
  sort_numbers(copy, n)
  return sprintf("median %.3g  (quartiles %.3g-%.3g, range %.3g-%.3g)", quantile(copy, n, 0.5),
                 quantile(copy, n, 0.25), quantile(copy, n, 0.75), copy[1], copy[n])
}
function median(v, n,    copy, i) {
  for (i = 1; i <= n; i++) copy[i] = v[i]
  sort_numbers(copy, n)
  return quantile(copy, n, 0.5)
}
BEGIN { if (width == "") width = 2 }
{
  total++
  if ($1 == "nan" || $(width + 1) == "nan" || $(width + 1) <= 0) next
  n++
  ams[n] = $1
  bms[n] = $(width + 1)
  ratio[n] = $1 / $(width + 1)
  if (width == 2) {
    akib[n] = $2
    bkib[n] = $4
    extra[n] = ($2 - $4) / 1024
  }
}
END {
  printf "  %d pairs (%d failed)\n", n, total - n
  if (n == 0) exit 1
  printf "  %-30s %8.1f ms median\n", a, median(ams, n)
  printf "  %-30s %8.1f ms median\n", b, median(bms, n)
  printf "  ratio of each pair: %s%s\n", summary(ratio, n), goal == "" ? "" : "   goal: " goal
  if (width == 2) {
    printf "  peak memory: %s %.1f MiB, %s %.1f MiB (medians)\n", a, median(akib, n) / 1024, b, median(bkib, n) / 1024
    printf "  memory difference of each pair, MiB: %s%s\n", summary(extra, n), memgoal == "" ? "" : "   goal: " memgoal
  }
}
