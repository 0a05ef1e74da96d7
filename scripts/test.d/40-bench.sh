# Builds every benchmark and runs the settings one briefly (20 pairs), printing its ratio
# to SimpleIni. Speed is reported here, never checked by a test. Built at -O2
# (RelWithDebInfo): GCC 12 at -O3 warns falsely about string copies (-Wrestrict).
set -euo pipefail
cmake --preset bench
cmake --build --preset bench --parallel "${QUILLBOX_JOBS:-4}"
./build-bench/bench/settings_bench 20
