# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cmake --preset sanitize
cmake --build --preset sanitize
LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer-leaks.supp ASAN_OPTIONS=detect_leaks=1 ./build-sanitize/tests/quillbox_tests
