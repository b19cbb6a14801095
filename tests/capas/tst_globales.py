#!/usr/bin/env python3
"""The globals check catches a mutable variable at namespace level and names it; constants, functions and the
listed seams pass."""
import pathlib
import subprocess
import sys
import tempfile

globales = pathlib.Path(sys.argv[1])

casos = [
    # (file, content, name caught or None)
    ("data/general.h", "namespace general {\ninline double CuitContribuyente = 0;\n}\n", "CuitContribuyente"),
    ("data/general.h", "inline QString DatoCuit; // as received\n", "DatoCuit"),
    ("entry/Clientes.h", "namespace Clientes {\ninline double ClaveDocActual{0};\n}\n", "ClaveDocActual"),
    ("declarations/frmListaDDJJ.h", "class frmListaDDJJ {\n    static inline bool AperturaLista = false;\n};\n",
     "AperturaLista"),
    ("generation/Empaquetado.h", "inline std::map<QString,\n                int> ultimas;\n", "ultimas"),
    ("entry/frmConsumo.h", "class frmConsumo {\n    static inline std::function<void(QWidget*)> abrirOtra;\n};\n",
     "abrirOtra"),
    ("generation/LiqDDJJ.cpp", "namespace {\nQString g_servicio;\n} // namespace\n", "g_servicio"),
    ("import/Lector.cpp", "std::function<void(int)> g_aviso;\n", "g_aviso"),
    # Constants, functions, types and the listed seams.
    ("data/general.h", 'inline const QString NombreAplicacion = QStringLiteral("x");\n', None),
    ("data/general.h", "inline constexpr int kMax = 10;\nstatic inline const QString kClave = QString();\n", None),
    ("data/MessageService.h", "inline MessageService& msg() {\n    return MessageService::instance();\n}\n", None),
    ("data/Regional.h", "inline QString formato(const QString& t,\n                      int n) { return t; }\n", None),
    ("entry/frmConsumo.h",
     "class frmConsumo {\n    static inline std::function<void(QWidget*, const Declaracion&)> abrirImportacion;\n};\n",
     None),
    ("data/Validacion.cpp", "namespace {\nconst QString kMensaje = QStringLiteral(\"x\");\nbool vacio(const QString& s);\n"
     "}\nint CantidadDomicilios(const DeclarationKey& d, double c) {\n    static int cache = 0;\n    return cache;\n}\n",
     None),
    ("data/ExecCmdNoFocus.cpp", "namespace {\nbool g_waitForEnd = false;\n}\n", None),
]
fallas = 0
for archivo, contenido, nombre in casos:
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        destino = src / archivo
        destino.parent.mkdir(parents=True)
        destino.write_text(contenido)
        r = subprocess.run([sys.executable, str(globales), str(src)], capture_output=True, text=True)
        if nombre and (r.returncode != 1 or archivo not in r.stdout or f" {nombre} " not in r.stdout):
            print(f"no se detectó {nombre} en {archivo}: estado {r.returncode}, salida {r.stdout!r}")
            fallas += 1
        if not nombre and r.returncode != 0:
            print(f"se rechazó {archivo}, que está permitido: {r.stdout!r}")
            fallas += 1
sys.exit(1 if fallas else 0)
