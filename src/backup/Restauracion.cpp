/*
 * Examines a chosen backup file and puts it in place of the program's database. examino goes from
 * cheap checks to costly ones: existence, the 100-byte header, a read-only open, the schema
 * version, the expected tables and columns, the ddjj count, and optionally a full integrity check.
 * restauro then keeps the current database aside, either as an online copy while it opens or byte
 * for byte when it is not a database. It writes the backup to a work file beside the target,
 * upgrades it when older, checks it and renames it over the target. Each failure removes what the
 * restore wrote so far.
 */
#include "backup/Restauracion.h"

#include "backup/Respaldo.h"
#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/GeneraBase.h"
#include "data/SqliteDirecto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <optional>
#include <string>

namespace Restauracion {

namespace {
// The columns an older database may lack: the upgrade adds them (the staging table is made anew).
bool laAgregaLaActualizacion(const QString& tabla, const QString& columna) {
    // Every column of ImportacionT is waived, so that table only has to exist; elsewhere only
    // Consumo.Djs_NroCelular is.
    if (tabla.compare(QLatin1String("ImportacionT"), Qt::CaseInsensitive) == 0) return true;
    return tabla.compare(QLatin1String("Consumo"), Qt::CaseInsensitive) == 0 &&
           columna.compare(QLatin1String("Djs_NroCelular"), Qt::CaseInsensitive) == 0;
}

// The single value of a statement, or nothing when it fails.
std::optional<qint64> valor(sqlite3* db, const char* sql, QString* error) {
    sqlite3_stmt* st = nullptr;
    std::optional<qint64> v;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // Only the first row is read, and a statement that gives no row also counts as a failure.
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    if (!v && error) *error = SqliteDirecto::error(db, rc).description;
    sqlite3_finalize(st);
    return v;
}

QStringList columnas(sqlite3* db, const QString& tabla) {
    QStringList c;
    sqlite3_stmt* st = nullptr;
    // The table name is bound rather than pasted into the SQL; an unknown table gives no rows,
    // which faltantes takes as a missing table.
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray t = tabla.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            c.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    }
    sqlite3_finalize(st);
    return c;
}

// Why the file lacks what this program's database holds; empty when nothing is missing.
QString faltantes(sqlite3* db) {
    QStringList tablas, detalle;
    for (const QString& tabla : GeneraBase::tableNames()) {
        const QStringList tiene = columnas(db, tabla);
        if (tiene.isEmpty()) {
            tablas.append(tabla);
            continue;
        }
        QStringList faltan;
        for (const QString& c : GeneraBase::columnNames(tabla))
            if (!tiene.contains(c, Qt::CaseInsensitive) && !laAgregaLaActualizacion(tabla, c)) faltan.append(c);
        if (!faltan.isEmpty())
            detalle.append(QStringLiteral("a la tabla %1 le faltan las columnas %2")
                               .arg(tabla, faltan.join(QStringLiteral(", "))));
    }
    // Missing tables are listed first, ahead of the per-table column lists, all in one sentence
    // joined by semicolons.
    if (!tablas.isEmpty())
        detalle.prepend(QStringLiteral("le faltan las tablas %1").arg(tablas.join(QStringLiteral(", "))));
    if (detalle.isEmpty()) return QString();
    return QStringLiteral("Es una base de datos, pero no la de este sistema: ") + detalle.join(QStringLiteral("; ")) +
           QLatin1Char('.');
}

// The first bytes of a SQLite file: its signature, and the size its header promises.
QString cabecera(const QString& archivo, qint64 tamanio) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("No se puede leer el archivo: %1.").arg(f.errorString());
    const QByteArray h = f.read(100);
    // The first 16 bytes must be the signature with its final zero byte, and a file shorter than
    // the header fails the same way.
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("El archivo no es una copia de la base de datos del sistema: no es una base de datos.");
    auto u32 = [&h](int i) {
        return (quint32(quint8(h[i])) << 24) | (quint32(quint8(h[i + 1])) << 16) | (quint32(quint8(h[i + 2])) << 8) |
               quint32(quint8(h[i + 3]));
    };
    // The page size is stored big-endian at bytes 16 and 17, where the value 1 stands for 65536.
    const quint32 bruto = (quint32(quint8(h[16])) << 8) | quint32(quint8(h[17]));
    // With a 4096-byte page and a count of 1000 pages, a file under 4,096,000 bytes is incomplete;
    // the test is skipped when the change counter at offset 24 differs from the number at offset
    // 92.
    const qint64 pagina = bruto == 1 ? 65536 : bruto;
    // The page count in the header holds only while the file was last written by an engine that kept it.
    if (u32(24) == u32(92) && pagina > 0 && qint64(u32(28)) * pagina > tamanio)
        return QStringLiteral("La copia está incompleta: el archivo mide %1 bytes y debería medir %2.")
            .arg(tamanio)
            .arg(qint64(u32(28)) * pagina);
    // Empty here only means the header looks whole; the pages are not looked at.
    return QString();
}
} // namespace

Examen examino(const QString& archivo, const Avisos& avisos, bool integridad) {
    Examen e;
    const QFileInfo info(archivo);
    if (!info.exists()) {
        e.motivo = QStringLiteral("No se encuentra el archivo '%1'.").arg(QDir::toNativeSeparators(archivo));
        return e;
    }
    if (!info.isFile()) {
        e.motivo = QStringLiteral("'%1' no es un archivo.").arg(QDir::toNativeSeparators(archivo));
        return e;
    }
    e.tamanio = info.size();
    // The moment comes from a backup-style name when there is one, else from the file's
    // modification time.
    e.fecha = Respaldo::fechaDelNombre(info.fileName());
    if (!e.fecha.isValid()) e.fecha = info.lastModified();
    // The header is read before the engine opens the file, so a truncated or foreign file is
    // refused without being handed to SQLite.
    if (const QString mal = cabecera(archivo, e.tamanio); !mal.isEmpty()) {
        e.motivo = mal;
        return e;
    }
    QString error;
    sqlite3* db = CopiaBase::abroLectura(archivo, &error);
    if (!db) {
        e.motivo = QStringLiteral("No se puede abrir la copia: ") + error;
        return e;
    }
    auto fin = [&](const QString& motivo) {
        CopiaBase::cierro(db);
        e.motivo = motivo;
        return e;
    };
    // user_version carries the schema version; a newer one is refused, while an older one passes
    // and restauro upgrades it later.
    const std::optional<qint64> version = valor(db, "PRAGMA user_version", &error);
    if (!version) return fin(QStringLiteral("No se puede leer la copia: ") + error);
    e.version = static_cast<int>(*version);
    if (e.version > GeneraBase::kVersionEsquema)
        return fin(QStringLiteral("La copia es de una versión más nueva del sistema (versión %1 de la base; este "
                                  "programa usa la %2). Actualice el programa antes de restaurarla.")
                       .arg(e.version)
                       .arg(GeneraBase::kVersionEsquema));
    if (const QString falta = faltantes(db); !falta.isEmpty()) return fin(falta);
    const std::optional<qint64> ddjj = valor(db, "SELECT count(*) FROM ddjj", &error);
    if (!ddjj) return fin(QStringLiteral("No se puede leer la copia: ") + error);
    e.declaraciones = *ddjj;
    // The connection is closed before the integrity check, which opens the file again on its own.
    CopiaBase::cierro(db);
    bool cancelado = false;
    // With integridad false the file is valid on the earlier tests alone; a cancelled check
    // returns its own text, without the integrity prefix.
    if (!integridad) {
        e.valida = true;
    } else if (const QString mal = CopiaBase::reviso(archivo, avisos, &cancelado); !mal.isEmpty()) {
        e.motivo = cancelado ? mal : QStringLiteral("La copia no pasó la revisión de integridad. ") + mal;
        return e;
    }
    e.valida = true;
    return e;
}

namespace {
void aviso(const Avisos& a, const char* etapa) {
    if (a.etapa) a.etapa(etapa);
}

// Upgrades the work copy as the start-up upgrades an older database; empty when it is current.
QString actualizo(const QString& archivo) {
    DbSession s(QStringLiteral("restauracion-copia"));
    s.setHoldExclusiveLock(false);
    QString error;
    if (s.OpenDatabase(archivo, true, false, &error) != 0) return error;
    try {
        // The version is read again after the upgrade, so an upgrade that stops short is reported
        // and the work file is discarded.
        if (GeneraBase::versionEsquema(s) < GeneraBase::kVersionEsquema) GeneraBase::actualizoBase(s);
        if (GeneraBase::versionEsquema(s) != GeneraBase::kVersionEsquema)
            return QStringLiteral("No se pudo actualizar la copia a la versión de este programa.");
    } catch (const DbError& e) {
        return e.description;
    }
    return QString();
}
} // namespace

Resultado restauro(const QString& archivo, const QString& base, const Avisos& avisos, const QDateTime& cuando,
                   const Examen* examen) {
    Resultado r;
    // Whatever fails leaves the folder as it was: the copy of the current file kept so far goes too.
    auto falla = [&](const QString& por) {
        if (!r.anterior.isEmpty()) QFile::remove(r.anterior);
        r.anterior.clear();
        r.ok = false;
        r.error = por;
        return r;
    };
    // Canonical paths catch the same file reached through a link or a relative path; the exists
    // test keeps two missing files, whose canonical paths are both empty, from matching.
    if (QFileInfo(archivo).canonicalFilePath() == QFileInfo(base).canonicalFilePath() && QFileInfo::exists(base))
        return falla(QStringLiteral("El archivo elegido es la base de datos en uso."));
    // A caller that has already examined the file can pass that result and skip a second, possibly
    // long, integrity check.
    const Examen e = examen ? *examen : examino(archivo, avisos);
    if (!e.valida) {
        // Whether the failure counts as a cancel is decided by asking the hook again, not from the
        // examination.
        r.cancelado = avisos.cancelar && avisos.cancelar();
        return falla(e.motivo);
    }
    const QString carpeta = QFileInfo(base).absolutePath();

    // The current file is held exclusively while it is copied aside: another copy of the program using it
    // refuses the restore, and the copy kept is consistent.
    if (QFileInfo::exists(base)) {
        DbSession actual(QStringLiteral("restauracion-actual"));
        QString error;
        // The result picks the path: zero leads to an online copy, NotADatabase to a byte copy
        // below, and any other code stops the restore.
        const int rc = actual.OpenDatabase(base, true, false, &error);
        if (rc == DbErrorNumber::InUse || rc == DbErrorNumber::FileLocked)
            return falla(QStringLiteral("Otra copia del sistema está usando la base de datos: ciérrela antes de "
                                        "restaurar."));
        if (rc == 0) {
            // The kPrefijoAnterior name sits in the database's folder, and roto only lists
            // kPrefijo names, so the daily pruning never removes it.
            r.anterior = Respaldo::nombreLibre(carpeta, Respaldo::kPrefijoAnterior, cuando);
            CopiaBase::Resultado guardada;
            // The points of this copy are named apart from those of the copy being restored.
            Avisos deLaAnterior = avisos;
            // The other hooks are copied as they are; only points get the prefix, so copia-escrita
            // arrives as anterior-copia-escrita.
            deLaAnterior.etapa = [&avisos](const char* e) {
                if (avisos.etapa) avisos.etapa((std::string("anterior-") + e).c_str());
            };
            try {
                guardada = CopiaBase::copio(SqliteDirecto::conexion(actual), r.anterior, deLaAnterior);
            } catch (const DbError& ex) {
                guardada.error = ex.description;
            }
            if (!guardada.ok) {
                r.anterior.clear(); // never written
                r.cancelado = guardada.cancelado;
                return falla(guardada.cancelado ? guardada.error
                                                : QStringLiteral("No se pudo guardar la base actual antes de "
                                                                 "restaurar: ") + guardada.error);
            }
        } else if (rc != DbErrorNumber::NotADatabase) {
            // A current file that opens neither as a database (damaged: the reason to restore) is kept aside
            // by its bytes below.
            return falla(error);
        }
        // The session is closed before the byte copy and before the target is replaced.
        actual.Close();
        if (r.anterior.isEmpty()) {
            r.anterior = Respaldo::nombreLibre(carpeta, Respaldo::kPrefijoAnterior, cuando);
            // QFile::copy refuses an existing target; nombreLibre has just picked a free name.
            if (!QFile::copy(base, r.anterior)) {
                r.anterior.clear();
                return falla(QStringLiteral("No se pudo guardar la base actual antes de restaurar."));
            }
        }
        aviso(avisos, "anterior-guardada");
    }

    // The work file sits beside the target, so the final rename stays within one folder.
    const QString tmp = CopiaBase::temporal(base);
    {
        QString error;
        // The backup gets its own read-only connection, closed right after writing and before any
        // upgrade opens the work file.
        sqlite3* origen = CopiaBase::abroLectura(archivo, &error);
        if (!origen) return falla(QStringLiteral("No se puede abrir la copia: ") + error);
        const CopiaBase::Resultado escrita = CopiaBase::escribo(origen, tmp, avisos);
        CopiaBase::cierro(origen);
        if (!escrita.ok) {
            r.cancelado = escrita.cancelado;
            return falla(escrita.error);
        }
    }
    // From here on a failure must also remove the work file and its journal; falla alone removes
    // only the kept copy.
    auto descarto = [&](const QString& por) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        return falla(por);
    };
    // The upgrade changes only the work file; the chosen backup is never written.
    if (e.version < GeneraBase::kVersionEsquema) {
        if (avisos.fase) avisos.fase(QStringLiteral("Actualizando la copia…"));
        if (const QString mal = actualizo(tmp); !mal.isEmpty()) return descarto(mal);
        aviso(avisos, "copia-actualizada");
    }
    bool cancelado = false;
    // The check runs after the upgrade, so it also covers what the upgrade wrote.
    if (const QString mal = CopiaBase::reviso(tmp, avisos, &cancelado); !mal.isEmpty()) {
        r.cancelado = cancelado;
        return descarto(cancelado ? mal : QStringLiteral("La copia escrita no pasó la revisión: ") + mal);
    }
    // From here on nothing is asked: the copy takes the place of the file.
    aviso(avisos, "copia-revisada");
    // A journal left beside the closed file belongs to no transaction; it must not be applied to the copy.
    QFile::remove(base + QStringLiteral("-journal"));
    // The rename overwrites the current file; if it fails, publico removes the work file and falla
    // removes the kept copy, so the folder is as before.
    const CopiaBase::Resultado puesta = CopiaBase::publico(tmp, base, true);
    if (!puesta.ok) return falla(puesta.error);
    aviso(avisos, "reemplazada");
    // On success r.anterior still names the kept copy of the former database for the caller.
    r.ok = true;
    return r;
}

} // namespace Restauracion
