#!/usr/bin/env bash
# Builds the reference database (Sistema.db) from its sources.
#
#   tools/build_refdb.sh <refdata-dir> <output.db>
#
# <refdata-dir> holds provincias.csv, cpostales.csv and the *.sql files. The
# CSVs are loaded into the temporary tables csv_provincias and csv_cpostales,
# then the SQL files run in file-name order (byte order, whatever the locale)
# in one sqlite3 session with foreign keys enforced. The database is built in a
# temporary file beside the output and renamed over it only when every step
# succeeded, so a failed build leaves the previous file untouched.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "uso: $0 <directorio-refdata> <salida.db>" >&2
    exit 2
fi
src=$1
out=$2

command -v sqlite3 >/dev/null || { echo "build_refdb: falta sqlite3 (lo instala tools/setup.sh)" >&2; exit 1; }
[ -d "$src" ] || { echo "build_refdb: no existe el directorio $src" >&2; exit 1; }
for f in provincias.csv cpostales.csv; do
    [ -f "$src/$f" ] || { echo "build_refdb: falta $src/$f" >&2; exit 1; }
done

mapfile -t sqls < <(find "$src" -maxdepth 1 -type f -name '*.sql' | LC_ALL=C sort)
[ ${#sqls[@]} -gt 0 ] || { echo "build_refdb: no hay archivos .sql en $src" >&2; exit 1; }

# Dot-command arguments go between single quotes, which sqlite3 takes literally.
for f in "$src/provincias.csv" "$src/cpostales.csv" "${sqls[@]}"; do
    case "$f" in
        *"'"*) echo "build_refdb: ruta con comilla simple no admitida: $f" >&2; exit 1 ;;
    esac
done

script() {
    echo "PRAGMA foreign_keys = ON;"
    echo "CREATE TEMP TABLE csv_provincias (nombre TEXT);"
    echo "CREATE TEMP TABLE csv_cpostales (cpostal TEXT, provincia TEXT, localidad TEXT);"
    echo ".import --csv --skip 1 --schema temp '$src/provincias.csv' csv_provincias"
    echo ".import --csv --skip 1 --schema temp '$src/cpostales.csv' csv_cpostales"
    for f in "${sqls[@]}"; do
        echo ".read '$f'"
    done
}

mkdir -p "$(dirname "$out")"
tmp=$(mktemp "$out.XXXXXX")
cleanup() {
    local status=$?
    rm -f "$tmp" "$tmp-journal"
    [ "$status" -eq 0 ] || echo "build_refdb: no se pudo construir $out (el archivo anterior queda como estaba)" >&2
}
trap cleanup EXIT

script | sqlite3 -bail -batch -init /dev/null "$tmp"

chmod 0644 "$tmp"
mv -f "$tmp" "$out"
trap - EXIT
