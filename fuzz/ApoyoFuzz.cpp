#include "ApoyoFuzz.h"

#include "data/DbSession.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace ApoyoFuzz {

namespace {
QVector<DisenioImportacion::Concepto>& guardado() {
    static QVector<DisenioImportacion::Concepto> d;
    return d;
}
} // namespace

void inicio() {
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
    DbSession ref(QStringLiteral("fuzz_referencia"));
    QString error;
    if (ref.OpenDatabase(QStringLiteral(TOLV2_REFDB), false, true, &error) != 0) {
        std::fprintf(stderr, "No se pudo abrir %s: %s\n", TOLV2_REFDB, qPrintable(error));
        std::exit(1);
    }
    guardado() = DisenioImportacion::cargoDisenio(ref);
    ref.Close();
    if (guardado().isEmpty()) {
        std::fprintf(stderr, "El diseño de %s está vacío.\n", TOLV2_REFDB);
        std::exit(1);
    }
}

const QVector<DisenioImportacion::Concepto>& disenio() {
    return guardado();
}

} // namespace ApoyoFuzz
