/*
 * Runs the program's start-up and shares its database sessions through general. The CUIT comes
 * from the first argument, and the contributor's row is read from the host database. The own
 * database is checked or created, then the own and reference sessions are opened, and the
 * reference tables are attached into the own session. An existing base is then updated and the
 * view is created. secuenciaInicio wraps these steps so that an engine or standard exception is
 * shown and every session is closed. tomoCarpeta holds a lock file in the program folder for as
 * long as the caller keeps the returned object.
 */
#include "app/Arranque.h"

#include "app/Entorno.h"
#include "data/DbSession.h"
#include "data/GeneraBase.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/general.h"

#include <QDir>
#include <QLockFile>
#include <QSqlQuery>

namespace Arranque {

// These tables are attached by name from the reference database into the own session, in this
// order.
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

// Only the first argument after the program's name counts, trimmed: {"tolv2", " 30712345671 "}
// gives "30712345671". With no argument the result is empty, which the start-up refuses.
QString obtenerLineaComando(const QStringList& arguments) {
    return arguments.size() > 1 ? arguments.at(1).trimmed() : QString();
}

// general::DatoCuit must be set before this is called. On success the host session stays open and
// the contributor's name, number and person type are copied into general. If no row is found or a
// DbError is thrown, the session is closed again.
bool leoContribuyente() {
    DbSession& host = general::HostSession();
    QString error;
    if (host.OpenDatabase(ProgramPaths::hostDatabase(), false, true, &error) != 0) {
        msg().ShowError(error);
        return false;
    }
    try {
        QSqlQuery q = host.query(QStringLiteral("SELECT * FROM contribs WHERE cuit = ?"), {general::DatoCuit});
        if (!q.next()) {
            msg().ShowError(QStringLiteral("Imposible localizar los datos del contribuyente ") + general::DatoCuit);
            q.finish();
            host.Close();
            return false;
        }
        general::RazonSocialContribuyente = q.value(QStringLiteral("descrip")).toString();
        general::NroContribuyente = q.value(QStringLiteral("nContrib")).toLongLong();
        general::TipoPersona = q.value(QStringLiteral("tipoPersona")).toInt();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        host.Close();
        return false;
    }
    return true;
}

bool abroBases() {
    QString error;
    // The reference session is opened only after the own one succeeds. Whichever step fails, both
    // are closed, and rc chooses the message: InUse or FileLocked tells the user the database is
    // in use, while any other code is a plain failure to open.
    int rc = general::OwnSession().OpenDatabase(ProgramPaths::ownDatabase(), true, false, &error);
    if (rc == 0) {
        // The reference tables are read through the own session's attachment too, so this session only
        // proves at opening that no other process holds the file.
        general::ReferenceSession().setHoldExclusiveLock(false);
        rc = general::ReferenceSession().OpenDatabase(ProgramPaths::referenceDatabase(), true, false, &error);
    }
    if (rc == 0) return true;
    general::OwnSession().Close();
    general::ReferenceSession().Close();
    if (rc == DbErrorNumber::InUse || rc == DbErrorNumber::FileLocked)
        msg().ShowInfo(QStringLiteral("No se pudo iniciar el sistema porque otro usuario está utilizando la base de "
                                      "datos. Posiblemente el sistema ya esté ejecutándose."));
    else
        msg().ShowInfo(QStringLiteral("No se pudo abrir la base de datos del sistema.") + QLatin1Char('\n') +
                       QStringLiteral("La aplicación se cerrará."));
    return false;
}

// The first DbError stops the loop and is shown; any tables already attached stay attached.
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
// The order of steps matters. The CUIT is taken before the contributor is read, and the own
// database is checked or created before it is opened. The reference tables are attached before the
// update and the view creation, and the update runs only when general::BaseExistia is set.
bool pasosInicio(const QStringList& arguments, const Callbacks& cb) {
    auto progress = [&](const char* caption) {
        if (cb.progress) cb.progress(QString::fromUtf8(caption));
    };
    progress("Verificando configuración del sistema...");
    Entorno::verificoNumeros();
    Entorno::verificoFecha();
    progress("Realizando mantenimiento del sistema...");
    progress("Cargando contribuyente....");
    general::DatoCuit = obtenerLineaComando(arguments);
    if (general::DatoCuit.isEmpty()) {
        msg().ShowError(QStringLiteral("El ingreso al sistema se debe realizar por medio del módulo R.O.Fe."));
        return false;
    }
    // Only the digits are kept: "30-71234567-1" becomes "30712345671", stored as the number
    // 30712345671.
    general::CuitContribuyente = general::soloDigitos(general::DatoCuit).toDouble();
    if (!leoContribuyente()) return false;
    progress("Creando base de datos...");
    if (!GeneraBase::comprueboYCreoBase(ProgramPaths::ownDatabase())) return false;
    QDir::setCurrent(ProgramPaths::programDir());
    progress("Inicializando base de datos...");
    if (!abroBases()) return false;
    progress("Vinculando tablas...");
    if (!vinculoTablas()) return false;
    if (general::BaseExistia) GeneraBase::actualizoBase(general::OwnSession(), cb.showUpdating);
    GeneraBase::creoConsuVista(general::OwnSession());
    progress("Cargando aplicación...");
    return true;
}
} // namespace

// cierroBases runs only when an exception escapes a step; it closes all three sessions, including
// the host one that leoContribuyente leaves open.
bool secuenciaInicio(const QStringList& arguments, const Callbacks& cb) {
    // An engine error no step handles (an own file without its tables, say) ends the start-up with its
    // description instead of escaping from the start-up screen.
    try {
        return pasosInicio(arguments, cb);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    } catch (const std::exception& e) {
        msg().ShowError(QString::fromLocal8Bit(e.what()));
    }
    cierroBases();
    return false;
}

std::unique_ptr<QLockFile> tomoCarpeta() {
    // The lock file is named tolv2.lock, in the program folder.
    auto lock = std::make_unique<QLockFile>(QDir(ProgramPaths::programDir()).filePath(QStringLiteral("tolv2.lock")));
    lock->setStaleLockTime(0);
    // tryLock(0) returns at once. Only LockFailedError, meaning another holder has the lock, gives
    // nullptr; any other failure still returns the object, without the lock.
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError) return nullptr;
    return lock;
}

// Closes the own, reference and host sessions, one after the other.
void cierroBases() {
    general::OwnSession().Close();
    general::ReferenceSession().Close();
    general::HostSession().Close();
}

} // namespace Arranque
