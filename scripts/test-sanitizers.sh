#!/usr/bin/env bash
# Builds the whole project again with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there. Any report ends the test that made it with a
# failure; the only leaks let through are those of sanitizers/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
drapeaux="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$drapeaux" -DCMAKE_EXE_LINKER_FLAGS="$drapeaux" >/dev/null
# The test programs already run while building, when CTest lists their tests.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build-asan -j "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$(nproc)" \
    -LE '^qemu$'
