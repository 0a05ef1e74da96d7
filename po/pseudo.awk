# The pseudo-language of the tests (en@pseudo, never installed): a text with
# its vowels accented and about 40 % more length (marks before its closing
# line break), so that a gadget too small for a longer language shows it in
# English too. The placeholders (%s, %d, %1$s, %%), the mnemonics (&) and
# the leading blanks stay as they are. Run with LC_ALL=C: bytes, not
# characters.
BEGIN {
  RS = "\001"
  split("a e i o u A E I O U", plain, " ")
  split("\303\240 \303\251 \303\256 \303\265 \303\274 \303\200 \303\211 \303\216 \303\225 \303\234", accented, " ")
  for (v = 1; v <= 10; v++) accent[plain[v]] = accented[v]
}
{
  text = $0
  n = length(text)
  closing = ""
  if (n > 0 && substr(text, n, 1) == "\n") {
    closing = "\n"
    text = substr(text, 1, n - 1)
    n--
  }
  out = ""
  i = 1
  while (i <= n) {
    c = substr(text, i, 1)
    if (c == "%") {
      j = i + 1
      while (j <= n && substr(text, j, 1) ~ /[0-9$]/) j++
      out = out substr(text, i, j - i + 1)
      i = j + 1
      continue
    }
    if (c in accent) c = accent[c]
    out = out c
    i++
  }
  grow = int((n * 4 + 9) / 10)
  for (p = 0; p < grow; p++) out = out "~"
  printf "%s%s", out, closing
}
