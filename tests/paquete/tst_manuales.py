#!/usr/bin/env python3
"""Checks the manual pages and the desktop entry.

Usage: tst_manuales.py TOLV2_CLI MAN_DIR SOURCE_DIR
- tolv2-cli.1 as built is what the command's --help texts give now;
- tolv2.1 carries the help's description and every topic of its contents, and every setting the program reads;
- both pages format without a warning, the batch command's within 80 columns, and the desktop entry passes
  desktop-file-validate.
"""
import html
import os
import re
import subprocess
import sys
import tempfile

fallas = []


def falla(texto):
    fallas.append(texto)


def plano(texto):
    """Words of a text, whatever its line breaks and roff escapes."""
    texto = texto.replace("\\-", "-").replace("\\(bu", "").replace("\\&", "")
    texto = re.sub(r"^\.\S+\s?", "", texto, flags=re.M)
    return " ".join(texto.split())


def main():
    cli, man_dir, fuente = sys.argv[1:4]
    sys.path.insert(0, os.path.join(fuente, "tools"))
    import man_cli

    construida = open(os.path.join(man_dir, "tolv2-cli.1"), encoding="utf-8").read()
    version = re.search(r'"tolv2 ([^"]+)"', construida).group(1)
    if construida != man_cli.pagina(cli, version):
        falla("tolv2-cli.1 no es la de las ayudas actuales de tolv2-cli")
    general = man_cli.ayuda(cli, "--help")
    for sub in man_cli.subcomandos(general):
        if f".SH SUBCOMANDO {sub.upper()}" not in construida:
            falla(f"tolv2-cli.1 no trata el subcomando {sub}")
    if len(man_cli.subcomandos(general)) == 0:
        falla("tolv2-cli --help no lista subcomandos")

    pagina = open(os.path.join(man_dir, "tolv2.1"), encoding="utf-8").read()
    texto = plano(pagina)
    indice = open(os.path.join(fuente, "resources", "ayuda", "index.html"), encoding="utf-8").read()
    descripcion = re.search(r"<h1>.*?</h1>\s*<p>(.*?)</p>", indice, re.S)
    if not descripcion:
        falla("index.html: no se encuentra la descripción")
    elif " ".join(html.unescape(re.sub(r"<[^>]+>", "", descripcion.group(1))).split()) not in texto:
        falla("tolv2.1 no lleva la descripción de la ayuda")
    for tema in re.findall(r'<li><a href="[^"]+">(.*?)</a>', indice):
        tema = " ".join(html.unescape(tema).split())
        if f".IP \\(bu 2\n{tema}\n" not in pagina:
            falla(f"tolv2.1 no lista el tema de ayuda «{tema}»")
    ajustes = set()
    for raiz, _, archivos in os.walk(os.path.join(fuente, "src")):
        for a in archivos:
            if a.endswith(".cpp"):
                codigo = open(os.path.join(raiz, a), encoding="utf-8").read()
                ajustes.update(re.findall(r'Settings::value\(QStringLiteral\("([a-z_]+)"\)', codigo))
    if not ajustes:
        falla("no se encontraron los ajustes del programa")
    for ajuste in sorted(ajustes):
        if f".B {ajuste}\n" not in pagina:
            falla(f"tolv2.1 no documenta el ajuste {ajuste}")

    for nombre in ("tolv2.1", "tolv2-cli.1"):
        r = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", "-z", os.path.join(man_dir, nombre)],
                           capture_output=True, text=True)
        if r.returncode != 0 or r.stderr.strip():
            falla(f"{nombre}: groff avisa: {r.stderr.strip()}")

    # Read on an 80-column terminal, no line of the batch command's page runs past the edge.
    r = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-rLL=80n", "-P-cbou", os.path.join(man_dir, "tolv2-cli.1")],
                       capture_output=True)
    for linea in r.stdout.decode("utf-8", "replace").splitlines():
        if len(linea) > 80:
            falla(f"tolv2-cli.1: línea de {len(linea)} columnas: {linea.strip()}")

    r = subprocess.run(["desktop-file-validate", os.path.join(fuente, "resources", "escritorio", "tolv2.desktop")],
                       capture_output=True, text=True)
    if r.returncode != 0 or r.stdout.strip():
        falla(f"tolv2.desktop: {r.stdout.strip()} {r.stderr.strip()}")

    for f in fallas:
        print("FALLA:", f)
    return 1 if fallas else 0


if __name__ == "__main__":
    sys.exit(main())
