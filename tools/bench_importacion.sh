#!/usr/bin/env bash
# Times the batch command's import of N delimited lines (start-up included) beside sqlite3's own .import
# of the same lines into a table of the staging table's columns, in alternating pairs, and prints each
# pair's ratio, their median and the command's peak memory. Then runs the in-process benchmark of a
# fixed-width file of the same size (times and peak memory of each phase).
# Usage: tools/bench_importacion.sh [N[,N...]] [PAIRS]   (default 100000 and 1; run after the build)
#        e.g. tools/bench_importacion.sh 1000000,3000000,5000000 3
set -euo pipefail
cd "$(dirname "$0")/.."
LISTA=${1:-100000}
PARES=${2:-1}
BUILD_DIR=${BUILD_DIR:-build}
CUIT=30-71234567-1
decl=(--servicio 1 --presentacion 1 --anio 2025 --periodo 2 --tipo 1)
ahora() { date +%s.%N; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "Carga del equipo al empezar: $(cut -d' ' -f1-3 /proc/loadavg)"

for N in ${LISTA//,/ }; do
    "$BUILD_DIR/tests/bench_importacion" "$N" --solo-archivo "$tmp/clientes.txt" --delimitado
    relaciones=()
    for ((i = 1; i <= PARES; i++)); do
        # A fresh program folder and declaration for every pair: each import loads into an empty one.
        rm -rf "$tmp/programa" "$tmp/base.db"
        mkdir -p "$tmp/programa"
        cp "$BUILD_DIR/programa/tolv2-cli" "$BUILD_DIR/programa/Sistema.db" "$tmp/programa/"
        cp "$BUILD_DIR/kovo.db" "$tmp/"
        cli="$tmp/programa/tolv2-cli"
        "$cli" "$CUIT" declaracion alta "${decl[@]}" > /dev/null
        columnas=$(sqlite3 "$tmp/programa/TOLV2.db" "SELECT group_concat(name, ',') FROM pragma_table_info('ImportacionT')")
        t0=$(ahora)
        sqlite3 "$tmp/base.db" <<SQL
CREATE TABLE ImportacionT ($columnas);
.mode csv
.separator ;
.import '$tmp/clientes.txt' ImportacionT
SQL
        t1=$(ahora)
        /usr/bin/time -f '%M' -o "$tmp/pico" "$cli" "$CUIT" importar "${decl[@]}" --archivo "$tmp/clientes.txt" \
            --delimitador ';' --log "$tmp/resultado.txt" > /dev/null
        t2=$(ahora)
        tail -c 300 "$tmp/resultado.txt" | tr -d '\r' | grep -q 'Se Importaron' ||
            { echo "La importación falló:"; head -c 2000 "$tmp/resultado.txt"; exit 1; }
        r=$(awk -v n="$N" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v pico="$(tail -1 "$tmp/pico")" \
            -v carga="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
            s = t1 - t0; c = t2 - t1
            printf "Delimitado, %d líneas: sqlite3 .import %.2f s; tolv2-cli importar %.2f s (%.0f líneas/s); relación %.2f; memoria máxima %.0f MB; carga del equipo %s\n", n, s, c, n / c, c / s, pico / 1024, carga > "/dev/stderr"
            printf "%.3f\n", c / s }')
        relaciones+=("$r")
    done
    printf '%s\n' "${relaciones[@]}" | sort -n | awk -v n="$N" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "Delimitado, %d líneas, %d pares: mediana de la relación %.2f\n", n, NR, m }'
    rm -f "$tmp/clientes.txt"
    echo
    echo "Ancho fijo, en proceso, $N líneas:"
    "$BUILD_DIR/tests/bench_importacion" "$N"
    echo
done
