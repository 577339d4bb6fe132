#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the Release build of every program, tool and benchmark with GCC; every test and fuzz target
# under AddressSanitizer and UndefinedBehaviorSanitizer with clang; every suite with more than one
# thread under ThreadSanitizer. Each phase prints its duration.
# A failing test fails the run: no test gets a second try.
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The compiler cache also serves the files that read a precompiled header.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# Only the sanitizer builds read these; Qt's own leaks are suppressed in one file.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-qt.supp:print_suppressions=0"
export TSAN_OPTIONS=halt_on_error=1

phase_start=0
phase() {
    phase_name=$1
    phase_start=$SECONDS
    echo "=== $phase_name"
}
phase_end() {
    local took=$((SECONDS - phase_start))
    printf '=== %s took %d:%02d\n' "$phase_name" $((took / 60)) $((took % 60))
}

phase "GCC Release build of every program, tool and benchmark"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DKORVEL_TESTS=OFF
cmake --build build -j "$jobs"
phase_end

# The clang trees: line tables only (enough for sanitizer stacks), to keep the build short.
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    "-DCMAKE_C_FLAGS_DEBUG=-O0 -gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only"
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DKORVEL_BENCH=OFF -DKORVEL_WERROR=ON)

# Every test, core and GUI, and every fuzz target, in one tree: each test is built and run once.
phase "every test and fuzz target under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug "${clang[@]}" "${launcher[@]}" \
    -DKORVEL_GUI=ON -DKORVEL_SANITIZE=ON -DKORVEL_FUZZ=ON
cmake --build build-san -j "$jobs"
ctest --test-dir build-san --output-on-failure -j "$jobs" -L fuzz
ctest --test-dir build-san --output-on-failure -j "$jobs" -LE fuzz
phase_end

tsan_tests=(test_server_registries test_server_deviceconnectionlist test_server_configuratorlist
    test_server_controlprotocol test_server_linklayer test_server_session test_server_load
    test_server_capiline test_platform_capi test_server_filetransfer
    test_server_isdnsession test_server_transfersession test_platform_instance test_link_crypto
    test_platform_serial test_platform_hid test_server_serialline test_server_tapiline test_platform_tapi
    test_server_serverlog)
phase "threaded suites under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${clang[@]}" "${launcher[@]}" \
    -DKORVEL_GUI=OFF -DKORVEL_TSAN=ON
cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]}"
ctest --test-dir build-tsan --output-on-failure \
    -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
phase_end
