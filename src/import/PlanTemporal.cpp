#include "import/PlanTemporal.h"

#include "data/DbError.h"
#include "data/DbSession.h"

PlanTemporal::PlanTemporal(const DbSession& s) : m_s(s) {
    if (s.transactionDepth() != 0) return;
    try {
        s.Execute(QStringLiteral("ATTACH DATABASE '' AS tolv_plan"));
    } catch (const DbError&) {
        return;
    }
    m_adjunta = true;
    m_esquema = QStringLiteral("tolv_plan");
    // Nothing of it outlives the load, so nothing of it is journaled to disk; a few megabytes of cache
    // are enough for rows written and read nearly in order.
    s.query(QStringLiteral("PRAGMA tolv_plan.journal_mode = MEMORY"));
    s.query(QStringLiteral("PRAGMA tolv_plan.synchronous = OFF"));
    s.query(QStringLiteral("PRAGMA tolv_plan.cache_size = -8192"));
}

void PlanTemporal::creo() {
    if (!m_adjunta) m_s.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.tolv_carga"));
    // `orden` is the line's place in the reading of the keys: the last one of a key gives its last number.
    m_s.Execute(QStringLiteral("CREATE TABLE ") + tabla() +
                QStringLiteral(" (clave REAL, nro INTEGER, linea REAL, orden INTEGER, fila INTEGER, nuevo INTEGER, "
                               "tipoCarga INTEGER, tipoClave REAL, tipoDoc REAL, doc REAL, "
                               "PRIMARY KEY (clave, nro, linea)) WITHOUT ROWID"));
    m_viva = true;
    m_inserto = std::make_unique<SqliteDirecto::Sentencia>(
        m_s,
        QStringLiteral("INSERT INTO ") + tabla() + QStringLiteral(" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
    m_ultimo = std::make_unique<SqliteDirecto::Sentencia>(
        m_s,
        QStringLiteral("SELECT nro FROM ") + tabla() + QStringLiteral(" WHERE clave = ? ORDER BY orden DESC LIMIT 1"));
}

PlanTemporal::~PlanTemporal() {
    m_inserto.reset();
    m_ultimo.reset();
    try {
        if (m_adjunta)
            m_s.Execute(QStringLiteral("DETACH DATABASE tolv_plan"));
        else if (m_viva)
            m_s.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.tolv_carga"));
    } catch (const DbError&) {
    }
}
void PlanTemporal::agrego(const Entrada& e) {
    SqliteDirecto::Sentencia& st = *m_inserto;
    st.real(1, e.clave);
    st.entero(2, e.nro);
    st.real(3, e.linea);
    st.entero(4, ++m_entradas);
    st.entero(5, e.fila);
    st.entero(6, e.nuevo ? 1 : 0);
    st.entero(7, e.tipoCarga);
    st.real(8, e.tipoClave);
    st.real(9, e.tipoDoc);
    if (e.doc == 0)
        st.nulo(10);
    else
        st.real(10, e.doc);
    st.paso();
    st.reinicio();
}

qint64 PlanTemporal::ultimoNumero(double clave) {
    SqliteDirecto::Sentencia& st = *m_ultimo;
    st.real(1, clave);
    const qint64 n = st.paso() ? st.columnaEntero(0) : 0;
    st.reinicio();
    return n;
}

void PlanTemporal::termino() {
    m_inserto.reset();
    m_ultimo.reset();
}
