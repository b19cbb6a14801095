/*
 * Drives one import for both front ends: `LeerArchivo` reads and stages the file through
 * `LectorImportacion`, runs the batch checks of `ReglasImportacion::verificoLote` and appends a
 * result block to the log, while `ImportarLote` hands the staged lines to `CargaImportacion`. Each
 * of the two raises the page cache with `CacheImportacion` for its own duration and installs a
 * progress handler that calls `cedo` no more often than about every 30 ms. The public flags
 * `lecturaHecha`, `verificado`, `importado` and `cancelado` are shared state: `escriboResultado`
 * reads them to pick the block's text and to decide whether to prepend the date header, so they
 * must be set before it runs.
 */
#include "import/ProcesoImportacion.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/SqliteDirecto.h"
#include "data/general.h"
#include "import/CargaImportacion.h"
#include "import/DisenioImportacion.h"
#include "import/LectorImportacion.h"
#include "import/ReglasImportacion.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

namespace {
// A bigger page cache while an import runs keeps the staged lines, which the checks and the load read
// several times, in memory up to some hundred thousand lines instead of reading them back from disk
// page by page. It changes nothing of what a commit writes or how it syncs; the usual size comes back
// afterwards. (Lowering cache_spill to keep the dirty pages fewer made the cache grow far past its
// size on a million lines, so the engine's own spilling is kept.)
class CacheImportacion {
public:
    explicit CacheImportacion(DbSession& s) : m_s(s) {
        for (Ajuste& a : m_ajustes) {
            QSqlQuery q = s.query(QStringLiteral("PRAGMA ") + QLatin1String(a.nombre));
            if (q.next()) a.antes = q.value(0).toInt();
            s.query(QStringLiteral("PRAGMA %1 = %2").arg(QLatin1String(a.nombre)).arg(a.valor));
        }
    }
    ~CacheImportacion() {
        for (const Ajuste& a : m_ajustes) {
            try {
                m_s.query(QStringLiteral("PRAGMA %1 = %2").arg(QLatin1String(a.nombre)).arg(a.antes));
            } catch (const DbError&) {
            }
        }
    }

private:
    struct Ajuste {
        const char* nombre;
        int valor;
        int antes;
    };
    DbSession& m_s;
    // A negative SQLite cache_size counts kibibytes, so -65536 asks for 64 MiB of page cache,
    // whatever the page size.
    Ajuste m_ajustes[1] = {{"main.cache_size", -65536, -2000}};
};
} // namespace

// Closes every block that `escriboResultado` appends.
const QString ProcesoImportacion::kFin =
    QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - ") +
    QStringLiteral(
        "- - - - - - - - - - - -   FIN   - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
// After a failed load, the log is cleared and holds only this line.
const QString ProcesoImportacion::kErrorCarga = QStringLiteral(" - ERROR : No se Importo ningun archivo.");

ProcesoImportacion::ProcesoImportacion(DbSession& own, DbSession& referencia, const DeclarationKey& declaracion)
    : m_own(own), m_ref(referencia), m_declaracion(declaracion) {}

QString ProcesoImportacion::encabezado() {
    const QDateTime ahora = QDateTime::currentDateTime();
    return QStringLiteral("- Día: ") + ahora.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" - - - - - - - - Hora:") + ahora.toString(QStringLiteral("hh:mm")) +
           QStringLiteral("\r\n\r\n");
}

void ProcesoImportacion::LeerArchivo(const QString& path) {
    lecturaHecha = false;
    cancelado = false;
    verificado = false;
    importado = false; // a new reading after a load gets its own date header
    archivo = path;
    errorInterno.clear();
    m_problemas.limpio();
    leyendo = true;
    // `Fin` clears `leyendo` on every way out, including the early returns and a thrown DbError,
    // so `cancelarImportacion` is refused as soon as the reading is over.
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{leyendo};
    QElapsedTimer reloj;
    reloj.start();
    try {
        // The cache, the reader and the progress handler live inside the try, so they are
        // destroyed, and the cache size restored, before the catch writes to the log.
        CacheImportacion cache(m_own);
        const DeclarationKey& k = m_declaracion;
        LectorImportacion lector(m_own, DisenioImportacion::cargoDisenio(m_ref));
        // Long statements (index building, the batch queries, a commit's spills) keep the screen
        // answering; Escape stops them.
        SqliteDirecto::Progreso p(m_own, [this, &reloj, &lector] {
            // The handler can fire many times per millisecond, so `cedo` only runs once 30 ms have
            // passed; returning `cancelado` is what lets Escape stop a long statement.
            if (reloj.elapsed() >= 30) {
                if (cedo) cedo(lector.registros());
                reloj.restart();
            }
            return cancelado;
        });
        lector.delimitado = delimitado;
        lector.delimitador = delimitador;
        lector.longitudRegistro = longitudRegistro;
        lector.maximos = ReglasImportacion::obtenerMaximos(m_own, k.tipoServ);
        lector.declaracion = {k.anio, k.periodo, k.tipoServ};
        lector.log = [this](const QString& t) { m_log.agrego(t); };
        const std::function<void(const TablaProblemas::Problema&)> problema =
            [this](const TablaProblemas::Problema& p) { m_problemas.agrego(p); };
        // With `anotoProblemas` off, `lector.problema` stays empty and the reader reports nothing
        // to the problems table.
        if (anotoProblemas) lector.problema = problema;
        lector.aviso = aviso;
        lector.ceder = [this](const LectorImportacion::Avance& a) {
            if (estado) estado(QStringLiteral("Leyendo Registro ... ") + QString::number(a.registros));
            // While the reader is closing, a maximum of 0 turns the bar into a busy indicator,
            // because no byte count measures that work.
            if (progreso) progreso(a.cerrando ? 0 : a.bytesLeidos, a.cerrando ? 0 : a.tamanio);
            if (cedo) cedo(a.registros);
            return cancelado;
        };
        if (estado) estado(QStringLiteral("Leyendo Registros ..."));
        const LectorImportacion::Fin r = lector.LeerArchivo(path);
        longitudRegistro = lector.longitudRegistro;
        errorInterno = lector.errorArchivo;
        switch (r) {
        // These cases return without writing any block here; a cancellation's block was already
        // written by `cancelarImportacion`.
        case LectorImportacion::Fin::SinDisenio:
        case LectorImportacion::Fin::Cancelado:
            return;
        case LectorImportacion::Fin::Fatal:
            // Escape while its notice was up has already written the cancellation block.
            if (!cancelado) terminoProceso(false);
            return;
        default:
            break;
        }
        // Escape during the checks' long statements has already written the cancellation block, so
        // no second block follows.
        if (cancelado) return;
        bool correcto = lector.todoCorrecto();
        if (estado) estado(QStringLiteral("Verificando el lote ..."));
        if (progreso) progreso(0, 0);
        // Every problem that `verificoLote` counts makes the reading fail, but the reading still
        // counts as done, and the failure block is written below.
        if (ReglasImportacion::verificoLote(
                m_own, k.tipoServ, general::filtroDeclaracion(k), [this](const QString& t) { m_log.agrego(t); },
                lector.hallazgos(), anotoProblemas ? problema : nullptr) > 0)
            correcto = false;
        if (cancelado) return;
        lineas = lector.registros();
        if (progreso) progreso(100, 100);
        if (estado) estado(QStringLiteral("Lectura Completa ..."));
        // Set before `terminoProceso`, so that `escriboResultado` picks the "Se Importarán" text
        // instead of the load's text.
        lecturaHecha = true;
        terminoProceso(correcto);
    } catch (const DbError& e) {
        if (cancelado) return;
        errorInterno = e.description;
        QString texto = e.description;
        // The first replace reduces CRLF to LF so the second one cannot double it: "a\r\nb\nc"
        // becomes "a\nb\nc", then "a\r\nb\r\nc".
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        m_log.agrego(QStringLiteral("Error interno en funcion ImportarF: ") + texto + QStringLiteral("\r\n"));
        if (anotoProblemas) {
            TablaProblemas::Problema p;
            p.mensaje = QStringLiteral("Error interno en funcion ImportarF: ") + e.description;
            m_problemas.agrego(p);
        }
        escriboResultado(false);
    }
}

void ProcesoImportacion::cancelarImportacion() {
    // Only during a reading and only once: a second Escape finds `cancelado` already set and
    // writes nothing.
    if (!leyendo || cancelado) return;
    cancelado = true;
    if (estado) estado(QStringLiteral("Cancelando importación..."));
    terminoProceso(false);
    if (estado) estado(QStringLiteral("Ultima importación cancelada"));
}

void ProcesoImportacion::terminoProceso(bool ok) {
    if (estado) estado(QStringLiteral("Cerrando..."));
    if (ok) verificado = true;
    escriboResultado(ok);
}

// Four outcomes: a check that passed (`lecturaHecha`), a load that passed (`lecturaHecha` cleared
// by `ImportarLote`, with its own date header inside the block), a cancellation, or a failure;
// both non-success cases also clear `verificado`.
void ProcesoImportacion::escriboResultado(bool ok) {
    // The date header goes in front of the whole log unless a load has already run; `ImportarLote`
    // sets `importado` first, so its block is not given a second header.
    if (!importado) {
        m_log.antepongo(encabezado());
        m_log.agrego(QStringLiteral("\r\n"));
    }
    QString bloque;
    if (ok && !cancelado) {
        if (lecturaHecha) {
            bloque = QStringLiteral(" - RESULTADO: La Verificación del archivo ") + archivo +
                     QStringLiteral(" ha sido exitosa.\r\n -                      Se Importarán ") +
                     QString::number(lineas) + QStringLiteral(" registro(s).\r\n\r\n");
        } else {
            bloque = encabezado() + QStringLiteral(" - RESULTADO: La Importación del archivo ") + archivo +
                     QStringLiteral(" ha sido exitosa.\r\n -                      Se Importaron ") +
                     QString::number(lineas) + QStringLiteral(" registro(s).\r\n\r\n");
        }
    } else {
        verificado = false;
        if (cancelado)
            bloque = QStringLiteral(" - RESULTADO: La Importación del Archivo ") + archivo +
                     QStringLiteral(" ha sido cancelada por el usuario.\r\n\r\n");
        else
            bloque = QStringLiteral(" - RESULTADO: La Verificación del archivo\n") + archivo +
                     QStringLiteral("\n ha fracasado, ningún Registro se Importará.\r\n");
    }
    m_log.agrego(bloque + kFin);
}

bool ProcesoImportacion::ImportarLote() {
    // Cleared so that `escriboResultado` writes the load's "Se Importaron" text.
    lecturaHecha = false;
    errorCarga.clear();
    if (estado) estado(QStringLiteral("Importando Registros a las Bases ..."));
    CacheImportacion cache(m_own);
    QElapsedTimer reloj;
    reloj.start();
    // The load cannot be cancelled, but the screen repaints during its long statements.
    SqliteDirecto::Progreso p(m_own, [this, &reloj] {
        if (reloj.elapsed() >= 30) {
            if (cedo) cedo(-1);
            reloj.restart();
        }
        return false;
    });
    const CargaImportacion::Resultado r =
        CargaImportacion::ImportarLote(m_own, m_declaracion, [this](qint64 hechas, qint64 total) {
            if (estado) estado(QStringLiteral("Leyendo Registro ... ") + QString::number(hechas));
            if (progreso) progreso(hechas, total);
            if (cedo) cedo(hechas);
        });
    // On failure, nothing of the reading's log is kept: only `kErrorCarga` is left, and the
    // detailed message goes to `errorCarga`.
    if (!r.ok) {
        errorCarga = r.mensaje;
        m_log.limpio();
        m_log.agrego(kErrorCarga);
        return false;
    }
    importado = true;
    escriboResultado(true);
    if (estado) estado(QStringLiteral("Importación de Datos Finalizada"));
    return true;
}
