// Builds a large declaration in a throw-away program folder and times its record file and archive.
// Usage: bench_generacion [customers]   (default 200000)
#include "DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Peak resident memory in kB since the last reset.
long picoMemoria() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
void reseteoPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const qint64 clientes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200000;
    ScopedScriptedMessages messages;
    TestProgramDir dir;
    if (!startProgramIn(dir)) return 1;
    DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
    DatosPrueba::agregoFirmante();
    DbSession& s = general::OwnSession();
    const DeclarationKey& k = general::DeclaracionActual;
    const QVariantList clave{general::CuitContribuyente, k.tipoDJ, k.nroRectif, k.anio, k.periodo, k.tipoServ,
                             k.tipoPresentacion};

    QElapsedTimer t;
    t.start();
    s.BeginTrans();
    {
        QSqlQuery cli(s.database()), con(s.database()), dom(s.database());
        cli.prepare(QStringLiteral(
            "INSERT INTO Cliente (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, "
            "Dj_TipoPresentacion, Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, Djc_NombreyApellido, "
            "Djc_CategIva) VALUES (?,?,?,?,?,?,?,?,2,1,?,5)"));
        con.prepare(
            QStringLiteral("INSERT INTO Consumo (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, "
                           "Dj_TipoPresentacion, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, "
                           "Djs_TipoPrestacion, Djs_Monto, Djs_Facturacion, Djs_Medida, Djs_Consumo) "
                           "VALUES (?,?,?,?,?,?,?,?,1,1,1,?,1,1,?)"));
        dom.prepare(
            QStringLiteral("INSERT INTO Domicilio (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, "
                           "Dj_TipoPresentacion, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, t_Calle, "
                           "n_Numero, n_Localidad, n_Partido, n_CPostal, n_Provincia) "
                           "VALUES (?,?,?,?,?,?,?,?,?,1,?,?,'La Plata',555,1900,2)"));
        auto ato = [&](QSqlQuery& q, const QVariantList& resto) {
            int i = 0;
            for (const QVariant& v : clave)
                q.bindValue(i++, v);
            for (const QVariant& v : resto)
                q.bindValue(i++, v);
            if (!q.exec()) std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        };
        for (qint64 n = 0; n < clientes; ++n) {
            const double id = 20000000000.0 + n;
            ato(cli, {id, QStringLiteral("Cliente número %1").arg(n)});
            ato(con, {id, 1000.0 + n * 0.01, 300.5});
            ato(dom, {id, 1, QStringLiteral("Calle %1").arg(n % 500), static_cast<int>(n % 9999)});
            ato(dom, {id, 2, QStringLiteral("Calle %1").arg(n % 500), static_cast<int>(n % 9999)});
        }
    }
    s.CommitTrans();
    std::printf("Declaración de prueba: %lld clientes cargados en %.1f s\n", static_cast<long long>(clientes),
                t.elapsed() / 1000.0);

    QTemporaryDir ruta;
    GeneradorDDJJ g(s);
    LiqDDJJ::obtenerDescripPresentacion(g.descripPresentacion);
    g.fechaVence = QStringLiteral("15/08/2025");
    reseteoPico();
    const long antes = picoMemoria();
    t.restart();
    if (!g.escriboRegistros(ruta.filePath(QStringLiteral("DJTOLV2.txt")))) return 1;
    const double segundos = t.elapsed() / 1000.0;
    qint64 registros = 0;
    for (qint64 c : g.registros.contador)
        registros += c;
    registros += 5;
    std::printf("Registros: %lld en %.2f s = %.0f registros/s (%.0f clientes/s), archivo de %.1f MB\n",
                static_cast<long long>(registros), segundos, registros / segundos, clientes / segundos,
                g.tamanio / 1048576.0);
    std::printf("Memoria residente máxima: %ld kB antes de escribir, %ld kB al terminar\n", antes, picoMemoria());

    t.restart();
    const QString archivo = g.GenerarXmlTOLV(ruta.path(), LiqDDJJ::nombreSalida(g.descripPresentacion));
    std::printf("Generación completa con archivo comprimido: %.2f s, %s (%.1f MB)\n", t.elapsed() / 1000.0,
                archivo.isEmpty() ? "FALLÓ" : "bien", QFileInfo(archivo).size() / 1048576.0);
    std::printf("Memoria residente máxima al final: %ld kB\n", picoMemoria());
    return archivo.isEmpty() ? 1 : 0;
}
