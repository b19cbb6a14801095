#include "startup/Arranque.h"

#include "backup/CopiaBase.h"
#include "backup/CopiaDiaria.h"
#include "backup/Respaldo.h"
#include "data/DbSession.h"
#include "data/GeneraBase.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/general.h"
#include "startup/Compactacion.h"
#include "startup/Entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace Arranque {

const QStringList& tablasVinculadas() {
    static const QStringList tables = {
        QStringLiteral("CategIva"),         QStringLiteral("TipoPresentacion"), QStringLiteral("TipoDocumento"),
        QStringLiteral("TipoCargaDoc"),     QStringLiteral("TipoServicio"),     QStringLiteral("DocumentoFirmante"),
        QStringLiteral("UnidadMedida"),     QStringLiteral("Facturacion"),      QStringLiteral("Importacion"),
        QStringLiteral("Periodo"),          QStringLiteral("TipoConexion"),     QStringLiteral("TipoDDJJ"),
        QStringLiteral("TipoDomicilio"),    QStringLiteral("Vencimientos"),     QStringLiteral("Provincias"),
        QStringLiteral("Partido"),          QStringLiteral("CPostales"),        QStringLiteral("cpostal_lnk_Provincia"),
        QStringLiteral("CPostal_lnk_Pdos"), QStringLiteral("TipoPrestacion")};
    return tables;
}

QString obtenerLineaComando(const QStringList& arguments) {
    return arguments.size() > 1 ? arguments.at(1).trimmed() : QString();
}

bool leoContribuyente(Contribuyente& c) {
    DbSession& host = general::HostSession();
    QString error;
    if (host.OpenDatabase(ProgramPaths::hostDatabase(), false, true, &error) != 0) {
        msg().ShowError(QStringLiteral("No se pudo abrir el archivo de contribuyentes.\nArchivo: ") +
                        ProgramPaths::hostDatabase() + QLatin1Char('\n') + error);
        return false;
    }
    bool encontrado = false;
    try {
        // The query is gone before the session may be closed below.
        QSqlQuery q = host.query(QStringLiteral("SELECT * FROM contribs WHERE cuit = ?"), {c.datoCuit});
        if (q.next()) {
            encontrado = true;
            c.razonSocial = q.value(QStringLiteral("descrip")).toString();
            c.nro = q.value(QStringLiteral("nContrib")).toLongLong();
            c.tipoPersona = q.value(QStringLiteral("tipoPersona")).toInt();
        }
    } catch (const DbError& e) {
        error = QStringLiteral("No se pudo leer el archivo de contribuyentes.\nArchivo: ") +
                ProgramPaths::hostDatabase() + QLatin1Char('\n') + e.description;
    }
    if (encontrado) return true;
    msg().ShowError(error.isEmpty() ? QStringLiteral("Imposible localizar los datos del contribuyente ") + c.datoCuit
                                    : error);
    host.Close();
    return false;
}

namespace {
// What the user can do about a file that is not the database it should be; the file itself is left alone.
QString consejo(const QString& archivo) {
    if (archivo == ProgramPaths::ownDatabase())
        return QStringLiteral("El archivo no se modificó. Reponga su copia de respaldo, o muévalo a otra carpeta para "
                              "que el sistema cree una base nueva.");
    return QStringLiteral("El archivo no se modificó. Reponga el archivo original de la instalación del sistema.");
}
} // namespace

bool abroBases() {
    QString error;
    QString archivo = ProgramPaths::ownDatabase();
    int rc = general::OwnSession().OpenDatabase(archivo, true, false, &error);
    if (rc == 0) {
        // Another program's database (or a file from elsewhere) is refused before anything writes into it.
        QStringList faltan;
        try {
            faltan = GeneraBase::tablasFaltantes(general::OwnSession());
        } catch (const DbError& e) {
            rc = e.number;
            error = e.description;
        }
        if (!faltan.isEmpty()) {
            rc = DbErrorNumber::NotADatabase;
            error = QStringLiteral("Es una base de datos, pero no la de este sistema: le faltan las tablas %1.")
                        .arg(faltan.join(QStringLiteral(", ")));
        }
    }
    if (rc == 0) {
        // The reference tables are read through the own session's attachment too, so this session only
        // proves at opening that no other process holds the file.
        archivo = ProgramPaths::referenceDatabase();
        general::ReferenceSession().setHoldExclusiveLock(false);
        // An installed reference database is shared by every user of the machine and only read.
        const bool compartida = ProgramPaths::separateData();
        rc = general::ReferenceSession().OpenDatabase(archivo, !compartida, compartida, &error);
    }
    if (rc == 0) return true;
    general::OwnSession().Close();
    general::ReferenceSession().Close();
    if (rc == DbErrorNumber::InUse || rc == DbErrorNumber::FileLocked) {
        msg().ShowInfo(QStringLiteral("No se pudo iniciar el sistema porque otro usuario está utilizando la base de "
                                      "datos. Posiblemente el sistema ya esté ejecutándose."));
        return false;
    }
    QString texto = QStringLiteral("No se pudo abrir la base de datos del sistema.") + QLatin1Char('\n') +
                    QStringLiteral("Archivo: ") + archivo + QLatin1Char('\n') + error + QLatin1Char('\n');
    if (rc == DbErrorNumber::NotADatabase) texto += consejo(archivo) + QLatin1Char('\n');
    msg().ShowInfo(texto + QStringLiteral("La aplicación se cerrará."));
    return false;
}

bool vinculoTablas() {
    try {
        for (const QString& table : tablasVinculadas())
            general::OwnSession().AttachTable(ProgramPaths::referenceDatabase(), table);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
    return true;
}

namespace {
bool pasosInicio(const QStringList& arguments, Contribuyente& c, const Callbacks& cb) {
    auto progress = [&](const char* caption) {
        if (cb.progress) cb.progress(QString::fromUtf8(caption));
    };
    progress("Verificando configuración del sistema...");
    Entorno::verificoNumeros();
    Entorno::verificoFecha();
    progress("Realizando mantenimiento del sistema...");
    limpioRestos();
    progress("Cargando contribuyente....");
    c = Contribuyente();
    c.datoCuit = obtenerLineaComando(arguments);
    if (c.datoCuit.isEmpty()) {
        msg().ShowError(QStringLiteral("El ingreso al sistema se debe realizar por medio del módulo R.O.Fe."));
        return false;
    }
    c.cuit = general::soloDigitos(c.datoCuit).toDouble();
    if (!leoContribuyente(c)) return false;
    progress("Creando base de datos...");
    bool existia = false;
    if (!GeneraBase::comprueboYCreoBase(ProgramPaths::ownDatabase(), existia)) return false;
    QDir::setCurrent(ProgramPaths::programDir());
    progress("Inicializando base de datos...");
    if (!abroBases()) return false;
    progress("Vinculando tablas...");
    if (!vinculoTablas()) return false;
    if (existia) GeneraBase::actualizoBase(general::OwnSession(), cb.showUpdating);
    GeneraBase::creoConsuVista(general::OwnSession());
    // A new database holds nothing to keep yet.
    if (existia) {
        progress("Realizando copia de seguridad...");
        CopiaDiaria::hago(general::OwnSession(), Respaldo::carpetaAutomatica());
    }
    progress("Cargando aplicación...");
    return true;
}
} // namespace

bool secuenciaInicio(const QStringList& arguments, Contribuyente& contribuyente, const Callbacks& cb) {
    // An engine error no step handles (an own file without its tables, say) ends the start-up with its
    // description instead of escaping from the start-up screen.
    try {
        return pasosInicio(arguments, contribuyente, cb);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    } catch (const std::exception& e) {
        msg().ShowError(QString::fromLocal8Bit(e.what()));
    }
    cierroBases();
    return false;
}

namespace {
QString archivoBloqueo() {
    return ProgramPaths::inDataDir(QStringLiteral("tolv2.lock"));
}

bool procesoVivo(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool deEstaMaquina(const QString& host) {
    return host.isEmpty() || host == QSysInfo::machineHostName();
}
} // namespace

std::unique_ptr<QLockFile> tomoCarpeta() {
    auto lock = std::make_unique<QLockFile>(archivoBloqueo());
    // A copy may run for days: only an owner that is gone makes the lock stale, never its age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0) || lock->error() != QLockFile::LockFailedError) return lock;
    // Qt has already taken over the lock of a process of this machine that is no longer running. A lock
    // that cannot be read (a power cut leaves it empty or half written) or that names another machine has
    // no owner here; removing it still fails while a live process holds the file open.
    qint64 pid = 0;
    QString host, app;
    if (lock->getLockInfo(&pid, &host, &app) && deEstaMaquina(host)) return nullptr;
    if (lock->removeStaleLockFile() && lock->tryLock(0)) return lock;
    return nullptr;
}

QStringList limpioRestos() {
    QStringList borrados;
    // Work folders of runs that were killed: their owner's process id is in their name.
    static const QRegularExpression nombre(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(ProgramPaths::workDirPrefix()) + QStringLiteral("(\\d+)-[A-Za-z0-9]{6}")));
    const QDir temporal(QDir::tempPath());
    const auto carpetas = temporal.entryInfoList({ProgramPaths::workDirPrefix() + QLatin1Char('*')},
                                                 QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& info : carpetas) {
        const QRegularExpressionMatch m = nombre.match(info.fileName());
        if (!m.hasMatch() || info.isSymLink() || info.ownerId() != ::getuid()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == QCoreApplication::applicationPid() || procesoVivo(pid)) continue;
        if (QDir(info.absoluteFilePath()).removeRecursively()) borrados.append(info.absoluteFilePath());
    }
    // Compaction copies only while this run holds the folder: no other copy can be compacting into them.
    qint64 pid = 0;
    QString host, app;
    if (QLockFile(archivoBloqueo()).getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid() &&
        deEstaMaquina(host)) {
        borrados += Compactacion::limpioCopias();
        // Copies and restores a killed run left half written beside their targets.
        borrados += CopiaBase::limpioRestos(ProgramPaths::dataDir(), QStringLiteral("TOLV2"));
        borrados += CopiaBase::limpioRestos(Respaldo::carpetaAutomatica(), Respaldo::kPrefijo);
    }
    return borrados;
}

void cierroBases() {
    general::OwnSession().Close();
    general::ReferenceSession().Close();
    general::HostSession().Close();
}

bool reabroBases() {
    try {
        if (!abroBases() || !vinculoTablas()) return false;
        GeneraBase::actualizoBase(general::OwnSession());
        GeneraBase::creoConsuVista(general::OwnSession());
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
    cierroBases();
    return false;
}

} // namespace Arranque
