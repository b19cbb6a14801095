#!/usr/bin/env python3
"""Writes the manual page of tolv2-cli from the command's own --help texts.

Usage: man_cli.py TOLV2_CLI VERSION OUTPUT
The general help and each subcommand's help become sections of the page, word for word, so the page says
what the command says (a line longer than the page allows is cut between words).
"""
import re
import textwrap
import subprocess
import sys


def ayuda(cli, *args):
    r = subprocess.run([cli, *args], capture_output=True, text=True, env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
    if r.returncode != 0 or not r.stdout.strip():
        sys.exit(f"{cli} {' '.join(args)}: estado {r.returncode}\n{r.stderr}")
    return r.stdout.rstrip("\n")


def subcomandos(general):
    lista, dentro = [], False
    for linea in general.splitlines():
        if linea.startswith("Subcomandos:"):
            dentro = True
        elif dentro and not linea.strip():
            break
        elif dentro:
            lista.append(linea.split()[0])
    return lista


# The page shows help text unfilled, indented by the body's margin: a line longer than this would run past
# an 80-column terminal.
ANCHO = 72
OPCION = re.compile(r"^(\s+\S.*?\s{2,})(\S.*)$")


def partida(linea):
    """A help line cut to ANCHO, its continuation under its own text (an option's under its description)."""
    if len(linea) <= ANCHO:
        return [linea]
    m = OPCION.match(linea)
    sangria = len(m.group(1)) if m else len(linea) - len(linea.lstrip())
    return textwrap.wrap(linea, width=ANCHO, subsequent_indent=" " * sangria, break_long_words=False,
                         break_on_hyphens=False) or [linea]


def literal(texto):
    """Text shown as it is, long lines cut: escapes for roff, lines that would read as requests protected."""
    salida = []
    for linea in (parte for entera in texto.splitlines() for parte in partida(entera)):
        linea = linea.replace("\\", "\\e").replace("-", "\\-")
        if linea.startswith((".", "'")):
            linea = "\\&" + linea
        salida.append(linea)
    return "\n".join(salida)


def pagina(cli, version):
    general = ayuda(cli, "--help")
    partes = [
        f'.TH TOLV2\\-CLI 1 "" "tolv2 {version}" "Comandos de usuario"',
        ".SH NOMBRE",
        "tolv2\\-cli \\- el programa Agentes de Información Tolvanor sin pantallas",
        ".SH SINOPSIS",
        ".B tolv2\\-cli",
        ".I CUIT subcomando",
        "[opciones]",
        ".br",
        ".B tolv2\\-cli",
        ".B \\-\\-help",
        "|",
        ".I subcomando",
        ".B \\-\\-help",
        ".SH DESCRIPCIÓN",
        ".nf",
        literal(general),
        ".fi",
    ]
    for nombre in subcomandos(general):
        partes += [f".SH SUBCOMANDO {nombre.upper()}", ".nf", literal(ayuda(cli, nombre, "--help")), ".fi"]
    partes += [
        ".SH ARCHIVOS",
        "Los mismos que usa",
        ".BR tolv2 (1):",
        "instalado desde el paquete, la base propia y el bloqueo quedan en la carpeta de datos del usuario",
        "(\\fI~/.local/share/tolv2/\\fP) y el archivo de contribuyentes es el del ajuste",
        ".B anfitrion",
        "(variable",
        ".BR TOLV2_ANFITRION ).",
        ".SH VÉASE TAMBIÉN",
        ".BR tolv2 (1)",
    ]
    return "\n".join(partes) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cli, version, salida = sys.argv[1:]
    texto = pagina(cli, version)
    with open(salida, "w", encoding="utf-8") as f:
        f.write(texto)


if __name__ == "__main__":
    main()
