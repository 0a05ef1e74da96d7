# End-to-end tests of the Linux program in a virtual X server (Xvfb), without
# and with a window manager, driven as a user would. Screenshots are kept in
# build/e2e-artefacts.
set -euo pipefail
cmake -S . -B build -G Ninja -DQUILLBOX_WERROR=ON
cmake --build build --target quillbox toolkit_driver drag_source x_tool
bash tests/e2e-linux/e2e.sh build build/e2e-artefacts
