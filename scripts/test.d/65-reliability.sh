# Reliability under stress, with its figures: saves of a large settings file
# killed at random moments, many simultaneous starts in a virtual X server,
# the hand-over under stress (later starts while the window asks the user or
# packs, 300 at once, strangers' slow, stalled and flooding clients, a folder
# at the socket's name; every later start's file must be packed), and the
# hostile-name table against every installed 7-Zip, the program ended from
# outside in the middle of a pack and while idle, and the edges of a pack
# (two windows saving, one name twice, a planted list link, the only file
# gone, no private folder).
set -euo pipefail
cmake --preset unit
cmake --build --preset unit --target quillbox quillbox_tests quillbox_save_killer quillbox_hand_over_client x_tool
build/tests/quillbox_save_killer 120
bash tests/reliability/simultaneous_starts.sh build 10 20
bash tests/reliability/hand_over_cases.sh build build/reliability-artefacts
build/tests/quillbox_tests --gtest_filter='LiteralNamesTest.*' --gtest_brief=1
bash tests/reliability/ended_mid_pack.sh build 2
bash tests/reliability/pack_edges.sh build
