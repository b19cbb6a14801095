#!/usr/bin/env python3
"""The layer check catches an include that climbs a floor, in code and in .ui headers, and names the file."""
import pathlib
import subprocess
import sys
import tempfile

capas = pathlib.Path(sys.argv[1])

casos = [
    # (file, content, caught)
    ("data/Yield.cpp", '#include "data/general.h"\n#include "app/MDI.h"\n', True),
    ("entry/frmX.ui", "<ui><customwidget><header>fines/Multas.h</header></customwidget></ui>\n", True),
    ("cli/cmd_x.cpp", '#include "widgets/Ayuda.h"\n', True),
    ("import/Lector.cpp", '#include "declarations/Declaraciones.h"\n', True),
    ("fines/Multas.cpp", '#include "generation/Empaquetado.h"\n#include "data/cadenaSAD.h"\n', False),
    ("app/main.cpp", '#include "fines/frmLiqMulta.h"\n#include "ui_MDI.h"\n', False),
    # Backups sit between the widget helpers and the start-up, which makes the daily copy.
    ("backup/frmRespaldo.cpp", '#include "widgets/DialogoTrabajo.h"\n#include "data/DbSession.h"\n', False),
    ("startup/Arranque.cpp", '#include "backup/CopiaDiaria.h"\n', False),
    ("backup/Respaldo.cpp", '#include "startup/Arranque.h"\n', True),
    ("widgets/Ayuda.cpp", '#include "backup/Respaldo.h"\n', True),
]
fallas = 0
for archivo, contenido, atrapado in casos:
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        destino = src / archivo
        destino.parent.mkdir(parents=True)
        destino.write_text(contenido)
        r = subprocess.run([sys.executable, str(capas), str(src)], capture_output=True, text=True)
        if atrapado and (r.returncode != 1 or archivo not in r.stdout):
            print(f"no se detectó {archivo}: estado {r.returncode}, salida {r.stdout!r}")
            fallas += 1
        if not atrapado and r.returncode != 0:
            print(f"se rechazó {archivo}, que está permitido: {r.stdout!r}")
            fallas += 1
sys.exit(1 if fallas else 0)
