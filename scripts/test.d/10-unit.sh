# The unit and program tests, warnings as errors.
set -euo pipefail
cmake --preset unit
cmake --build --preset unit
# In parallel, one test a process: each has its own scratch folder.
ctest --preset unit -j "$(nproc)"
