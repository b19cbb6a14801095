#include "app/CMsgIni.h"

#include "data/DbSession.h"
#include "data/general.h"

CMsgIni::CMsgIni() {
    QSqlQuery q = general::ReferenceSession().query(
        QStringLiteral("SELECT rowid, NombreAplicativo, Mensaje, Activo FROM MsgConfig ORDER BY rowid LIMIT 1"));
    if (!q.next()) return;
    m_fila = q.value(0);
    m_nombre = q.value(1).toString();
    m_mensaje = q.value(2).toString();
    m_activo = q.value(3).toInt() != 0;
}

void CMsgIni::NoMostrarMas() {
    if (!m_fila.isNull())
        general::ReferenceSession().Execute(QStringLiteral("UPDATE MsgConfig SET Activo = 0 WHERE rowid = ?"),
                                            {m_fila});
    m_activo = false;
}
