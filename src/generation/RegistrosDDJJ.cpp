#include "generation/RegistrosDDJJ.h"

#include "data/DbSession.h"
#include "data/Yield.h"
#include "data/general.h"
#include "generation/cadenaSAD.h"

#include <QSqlQuery>

namespace {
QString N(const QVariant& v, int ancho, int decimales = 0) {
    return cadenaSAD(v, QStringLiteral("NUMERO"), ancho, decimales);
}
QString T(const QVariant& v, int ancho) {
    return cadenaSAD(v, QStringLiteral("TEXTO"), ancho, 0);
}
} // namespace

Fila::Fila(const QSqlRecord& registro) : m_registro(registro) {
    for (int i = 0; i < registro.count(); ++i)
        m_indices.insert(registro.fieldName(i).toLower(), i);
}

Fila::Fila(const QSqlQuery& consulta) : m_consulta(&consulta) {
    const QSqlRecord r = consulta.record();
    for (int i = 0; i < r.count(); ++i)
        m_indices.insert(r.fieldName(i).toLower(), i);
}

QVariant Fila::value(const QString& columna) const {
    const int i = m_indices.value(columna.toLower(), -1);
    if (i < 0) return QVariant();
    return m_consulta ? m_consulta->value(i) : m_registro.value(i);
}

RegistrosDDJJ::RegistrosDDJJ(const DbSession& dbase) : m_dbase(dbase) {}

QString RegistrosDDJJ::registro01(const Fila& f) {
    return QStringLiteral("01") + cadenaSAD(general::CuitContribuyente, QStringLiteral("CUIT"), 11, 0) +
           T(general::RazonSocialContribuyente, 50) + T(f.value(QStringLiteral("Fir_ApelliyNombre")), 30) +
           N(f.value(QStringLiteral("Fir_TipoDocume")), 1) + T(f.value(QStringLiteral("Fir_NroDocume")), 13) +
           N(f.value(QStringLiteral("Fir_CaracTelefono")), 5) + N(f.value(QStringLiteral("Fir_NroTelefono")), 10) +
           T(f.value(QStringLiteral("Fir_Email")), 50);
}

QString RegistrosDDJJ::registro02(const Fila& f) {
    return QStringLiteral("02") + T(f.value(QStringLiteral("Dj_TipoDJ")), 1) +
           N(f.value(QStringLiteral("Dj_NroRectif")), 2) + N(f.value(QStringLiteral("Dj_Anio")), 4) +
           N(f.value(QStringLiteral("Dj_Periodo")), 1) + N(f.value(QStringLiteral("Dj_TipoServ")), 1) + N(1, 2) +
           N(general::DeclaracionActual.tipoPresentacion, 1);
}

QString RegistrosDDJJ::registro03(const Fila& f) {
    QString r = QStringLiteral("03") + T(f.value(QStringLiteral("Djc_NombreyApellido")), 50);
    const QVariant tipoClave = f.value(QStringLiteral("Djc_TipoClaveDoc"));
    const QVariant clave = f.value(QStringLiteral("Djc_ClaveDoc"));
    switch (f.value(QStringLiteral("Djc_TipoCargaDoc")).toInt()) {
    case 1: // document only: the key columns hold the document
        r += N(tipoClave, 1) + N(clave, 11) + N(0, 1) + N(0, 11);
        break;
    case 2: // fiscal key only
        r += N(0, 1) + N(0, 11) + N(tipoClave, 1) + N(clave, 11);
        break;
    case 3: // both
        r += N(f.value(QStringLiteral("Djc_TipoDoc")), 1) + N(f.value(QStringLiteral("Djc_Doc")), 11) +
             N(tipoClave, 1) + N(clave, 11);
        break;
    default:
        break;
    }
    return r + N(f.value(QStringLiteral("Djc_CategIva")), 2);
}

QString RegistrosDDJJ::registro04(const Fila& f) {
    return QStringLiteral("04") + N(f.value(QStringLiteral("Djc_ClaveDoc")), 11) +
           N(f.value(QStringLiteral("Djd_NroDomicilio")), 4) + N(f.value(QStringLiteral("Djs_TipoPrestacion")), 2) +
           N(f.value(QStringLiteral("Djs_Monto")), 10, 2) + N(f.value(QStringLiteral("Djs_Facturacion")), 1) +
           N(f.value(QStringLiteral("Djs_Consumo")), 10, 2) + N(f.value(QStringLiteral("Djs_Medida")), 2) +
           N(f.value(QStringLiteral("Djs_Metros")), 6) + N(f.value(QStringLiteral("Djs_Conexion")), 1) +
           N(f.value(QStringLiteral("Djs_NroCelular")), 13);
}

QString RegistrosDDJJ::registro05(const Fila& f) {
    const QVariant sinNumero = f.value(QStringLiteral("b_Sin_Numero"));
    const bool marcado = !sinNumero.isNull() && sinNumero.toLongLong() != 0;
    return QStringLiteral("05") + N(f.value(QStringLiteral("Djc_ClaveDoc")), 11) +
           N(f.value(QStringLiteral("Djd_NroDomicilio")), 4) + N(f.value(QStringLiteral("Djd_TipoDomicilio")), 1) +
           T(f.value(QStringLiteral("t_Calle")), 40) + N(f.value(QStringLiteral("n_Numero")), 5) +
           N(marcado ? 1 : 0, 1) + N(f.value(QStringLiteral("n_Ruta")), 6) + T(f.value(QStringLiteral("t_Km")), 6) +
           T(f.value(QStringLiteral("t_Torre")), 3) + T(f.value(QStringLiteral("t_Piso")), 3) +
           T(f.value(QStringLiteral("t_Depto")), 4) + T(f.value(QStringLiteral("t_Manzana")), 3) +
           T(f.value(QStringLiteral("n_Localidad")), 40) + N(f.value(QStringLiteral("n_Partido")), 4) +
           N(f.value(QStringLiteral("n_Provincia")), 4) + N(f.value(QStringLiteral("n_CPostal")), 8) +
           T(f.value(QStringLiteral("n_TelPref")), 5) + N(f.value(QStringLiteral("n_TelNro")), 10) +
           T(f.value(QStringLiteral("n_FaxPref")), 5) + N(f.value(QStringLiteral("n_FaxNro")), 10) +
           T(f.value(QStringLiteral("t_Email")), 40) + T(f.value(QStringLiteral("t_Observacion")), 25) +
           N(f.value(QStringLiteral("n_NroPdo")), 3) + N(f.value(QStringLiteral("n_NroPda")), 6) +
           N(f.value(QStringLiteral("n_DigitoV")), 1);
}

QString RegistrosDDJJ::registro90(int tipo, qint64 cantidad) {
    return QStringLiteral("90") + N(tipo, 2) + N(cantidad, 7);
}

void RegistrosDDJJ::recorro(const QString& tabla, const QString& criterio, int tipo, QString (*armo)(const Fila&),
                            const Salida& salida) {
    // The count first, for the progress; then the rows one by one.
    qint64 total = 0;
    {
        QSqlQuery c = m_dbase.query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tabla, criterio));
        if (c.next()) total = c.value(0).toLongLong();
    }
    if (total == 0) return;
    QSqlQuery q = m_dbase.query(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tabla, criterio));
    const Fila fila(q);
    qint64 hechos = 0;
    int ultimo = -1;
    while (q.next()) {
        salida(armo(fila));
        ++contador[tipo];
        ++hechos;
        const int pct = static_cast<int>(hechos * 100 / total);
        if (pct != ultimo && progreso) progreso(pct);
        ultimo = pct;
        Yield::cedoControl();
    }
}

void RegistrosDDJJ::REG_01(const Salida& salida) {
    recorro(QStringLiteral("DatosFirmante"),
            QStringLiteral("cuit = ") + general::plainNumber(general::CuitContribuyente), 1, &RegistrosDDJJ::registro01,
            salida);
}

void RegistrosDDJJ::REG_02(const Salida& salida) {
    recorro(QStringLiteral("DDJJ"), general::FiltroDeclaracion, 2, &RegistrosDDJJ::registro02, salida);
}

void RegistrosDDJJ::REG_03(const Salida& salida) {
    recorro(QStringLiteral("Cliente"), general::FiltroDeclaracion, 3, &RegistrosDDJJ::registro03, salida);
}

void RegistrosDDJJ::REG_04(const Salida& salida) {
    recorro(QStringLiteral("Consumo"), general::FiltroDeclaracion, 4, &RegistrosDDJJ::registro04, salida);
}

void RegistrosDDJJ::REG_05(const Salida& salida) {
    recorro(QStringLiteral("Domicilio"), general::FiltroDeclaracion, 5, &RegistrosDDJJ::registro05, salida);
}

void RegistrosDDJJ::REG_90(const Salida& salida, int desde, int hasta) {
    for (int tipo = desde; tipo <= hasta; ++tipo) {
        salida(registro90(tipo, contador[tipo]));
        if (progreso) progreso((tipo - desde + 1) * 100 / (hasta - desde + 1));
    }
}
