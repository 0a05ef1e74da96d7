# The fuzz targets (clang, libFuzzer), each run for a short fixed time on its
# seed corpus in fuzz/corpus/<name>/. QUILLBOX_FUZZ_SECONDS sets the time;
# new inputs gather in build-fuzz/corpus/<name>/, a failing one is kept as
# build-fuzz/crash-*.
set -euo pipefail
seconds=${QUILLBOX_FUZZ_SECONDS:-20}
cmake --preset fuzz
for source in fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  name=${target%_fuzz}
  cmake --build --preset fuzz --parallel "${QUILLBOX_JOBS:-4}" --target "$target"
  mkdir -p "build-fuzz/corpus/$name"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "--- $target for ${seconds}s"
  "./build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "build-fuzz/corpus/$name" "${seeds[@]}"
done
