#!/usr/bin/env python3
"""Checks that no mutable variable lives at namespace level in src/ besides the listed seams.

Usage: globales.py [SRC_DIR]   (default: the src/ folder beside tools/)

What the user chose (the taxpayer, the declaration) travels as values; state that outlives a call belongs to
an object. So a header may declare no `inline` variable (namespace level, or a class's `static inline`
member) that is not const, and a .cpp file no variable at namespace level (a line that starts at column 0)
that is not const, except the seams below: the hooks through which app/ wires screens to each other and
tests replace a screen or answer a dialog. Prints one line per variable found, naming the file and the
variable, and exits 1; exits 0 when there is none.
"""
import pathlib
import re
import sys

# file (relative to src/): variables allowed there.
SEAMS = {
    "app/MDI.h": {"abrirPantallaInicial", "mostrarBienvenida", "cerrarSistema"},
    "app/frmIngresoCuit.h": {"elegirArchivo"},
    "declarations/frmListaDDJJ.h": {"abrirClientes", "abrirPresentacion", "abrirMultas"},
    "entry/frmConsumo.h": {"abrirImportacion", "abrirDomicilios"},
    "fines/FrmOpPresIntMul.h": {"mostrarDestino", "imprimoFormulario"},
    "fines/frmLiqMulta.h": {"mostrarPresentacion"},
    "backup/frmRespaldo.h": {"elegirCarpeta"},
    "verification/frmVerificarArchivo.h": {"elegirArchivos", "elegirDestino"},
    "generation/FrmRutaXml.h": {"pedirNombre"},
    "generation/frmLiqDDJJ.h": {"mostrarDestino"},
    "import/frmImportacion.h": {
        "imprimirEstructura",
        "imprimirTablas",
        "abrirPciaPartidos",
        "abrirCPostales",
        # Most log lines a test lets the screen show, so a long log is tried with few lines.
        "lineasVisibles",
    },
    "printing/frmImpresion.h": {"mostrarVista", "preparoImpresora"},
    "widgets/DialogoArchivo.h": {"respuesta"},
    # How the process runs, set once before any work: the message service installed (boxes, the console or
    # a test's script), the program folder, and the batch command's plain wait for outside programs.
    "data/ScriptedMessageService.cpp": {"g_service", "g_fallback"},
    "data/ProgramPaths.cpp": {"g_override", "g_datos"},
    "data/ExecCmdNoFocus.cpp": {"g_busy", "g_waitForEnd"},
}

COLUMNA0 = re.compile(r"^(?!\s|#|//|/\*|\*|}|using\b|namespace\b|template\b|typedef\b|return\b|extern\b|class\b|struct\b"
                      r"|enum\b|union\b|const\b|constexpr\b|static\s+const\b|static\s+constexpr\b|Q_)([^;{}\n]*?)\s*;",
                      re.M)


def sin_plantillas(texto: str) -> str:
    """The text without what is between template brackets (nested), so a type's parentheses do not count."""
    salida, nivel = [], 0
    for c in texto:
        if c == "<":
            nivel += 1
        elif c == ">" and nivel:
            nivel -= 1
        elif not nivel:
            salida.append(c)
    return "".join(salida)


def nombre_de(declaracion: str) -> str | None:
    """The variable a declaration names, or None when it declares a function or nothing."""
    d = sin_plantillas(declaracion)
    d = re.split(r"[={]", d, maxsplit=1)[0]
    if "(" in d or ")" in d:
        return None
    palabras = re.findall(r"[A-Za-z_]\w*", d)
    return palabras[-1] if len(palabras) >= 2 else None


def sentencias_inline(texto: str):
    """Each `inline` declaration of a header, whole even when it spans lines: (line number, text)."""
    for m in re.finditer(r"^\s*(?:static\s+)?inline\b", texto, re.M):
        fin = texto.find(";", m.start())
        if fin < 0:
            continue
        sentencia = texto[m.start():fin + 1]
        # A function (its parameters come before any initialiser) or an inline namespace is no variable.
        antes = re.split(r"[={]", sin_plantillas(sentencia), maxsplit=1)[0]
        if "(" in antes or re.match(r"\s*inline\s+namespace\b", sentencia):
            continue
        yield texto.count("\n", 0, m.start()) + 1, sentencia


def revisar(src: pathlib.Path) -> list[str]:
    faltas = []
    for archivo in sorted(src.rglob("*")):
        if archivo.suffix not in (".h", ".cpp") or not archivo.is_file():
            continue
        relativo = archivo.relative_to(src).as_posix()
        permitidas = SEAMS.get(relativo, set())
        texto = archivo.read_text(encoding="utf-8", errors="replace")
        if archivo.suffix == ".h":
            for linea, sentencia in sentencias_inline(texto):
                if re.match(r"\s*(?:static\s+)?inline\s+(?:const|constexpr|static\s+const)\b", sentencia):
                    continue
                nombre = nombre_de(re.sub(r"^\s*(?:static\s+)?inline\s+", "", sentencia).rstrip(";"))
                if nombre and nombre not in permitidas:
                    faltas.append(f"{archivo}:{linea}: variable modificable {nombre} (inline y no const)")
        else:
            for m in COLUMNA0.finditer(texto):
                nombre = nombre_de(m.group(1))
                if nombre and nombre not in permitidas:
                    linea = texto.count("\n", 0, m.start()) + 1
                    faltas.append(f"{archivo}:{linea}: variable modificable {nombre} (global y no const)")
    return faltas


def main() -> int:
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    faltas = revisar(src)
    for f in faltas:
        print(f)
    return 1 if faltas else 0


if __name__ == "__main__":
    sys.exit(main())
