#include "backup/CopiaBase.h"

#include "data/DbError.h"
#include "data/SqliteDirecto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CopiaBase {

namespace {
// Pages per step of the online backup: about 4 MB with the usual page size, so progress and Escape come
// often without costing time.
constexpr int kPaginasPorPaso = 1024;
// Tenths of a second a copy waits for a source busy writing.
constexpr int kEsperasMaximas = 50;
// Engine steps between two looks at the screen while a copy is checked.
constexpr int kPasosRevision = 20000;
const QString kSufijo = QStringLiteral(".parcial");

QString sistema() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString motor(sqlite3* db, int rc) {
    return SqliteDirecto::error(db, rc).description;
}

bool sincronizo(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void aviso(const Avisos& a, const char* etapa) {
    if (a.etapa) a.etapa(etapa);
}

// Lets a long statement look at the screen and stop when asked.
struct Vigia {
    const Avisos* avisos = nullptr;
    bool cancelado = false;
    static int llamada(void* yo) {
        auto* v = static_cast<Vigia*>(yo);
        if (v->avisos->progreso) v->avisos->progreso(0, 0);
        if (v->avisos->cancelar && v->avisos->cancelar()) v->cancelado = true;
        return v->cancelado ? 1 : 0;
    }
};
} // namespace

QString temporal(const QString& destino) {
    return destino + kSufijo;
}

sqlite3* abroLectura(const QString& archivo, QString* error) {
    sqlite3* db = nullptr;
    const QByteArray ruta = QFile::encodeName(archivo);
    const int rc = sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = db ? motor(db, rc) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

void cierro(sqlite3* db) {
    if (db) sqlite3_close_v2(db);
}

Resultado escribo(sqlite3* origen, const QString& destino, const Avisos& avisos) {
    Resultado r;
    const QByteArray ruta = QFile::encodeName(destino);
    bool creado = false;
    sqlite3* db = nullptr;
    auto falla = [&](const QString& por) {
        cierro(db);
        db = nullptr;
        if (creado) {
            ::unlink(ruta.constData());
            ::unlink((ruta + "-journal").constData());
        }
        r.ok = false;
        r.error = por;
        return r;
    };

    // A leftover of a killed copy is replaced; anything else in its place stops us.
    struct stat resto {};
    if (::lstat(ruta.constData(), &resto) == 0 && (!S_ISREG(resto.st_mode) || ::unlink(ruta.constData()) != 0))
        return falla(QStringLiteral("No se puede reemplazar el archivo de trabajo '%1'.").arg(destino));
    // Created empty and private before any data goes in, so the copy is never readable by others.
    const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return falla(QStringLiteral("No se puede crear '%1': %2").arg(destino, sistema()));
    creado = true;
    ::close(fd);

    int rc = sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return falla(motor(db, rc));
    sqlite3_extended_result_codes(db, 1);
    // The file is thrown away when anything fails, and synced as a whole at the end: no journal, no
    // sync per step.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);

    sqlite3_backup* copia = sqlite3_backup_init(db, "main", origen, "main");
    if (!copia) return falla(motor(db, sqlite3_errcode(db)));
    if (avisos.fase) avisos.fase(QStringLiteral("Copiando la base de datos…"));
    int esperas = 0;
    do {
        rc = sqlite3_backup_step(copia, kPaginasPorPaso);
        // The source busy with a write of its own: wait a little for it, never for ever.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++esperas > kEsperasMaximas) break;
            sqlite3_sleep(100);
        }
        const qint64 total = sqlite3_backup_pagecount(copia);
        if (avisos.progreso) avisos.progreso(total - sqlite3_backup_remaining(copia), total);
        if (rc == SQLITE_OK && avisos.cancelar && avisos.cancelar()) {
            sqlite3_backup_finish(copia);
            r.cancelado = true;
            return falla(QStringLiteral("Copia cancelada."));
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(copia);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return falla(QStringLiteral("La base de datos está ocupada con un cambio sin terminar: termine ese trabajo y "
                                    "repita la copia."));
    if (rc != SQLITE_DONE) return falla(motor(db, rc));
    rc = sqlite3_close(db);
    db = nullptr;
    if (rc != SQLITE_OK) return falla(QString::fromUtf8(sqlite3_errstr(rc)));
    aviso(avisos, "copia-escrita");
    r.ok = true;
    return r;
}

QString reviso(const QString& archivo, const Avisos& avisos, bool* cancelado) {
    if (cancelado) *cancelado = false;
    QString error;
    sqlite3* db = abroLectura(archivo, &error);
    if (!db) return error;
    if (avisos.fase) avisos.fase(QStringLiteral("Revisando la copia…"));
    Vigia vigia{&avisos};
    sqlite3_progress_handler(db, kPasosRevision, &Vigia::llamada, &vigia);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &st, nullptr);
    QStringList filas;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            filas.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    if (rc != SQLITE_DONE && !vigia.cancelado) error = motor(db, rc);
    sqlite3_finalize(st);
    cierro(db);
    if (vigia.cancelado) {
        if (cancelado) *cancelado = true;
        return QStringLiteral("Revisión cancelada.");
    }
    if (!error.isEmpty()) return error;
    if (filas != QStringList{QStringLiteral("ok")})
        return QStringLiteral("La base de datos está dañada: ") + filas.join(QStringLiteral("; "));
    return QString();
}

Resultado publico(const QString& temporal, const QString& destino, bool reemplazar) {
    Resultado r;
    const QByteArray desde = QFile::encodeName(temporal);
    const QByteArray hacia = QFile::encodeName(destino);
    auto falla = [&](const QString& por) {
        ::unlink(desde.constData());
        r.error = por;
        return r;
    };
    // It must be on disk before its name says it is there.
    if (!sincronizo(desde, O_RDONLY))
        return falla(QStringLiteral("No se puede grabar '%1' en el disco: %2").arg(temporal, sistema()));
    int rc = 0;
    if (reemplazar) {
        rc = std::rename(desde.constData(), hacia.constData());
    } else {
        rc = ::renameat2(AT_FDCWD, desde.constData(), AT_FDCWD, hacia.constData(), RENAME_NOREPLACE);
        // A file system without that kind of rename (some removable drives): the name was free a moment ago.
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat st {};
            if (::lstat(hacia.constData(), &st) == 0)
                errno = EEXIST;
            else
                rc = std::rename(desde.constData(), hacia.constData());
        }
    }
    if (rc != 0) return falla(QStringLiteral("No se puede guardar '%1': %2").arg(destino, sistema()));
    sincronizo(QFile::encodeName(QFileInfo(destino).absolutePath()), O_RDONLY | O_DIRECTORY);
    r.ok = true;
    return r;
}

Resultado copio(sqlite3* origen, const QString& destino, const Avisos& avisos) {
    const QString tmp = temporal(destino);
    Resultado r = escribo(origen, tmp, avisos);
    if (!r.ok) return r;
    bool cancelado = false;
    if (const QString mal = reviso(tmp, avisos, &cancelado); !mal.isEmpty()) {
        QFile::remove(tmp);
        r.ok = false;
        r.cancelado = cancelado;
        r.error = cancelado ? mal : QStringLiteral("La copia escrita no pasó la revisión: ") + mal;
        return r;
    }
    aviso(avisos, "copia-revisada");
    r = publico(tmp, destino, false);
    if (r.ok) aviso(avisos, "publicada");
    return r;
}

QStringList limpioRestos(const QString& carpeta, const QString& prefijo) {
    QStringList borrados;
    const QDir dir(carpeta);
    const auto archivos = dir.entryInfoList({prefijo + QStringLiteral("*") + kSufijo,
                                             prefijo + QStringLiteral("*") + kSufijo + QStringLiteral("-journal")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : archivos) {
        // Only plain files: anything else in that place is not ours to remove.
        if (info.isSymLink() || !info.isFile()) continue;
        if (QFile::remove(info.absoluteFilePath())) borrados.append(info.absoluteFilePath());
    }
    return borrados;
}

} // namespace CopiaBase
