#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the whole test suite (with a PostgreSQL server of its own for the database tests), then builds the fuzz targets with clang and runs each for
# FUZZ_SECONDS (30 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan
source scripts/postgres.sh
trap pg_stop EXIT
pg_start
ctest --preset asan
pg_stop
trap - EXIT
bash scripts/fuzz.sh
