/*
 * Decides whether today's automatic backup is due, takes it, then prunes older backups. copias
 * finds backups by listing the folder for the backup prefix and reading the moment from each name.
 * Both toca and roto rely on its newest-first order. hago chains the steps: the setting, the due
 * check, the copy, and pruning only after a good copy.
 */
#include "backup/CopiaDiaria.h"

#include "backup/Respaldo.h"
#include "data/MessageService.h"
#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace CopiaDiaria {

namespace {
constexpr int kGuardadosPorOmision = 7;
}

bool activada() {
    // Any value other than no, 0, false or off, after trimming and lowercasing, keeps the copy on,
    // and an unset key reads as si; for example "  NO " turns it off but "nada" keeps it on.
    const QString v = Settings::value(QStringLiteral("respaldo_automatico"), QStringLiteral("si")).trimmed().toLower();
    return !(v == QLatin1String("no") || v == QLatin1String("0") || v == QLatin1String("false") ||
             v == QLatin1String("off"));
}

int guardados() {
    bool ok = false;
    const int n = Settings::value(QStringLiteral("respaldos_guardados")).trimmed().toInt(&ok);
    // Fewer than one would remove the copy just taken.
    return ok && n >= 1 ? n : kGuardadosPorOmision;
}

QStringList copias(const QString& carpeta) {
    QList<QPair<QDateTime, QString>> halladas;
    const auto archivos =
        QDir(carpeta).entryInfoList({Respaldo::kPrefijo + QStringLiteral("*.db")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& info : archivos) {
        const QDateTime cuando = Respaldo::fechaDelNombre(info.fileName());
        // Files with the prefix whose name carries no valid moment are not counted as backups, so
        // roto never removes them.
        if (cuando.isValid()) halladas.append({cuando, info.absoluteFilePath()});
    }
    // By the moment in the name; two of the same second by their suffix, which the name order gives.
    std::sort(halladas.begin(), halladas.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        const QString na = QFileInfo(a.second).completeBaseName(), nb = QFileInfo(b.second).completeBaseName();
        // Within one second the longer base name comes first, so a name ending -10 sorts before
        // one ending -2, and both before the one with no suffix.
        return na.size() != nb.size() ? na.size() > nb.size() : na > nb;
    });
    QStringList rutas;
    for (const auto& h : halladas)
        rutas.append(h.second);
    return rutas;
}

bool toca(const QString& carpeta, const QDate& hoy) {
    const QStringList hechas = copias(carpeta);
    // Only the calendar date in the newest name is compared, so a copy named for a later day also
    // counts as taken.
    return hechas.isEmpty() || Respaldo::fechaDelNombre(hechas.first()).date() < hoy;
}

QStringList roto(const QString& carpeta, int guardar) {
    QStringList borradas;
    const QStringList hechas = copias(carpeta);
    // Indices below guardar are the newest and stay; a removal that fails is skipped and left out
    // of the returned list.
    for (int i = guardar; i < hechas.size(); ++i)
        if (QFile::remove(hechas.at(i))) borradas.append(hechas.at(i));
    return borradas;
}

bool hago(const DbSession& s, const QString& carpeta, const QDateTime& ahora) {
    if (!activada() || !toca(carpeta, ahora.date())) return true;
    const Respaldo::Resultado r = Respaldo::hago(s, carpeta, {}, ahora);
    if (!r.ok) {
        msg().ShowWarning(QStringLiteral("No se pudo hacer la copia de seguridad diaria de la base de datos en la "
                                         "carpeta %1.\n%2\nEl sistema sigue funcionando; libere espacio o revise la "
                                         "carpeta, o haga una copia desde Archivo → Copia de seguridad.")
                              .arg(QDir::toNativeSeparators(carpeta), r.error));
        return false;
    }
    // Only after a good copy: a failed one never costs an older copy.
    roto(carpeta, guardados());
    return true;
}

} // namespace CopiaDiaria
