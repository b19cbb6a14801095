#!/usr/bin/env python3
"""Checks that each folder under src/ includes only the folders below it.

Usage: capas.py [SRC_DIR]   (default: the src/ folder beside tools/)

Reads every #include "folder/..." of the .h and .cpp files and every <header>folder/...</header> of the
.ui files. Prints one line per include that reaches a folder the including one may not use, naming the
file and the include, and exits 1; exits 0 when every include keeps to its floor.
"""
import pathlib
import re
import sys

# The floors from the ground up: a folder may include its own and the folders of lower floors.
PISOS = [
    {"data"},
    {"widgets"},
    {"backup"},
    {"startup"},
    {"declarations", "import", "printing"},
    {"entry"},
    {"review"},
    {"generation"},
    {"fines"},
    {"verification"},
    {"app", "cli"},
]
# The batch command links the core only: no screens and no widget helpers.
PROHIBIDAS = {"cli": {"widgets"}}

PERMITIDAS = {}
for nivel, piso in enumerate(PISOS):
    debajo = set().union(*PISOS[:nivel]) if nivel else set()
    for carpeta in piso:
        PERMITIDAS[carpeta] = debajo - PROHIBIDAS.get(carpeta, set())

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)
HEADER = re.compile(r"<header>\s*([^</]+)/[^<]*</header>")


def revisar(src: pathlib.Path) -> list[str]:
    faltas = []
    for archivo in sorted(src.rglob("*")):
        if archivo.suffix not in (".h", ".cpp", ".ui") or not archivo.is_file():
            continue
        carpeta = archivo.relative_to(src).parts[0]
        if carpeta not in PERMITIDAS:
            faltas.append(f"{archivo}: la carpeta {carpeta}/ no figura en la tabla de capas")
            continue
        texto = archivo.read_text(encoding="utf-8", errors="replace")
        patron = HEADER if archivo.suffix == ".ui" else INCLUDE
        for m in patron.finditer(texto):
            destino = m.group(1)
            if destino == carpeta:
                continue
            if destino not in PERMITIDAS[carpeta]:
                linea = texto.count("\n", 0, m.start()) + 1
                faltas.append(f"{archivo}:{linea}: {carpeta}/ no puede incluir {m.group(0).strip()}")
    return faltas


def main() -> int:
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    faltas = revisar(src)
    for f in faltas:
        print(f)
    return 1 if faltas else 0


if __name__ == "__main__":
    sys.exit(main())
