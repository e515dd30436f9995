#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode and starts the wizard on the
# sample forms library beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target pelmo
exec build/bin/pelmo "$@"
