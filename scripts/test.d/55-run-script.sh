# The README's first commands as a user meets them: scripts/setup.sh waits
# for a package manager that holds apt's lock, and scripts/run.sh, without a
# display, packs paths given relative to the folder it is started from and,
# when packing fails, tells what 7-Zip said.
set -euo pipefail
repo=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failed=1; }

# --- setup.sh against stand-ins for dpkg-query, apt-get and sudo -----------------
fake="$scratch/fake-bin"
mkdir -p "$fake"
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"   # nothing is installed
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
# Refuses twice as apt does while another apt-get holds the lists' lock, then works.
cat >"$fake/apt-get" <<FAKE
#!/bin/sh
echo "\$*" >>"$scratch/apt-calls.txt"
tries=\$(cat "$scratch/refusals" 2>/dev/null || echo 0)
if [ "\$tries" -lt 2 ]; then
  echo \$((tries + 1)) >"$scratch/refusals"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
[ -n "\${FAIL_OTHERWISE:-}" ] && { echo "E: Unable to locate package nothing-like-it" >&2; exit 100; }
exit 0
FAKE
chmod +x "$fake"/*
if PATH="$fake:$PATH" QUILLBOX_APT_LOCK_RETRY=1 bash scripts/setup.sh demo >"$scratch/setup.txt" 2>&1 &&
  [ "$(grep -c '^-o DPkg::Lock::Timeout=1200 update$' "$scratch/apt-calls.txt")" = 3 ] &&
  grep -q '^-o DPkg::Lock::Timeout=1200 install -y --no-install-recommends .*xdotool' "$scratch/apt-calls.txt" &&
  ! grep -q 'wine\|mingw' "$scratch/apt-calls.txt"; then
  ok "setup.sh: waits while apt's lock is held, then installs only the named list"
else
  fail "setup.sh: waits while apt's lock is held, then installs only the named list"
  cat "$scratch/setup.txt" "$scratch/apt-calls.txt"
fi
rm -f "$scratch/apt-calls.txt"
echo 2 >"$scratch/refusals"
if PATH="$fake:$PATH" FAIL_OTHERWISE=1 QUILLBOX_APT_LOCK_RETRY=1 bash scripts/setup.sh demo >"$scratch/setup.txt" 2>&1; then
  fail "setup.sh: any other apt failure ends it at once"
elif [ "$(wc -l <"$scratch/apt-calls.txt")" = 1 ] && grep -q 'Unable to locate package' "$scratch/setup.txt"; then
  ok "setup.sh: any other apt failure ends it at once"
else
  fail "setup.sh: any other apt failure ends it at once"
  cat "$scratch/setup.txt"
fi

# --- run.sh without a display, from a folder of the user's ---------------------
user="$scratch/user"
mkdir -p "$user/notes"
printf 'first\n' >"$user/notes/one.txt"
printf 'second\n' >"$user/two.txt"
run() { (cd "$user" && DISPLAY="" WAYLAND_DISPLAY="" QUILLBOX_DEMO_NAME=$1 bash "$repo/scripts/run.sh" "${@:2}"); }
if run relative.zip notes/one.txt two.txt >"$scratch/run.txt" 2>&1 &&
  grep -q ' notes/one\.txt$' "$scratch/run.txt" && grep -q ' two\.txt$' "$scratch/run.txt"; then
  ok "run.sh: paths relative to the user's folder are packed"
else
  fail "run.sh: paths relative to the user's folder are packed"
  cat "$scratch/run.txt"
fi
# 7-Zip warned and made the archive: packed with warnings, each one listed.
if run warned.zip missing.txt two.txt >"$scratch/run.txt" 2>&1 &&
  grep -q 'Quillbox packed with warnings' "$scratch/run.txt" &&
  grep -q 'missing\.txt$' "$scratch/run.txt" && grep -q ' two\.txt$' "$scratch/run.txt"; then
  ok "run.sh: a pack with warnings says so and lists them"
else
  fail "run.sh: a pack with warnings says so and lists them"
  cat "$scratch/run.txt"
fi
if run failing.zip missing.txt >"$scratch/run.txt" 2>&1; then
  fail "run.sh: a failed pack is told in 7-Zip's words"
elif grep -q '^7-Zip ended with exit code 1 and said:$' "$scratch/run.txt" &&
  grep -q 'missing\.txt.*No such file or directory' "$scratch/run.txt"; then
  ok "run.sh: a failed pack is told in 7-Zip's words"
else
  fail "run.sh: a failed pack is told in 7-Zip's words"
  cat "$scratch/run.txt"
fi

# On a desktop run.sh is the program itself, built in its own folder: it
# speaks the user's language (the tests' pseudo-language is in every build
# folder), and --help shows it without a window.
english="  --version  show the version and end"
pseudo=$(LANGUAGE=en@pseudo LC_ALL=C.UTF-8 TEXTDOMAINDIR="$repo/build-run/locale" gettext -d quillbox -e "$english\\n")
if help=$(cd "$user" && DISPLAY=:not-used LANGUAGE=en@pseudo LC_ALL= LC_MESSAGES= LANG=C.UTF-8 \
  bash "$repo/scripts/run.sh" --help 2>&1) && [ "$pseudo" != "$english" ] && grep -q -F -x -e "$pseudo" <<<"$help"; then
  ok "run.sh: the program speaks the user's language"
else
  fail "run.sh: the program speaks the user's language"
  echo "$help" | head -n 5
fi
exit $failed
