# The unit and program tests, warnings as errors.
set -euo pipefail
cmake -S . -B build -G Ninja -DQUILLBOX_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure
