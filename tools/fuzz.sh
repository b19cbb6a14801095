#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs one of them for the given time:
#
#   tools/fuzz.sh lector|disenio|reglas|verificacion|registros|documento|opciones SECONDS [libFuzzer options...]
#
# SECONDS 0 runs without a time limit (e.g. with -runs=10000000). The corpus grows in
# build-fuzz/corpus/<target> from the seeds of fuzz/<target>/semillas; inputs that crash, hang or trip a
# sanitizer are kept in build-fuzz/hallazgos/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
objetivo=${1:-}
segundos=${2:-}
case "$objetivo" in
lector | disenio | reglas | verificacion | registros | documento | opciones) ;;
*)
    echo "Uso: tools/fuzz.sh lector|disenio|reglas|verificacion|registros|documento|opciones SEGUNDOS [opciones de libFuzzer]" >&2
    exit 2
    ;;
esac
[[ "$segundos" =~ ^[0-9]+$ ]] || {
    echo "SEGUNDOS debe ser un número entero." >&2
    exit 2
}
shift 2
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
CXX_FUZZ=${CXX_FUZZ:-/usr/bin/clang++}
command -v "$CXX_FUZZ" >/dev/null || {
    echo "Falta clang ($CXX_FUZZ): apt-get install clang" >&2
    exit 1
}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
[ -f "$BUILD/CMakeCache.txt" ] ||
    cmake -S . -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DTOLV2_FUZZ=ON
cmake --build "$BUILD" -j "${JOBS:-2}" --target "fuzz_$objetivo"
corpus="$BUILD/corpus/$objetivo"
hallazgos="$BUILD/hallazgos/$objetivo"
mkdir -p "$corpus" "$hallazgos"
# Longer than the longest line a delimited file may have (3,512 bytes).
largo=4096
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The option reader writes the command's error message for most inputs: kept out of the log (libFuzzer keeps
# its own output).
propias=()
[ "$objetivo" = opciones ] && propias=(-close_fd_mask=2)
exec "$BUILD/fuzz/fuzz_$objetivo" -max_total_time="$segundos" -timeout=10 -max_len="$largo" -print_final_stats=1 \
    -artifact_prefix="$hallazgos/" "${propias[@]}" "$@" "$corpus" "fuzz/$objetivo/semillas"
