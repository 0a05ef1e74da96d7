# Reliability under stress, with its figures: saves of a large settings file
# killed at random moments, many simultaneous starts in a virtual X server,
# the hand-over under stress (later starts while the window asks the user or
# packs, 300 at once, strangers' slow, stalled and flooding clients, a folder
# at the socket's name; every later start's file must be packed), and the
# hostile-name table against every installed 7-Zip.
set -euo pipefail
cmake --preset unit
cmake --build --preset unit --target quillbox quillbox_tests quillbox_save_killer quillbox_hand_over_client x_tool
build/tests/quillbox_save_killer 120
bash tests/reliability/simultaneous_starts.sh build 10 20
bash tests/reliability/hand_over_cases.sh build build/reliability-artefacts
build/tests/quillbox_tests --gtest_filter='LiteralNamesTest.*' --gtest_brief=1
