# Builds every benchmark and runs the settings one briefly, printing its ratio
# to SimpleIni. Speed is reported here, never checked by a test.
set -euo pipefail
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_BENCH=ON -DQUILLBOX_WERROR=ON
cmake --build build-bench
./build-bench/bench/settings_bench --benchmark_min_time=0.5 --benchmark_color=false
