# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cmake -S . -B build-sanitize -G Ninja -DQUILLBOX_WERROR=ON -DQUILLBOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize --target quillbox_tests
ASAN_OPTIONS=detect_leaks=1 ./build-sanitize/tests/quillbox_tests
