#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the full build with GCC, then the core tests and the fuzz targets under
# AddressSanitizer and UndefinedBehaviorSanitizer with clang, then the tests of the
# server's shared registries under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --repeat until-pass:2

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORVEL_GUI=OFF -DKORVEL_SANITIZE=ON -DKORVEL_FUZZ=ON -DKORVEL_BENCH=OFF -DKORVEL_WERROR=ON
cmake --build build-san -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-san --output-on-failure -j "$jobs" --repeat until-pass:2

tsan_tests=(test_server_registries test_server_deviceconnectionlist test_server_configuratorlist
    test_server_controlprotocol test_server_linklayer test_server_session test_server_load
    test_server_capiline test_platform_capi test_server_filetransfer test_link_crypto)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORVEL_GUI=OFF -DKORVEL_TSAN=ON -DKORVEL_BENCH=OFF -DKORVEL_WERROR=ON
cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]}"
# Loopback timing under ThreadSanitizer is slow; a test gets three tries.
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure --repeat until-pass:3 \
    -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
