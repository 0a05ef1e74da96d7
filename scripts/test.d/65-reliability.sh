# Reliability under stress, with its figures: saves of a large settings file
# killed at random moments, many simultaneous starts in a virtual X server,
# and the hostile-name table against every installed 7-Zip.
set -euo pipefail
cmake --preset unit
cmake --build --preset unit --target quillbox quillbox_tests quillbox_save_killer x_tool
build/tests/quillbox_save_killer 120
bash tests/reliability/simultaneous_starts.sh build 10 20
build/tests/quillbox_tests --gtest_filter='LiteralNamesTest.*' --gtest_brief=1
