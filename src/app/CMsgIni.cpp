/*
 * Reads and stores the welcome-message switch. The constructor copies the first MsgConfig row from
 * the reference session. When the program keeps separate data, the user's tolv2.ini overrides that
 * row's Activo and also receives every write. Otherwise the writes go to the reference database. A
 * write to the ini is synced and checked, and a failure is thrown as a DbError, so callers handle
 * both kinds of storage alike.
 */
#include "app/CMsgIni.h"

#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/UiHelper.h"
#include "data/general.h"

#include <QSettings>

#include <memory>

namespace {
const QString kClave = QStringLiteral("general/bienvenida");

// The user's own switch, when the reference database is not his to write.
std::unique_ptr<QSettings> preferenciaPropia() {
    // nullptr means the reference database itself holds the switch.
    if (!ProgramPaths::separateData()) return nullptr;
    return std::make_unique<QSettings>(ProgramPaths::dataDir() + QStringLiteral("/tolv2.ini"), QSettings::IniFormat);
}

void guardoPropia(QSettings& propia, bool activo) {
    propia.setValue(kClave, activo);
    // sync makes status() report the result of this write rather than an earlier one.
    propia.sync();
    if (propia.status() != QSettings::NoError)
        throw DbError(DbErrorNumber::Generic, QStringLiteral("No se pudo guardar '%1'.").arg(propia.fileName()));
}
} // namespace

CMsgIni::CMsgIni() {
    QSqlQuery q = general::ReferenceSession().query(
        QStringLiteral("SELECT rowid, NombreAplicativo, Mensaje, Activo FROM MsgConfig ORDER BY rowid LIMIT 1"));
    // An empty table leaves m_fila null and m_activo false.
    if (!q.next()) return;
    m_fila = q.value(0);
    m_nombre = q.value(1).toString();
    m_mensaje = q.value(2).toString();
    m_activo = q.value(3).toInt() != 0;
    if (const auto propia = preferenciaPropia(); propia && propia->contains(kClave))
        m_activo = propia->value(kClave).toBool();
}

// m_activo turns false even when there is no row to update.
void CMsgIni::NoMostrarMas() {
    if (const auto propia = preferenciaPropia())
        guardoPropia(*propia, false);
    else if (!m_fila.isNull())
        general::ReferenceSession().Execute(QStringLiteral("UPDATE MsgConfig SET Activo = 0 WHERE rowid = ?"),
                                            {m_fila});
    m_activo = false;
}

void CMsgIni::guardoActivo(bool activo) {
    if (const auto propia = preferenciaPropia()) {
        guardoPropia(*propia, activo);
        return;
    }
    // Stored as -1 when on and 0 when off.
    UiHelper::SetValue(general::ReferenceSession(), QStringLiteral("msgConfig"), QStringLiteral("Activo"),
                       QStringLiteral("True"), activo ? -1 : 0);
}
