# The fuzz targets (clang, libFuzzer), each run for a short fixed time on its
# seed corpus in fuzz/corpus/<name>/. QUILLBOX_FUZZ_SECONDS sets the time;
# new inputs gather in build-fuzz/corpus/<name>/, a failing one is kept as
# build-fuzz/crash-*.
set -euo pipefail
seconds=${QUILLBOX_FUZZ_SECONDS:-20}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLBOX_FUZZ=ON -DQUILLBOX_TESTS=OFF -DQUILLBOX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
for source in fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  name=${target%_fuzz}
  cmake --build build-fuzz --parallel "${QUILLBOX_JOBS:-4}" --target "$target"
  mkdir -p "build-fuzz/corpus/$name"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "--- $target for ${seconds}s"
  "./build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "build-fuzz/corpus/$name" "${seeds[@]}"
done
