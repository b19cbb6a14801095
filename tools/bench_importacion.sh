#!/usr/bin/env bash
# Times the batch command's import of N delimited lines (start-up included) beside sqlite3's own .import
# of the same lines into a table of the staging table's columns, and prints the ratio. Then runs the
# in-process benchmark of a fixed-width file of the same size.
# Usage: tools/bench_importacion.sh [N]        (default 100000; run after the build)
set -euo pipefail
cd "$(dirname "$0")/.."
N=${1:-100000}
BUILD_DIR=${BUILD_DIR:-build}
CUIT=30-71234567-1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/programa"
cp "$BUILD_DIR/programa/tolv2-cli" "$BUILD_DIR/programa/Sistema.db" "$tmp/programa/"
cp "$BUILD_DIR/kovo.db" "$tmp/"
cli="$tmp/programa/tolv2-cli"
decl=(--servicio 1 --presentacion 1 --anio 2025 --periodo 2 --tipo 1)
"$cli" "$CUIT" declaracion alta "${decl[@]}" > /dev/null

"$BUILD_DIR/tests/bench_importacion" "$N" --solo-archivo "$tmp/clientes.txt" --delimitado
columnas=$(sqlite3 "$tmp/programa/TOLV2.db" "SELECT group_concat(name, ',') FROM pragma_table_info('ImportacionT')")

ahora() { date +%s.%N; }
t0=$(ahora)
sqlite3 "$tmp/base.db" <<SQL
CREATE TABLE ImportacionT ($columnas);
.mode csv
.separator ;
.import '$tmp/clientes.txt' ImportacionT
SQL
t1=$(ahora)
"$cli" "$CUIT" importar "${decl[@]}" --archivo "$tmp/clientes.txt" --delimitador ';' --log "$tmp/resultado.txt" > /dev/null
t2=$(ahora)
tail -c 300 "$tmp/resultado.txt" | tr -d '\r' | grep -q 'Se Importaron' || { echo "La importación falló:"; head -c 2000 "$tmp/resultado.txt"; exit 1; }
awk -v n="$N" -v t0="$t0" -v t1="$t1" -v t2="$t2" 'BEGIN {
    s = t1 - t0; c = t2 - t1
    printf "Delimitado, %d líneas: sqlite3 .import %.2f s; tolv2-cli importar (arranque, lectura, verificación y carga) %.2f s (%.0f líneas/s); relación %.2f\n", n, s, c, n / c, c / s }'
echo
echo "Ancho fijo, en proceso:"
"$BUILD_DIR/tests/bench_importacion" "$N"
