#include "review/Revision.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/SqliteDirecto.h"
#include "data/general.h"
#include "import/TablaProblemas.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Revision {

namespace {
// An interrupted statement (the clerk's Escape) ends the review without a finding more.
struct Cancelada {};

QString texto(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString numero(double v) {
    return general::plainNumber(v);
}

// A figure the engine computed (a limit, a median, an amount per unit), in hundredths; one beyond what the
// program's amounts can hold is shown at that bound rather than cast past it.
QString importeDe(double v) {
    constexpr double kTope = 9.0e18;
    const double c = std::isnan(v) ? 0 : std::clamp(v * 100, -kTope, kTope);
    return importe(qint64(std::llround(c)));
}

// A value in hundredths, read from a REAL column exactly as the record writers round it.
QString centavos(const QString& columna) {
    return QStringLiteral("CAST(round(%1 * 100) AS INTEGER)").arg(columna);
}

class Revisor {
public:
    Revisor(const DbSession& s, const DeclarationKey& actual, const Opciones& o,
            const std::function<void(const Hallazgo&)>& h, Resultado& r)
        : m_s(s), m_actual(actual), m_o(o), m_hallazgo(h), m_r(r) {}

    void corro();

private:
    void etapa(const char* t) {
        if (m_o.etapa) m_o.etapa(QString::fromUtf8(t));
        if (m_o.cedo && m_o.cedo()) throw Cancelada{};
    }
    void agrego(Hallazgo h) {
        ++m_r.cuenta[h.tipo];
        if (m_hallazgo) m_hallazgo(h);
    }
    // Runs `sql` on the engine's handle, calling `fila` per row.
    void recorro(const QString& sql, const std::function<void(const SqliteDirecto::Sentencia&)>& fila) {
        SqliteDirecto::Sentencia st(m_s, sql);
        while (st.paso())
            fila(st);
    }
    QString f(const DeclarationKey& k, const char* alias) const {
        return general::filtroDeclaracion(k, QString::fromLatin1(alias));
    }

    void clientes(const DeclarationKey& antes);
    void suministros(const DeclarationKey& antes);
    void domiciliosRepetidos();
    void atipicos(Tipo tipo, const QString& valor, const QString& condicion, Limites& limites);
    void vacia();

    const DbSession& m_s;
    const DeclarationKey m_actual;
    const Opciones& m_o;
    const std::function<void(const Hallazgo&)>& m_hallazgo;
    Resultado& m_r;
};

void Revisor::corro() {
    if (m_r.contra) {
        etapa("Comparando los clientes...");
        clientes(*m_r.contra);
        etapa("Comparando los consumos...");
        suministros(*m_r.contra);
        etapa("Sumando los totales...");
        m_r.antes = totales(m_s, *m_r.contra);
    }
    etapa("Sumando los totales...");
    m_r.ahora = totales(m_s, m_actual);
    etapa("Buscando domicilios repetidos...");
    domiciliosRepetidos();
    etapa("Buscando montos fuera de lo común...");
    atipicos(Tipo::MontoAtipico, QStringLiteral("a.Djs_Monto"), QStringLiteral("a.Djs_Monto > 0"), m_r.monto);
    atipicos(Tipo::MontoUnidadAtipico, QStringLiteral("a.Djs_Monto / a.Djs_Consumo"),
             QStringLiteral("a.Djs_Monto > 0 AND a.Djs_Consumo > 0"), m_r.montoUnidad);
    vacia();
}

void Revisor::clientes(const DeclarationKey& antes) {
    // Each side's keys walked in the key index's order, the other side looked up by the same index.
    auto faltan = [&](const DeclarationKey& de, const DeclarationKey& en, Tipo tipo) {
        recorro(QStringLiteral("SELECT b.Djc_claveDoc, b.Djc_NombreyApellido FROM Cliente b WHERE ") + f(de, "b") +
                    QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Cliente a WHERE ") + f(en, "a") +
                    QStringLiteral(" AND a.Djc_claveDoc = b.Djc_claveDoc) ORDER BY b.Djc_claveDoc"),
                [&](const SqliteDirecto::Sentencia& st) {
                    Hallazgo h;
                    h.tipo = tipo;
                    h.clave = st.columnaReal(0);
                    h.nombre = texto(st.columnaTexto(1));
                    agrego(h);
                });
    };
    faltan(antes, m_actual, Tipo::ClienteFaltante);
    faltan(m_actual, antes, Tipo::ClienteNuevo);
}

void Revisor::suministros(const DeclarationKey& antes) {
    // Amounts and quantities compared in hundredths, as whole numbers: ten times is ten times exactly.
    recorro(QStringLiteral("SELECT a.Djc_claveDoc, a.Djd_NroDomicilio, %1, %2, %3, %4, c.Djc_NombreyApellido "
                           "FROM Consumo a JOIN Consumo b ON ")
                    .arg(centavos(QStringLiteral("b.Djs_Monto")), centavos(QStringLiteral("a.Djs_Monto")),
                         centavos(QStringLiteral("b.Djs_Consumo")), centavos(QStringLiteral("a.Djs_Consumo"))) +
                f(antes, "b") +
                QStringLiteral(" AND b.Djc_claveDoc = a.Djc_claveDoc AND b.Djd_NroDomicilio = a.Djd_NroDomicilio "
                               "LEFT JOIN Cliente c ON ") +
                f(m_actual, "c") + QStringLiteral(" AND c.Djc_claveDoc = a.Djc_claveDoc WHERE ") + f(m_actual, "a") +
                QStringLiteral(" ORDER BY a.Djc_claveDoc, a.Djd_NroDomicilio"),
            [&](const SqliteDirecto::Sentencia& st) {
                auto comparo = [&](int col, Tipo salto, Tipo cero) {
                    const qint64 b = st.columnaEntero(col), a = st.columnaEntero(col + 1);
                    if (b <= 0) return;
                    Tipo t;
                    if (a == 0)
                        t = cero;
                    else if (a >= 10 * b || a * 10 <= b)
                        t = salto;
                    else
                        return;
                    Hallazgo h;
                    h.tipo = t;
                    h.clave = st.columnaReal(0);
                    h.nroDomicilio = st.columnaEntero(1);
                    h.nombre = texto(st.columnaTexto(6));
                    h.antes = importe(b);
                    h.ahora = importe(a);
                    agrego(h);
                };
                comparo(2, Tipo::SaltoMonto, Tipo::MontoACero);
                comparo(4, Tipo::SaltoCantidad, Tipo::CantidadACero);
            });
}

void Revisor::domiciliosRepetidos() {
    if (m_actual.tipoServ == 6) return; // mobile telephony has billing addresses only
    // One sort of the supply addresses by what names the place; the rows of a place with more than one
    // customer come out together.
    const QString lugar = QStringLiteral("upper(trim(t_Calle)), n_Numero, upper(trim(ifnull(t_Piso, ''))), "
                                         "upper(trim(ifnull(t_Depto, ''))), n_CPostal");
    recorro(
        QStringLiteral("SELECT d.Djc_claveDoc, d.Djd_NroDomicilio, d.t_Calle, d.n_Numero, d.t_Piso, d.t_Depto, "
                       "d.n_CPostal, d.n, c.Djc_NombreyApellido FROM (SELECT Djc_claveDoc, Djd_NroDomicilio, "
                       "t_Calle, n_Numero, t_Piso, t_Depto, n_CPostal, %1 AS orden, min(Djc_claveDoc) OVER w AS mn, "
                       "max(Djc_claveDoc) OVER w AS mx, count(*) OVER w AS n FROM Domicilio WHERE ")
                .arg(QStringLiteral("upper(trim(t_Calle)) || '|' || n_Numero || '|' || "
                                    "upper(trim(ifnull(t_Piso, ''))) || '|' || upper(trim(ifnull(t_Depto, ''))) "
                                    "|| '|' || n_CPostal")) +
            general::filtroDeclaracion(m_actual) +
            QStringLiteral(" AND Djd_TipoDomicilio = 1 AND trim(ifnull(t_Calle, '')) <> '' AND n_Numero > 0 "
                           "WINDOW w AS (PARTITION BY ") +
            lugar + QStringLiteral(")) d LEFT JOIN Cliente c ON ") + f(m_actual, "c") +
            QStringLiteral(" AND c.Djc_claveDoc = d.Djc_claveDoc WHERE d.mn <> d.mx "
                           "ORDER BY d.orden, d.Djc_claveDoc, d.Djd_NroDomicilio"),
        [&](const SqliteDirecto::Sentencia& st) {
            Hallazgo h;
            h.tipo = Tipo::DomicilioRepetido;
            h.clave = st.columnaReal(0);
            h.nroDomicilio = st.columnaEntero(1);
            h.nombre = texto(st.columnaTexto(8));
            QString d = texto(st.columnaTexto(2)).trimmed() + QLatin1Char(' ') + numero(st.columnaReal(3));
            const QString piso = texto(st.columnaTexto(4)).trimmed(), depto = texto(st.columnaTexto(5)).trimmed();
            if (!piso.isEmpty()) d += QStringLiteral(" piso ") + piso;
            if (!depto.isEmpty()) d += QStringLiteral(" depto ") + depto;
            h.detalle = d + QStringLiteral(" (CP ") + numero(st.columnaReal(6)) + QStringLiteral("), ") +
                        QString::number(st.columnaEntero(7)) + QStringLiteral(" domicilios");
            agrego(h);
        });
    recorro(QStringLiteral("SELECT d.Djc_claveDoc, d.Djd_NroDomicilio, d.p, d.n, c.Djc_NombreyApellido FROM (SELECT "
                           "Djc_claveDoc, Djd_NroDomicilio, CAST(n_NroPdo AS INTEGER) || '-' || "
                           "CAST(n_NroPda AS INTEGER) || '-' || n_DigitoV AS p, count(*) OVER w AS n FROM Domicilio "
                           "WHERE ") +
                general::filtroDeclaracion(m_actual) +
                QStringLiteral(" AND Djd_TipoDomicilio = 1 AND CAST(ifnull(n_NroPda, 0) AS INTEGER) <> 0 WINDOW w AS "
                               "(PARTITION BY CAST(n_NroPdo AS INTEGER), CAST(n_NroPda AS INTEGER), n_DigitoV)) d "
                               "LEFT JOIN Cliente c ON ") +
                f(m_actual, "c") +
                QStringLiteral(" AND c.Djc_claveDoc = d.Djc_claveDoc WHERE d.n > 1 ORDER BY d.p, d.Djc_claveDoc, "
                               "d.Djd_NroDomicilio"),
            [&](const SqliteDirecto::Sentencia& st) {
                Hallazgo h;
                h.tipo = Tipo::PartidaRepetida;
                h.clave = st.columnaReal(0);
                h.nroDomicilio = st.columnaEntero(1);
                h.nombre = texto(st.columnaTexto(4));
                h.detalle = QStringLiteral("partida ") + texto(st.columnaTexto(2)) + QStringLiteral(", ") +
                            QString::number(st.columnaEntero(3)) + QStringLiteral(" domicilios");
                agrego(h);
            });
}

void Revisor::atipicos(Tipo tipo, const QString& valor, const QString& condicion, Limites& limites) {
    const QString donde =
        QStringLiteral(" FROM Consumo a WHERE ") + f(m_actual, "a") + QStringLiteral(" AND ") + condicion;
    qint64 n = 0;
    recorro(QStringLiteral("SELECT count(*)") + donde,
            [&](const SqliteDirecto::Sentencia& st) { n = st.columnaEntero(0); });
    if (n < kMinimoValores) return;
    // One sorted pass picks the three order statistics; nothing is kept but them.
    const qint64 i1 = (n - 1) / 4, i2 = (n - 1) / 2, i3 = 3 * (n - 1) / 4;
    double q[3] = {0, 0, 0};
    qint64 i = 0;
    {
        SqliteDirecto::Sentencia st(m_s, QStringLiteral("SELECT ") + valor + donde + QStringLiteral(" ORDER BY 1"));
        while (i <= i3 && st.paso()) {
            if (i == i1) q[0] = st.columnaReal(0);
            if (i == i2) q[1] = st.columnaReal(0);
            if (i == i3) q[2] = st.columnaReal(0);
            ++i;
        }
    }
    limites = limitesDe(q[0], q[1], q[2]);
    if (!limites.hay) return;
    const bool porUnidad = tipo == Tipo::MontoUnidadAtipico;
    SqliteDirecto::Sentencia st(
        m_s, QStringLiteral("SELECT a.Djc_claveDoc, a.Djd_NroDomicilio, ") + valor +
                 QStringLiteral(", c.Djc_NombreyApellido, %1, %2 FROM Consumo a LEFT JOIN "
                                "Cliente c ON ")
                     .arg(centavos(QStringLiteral("a.Djs_Monto")), centavos(QStringLiteral("a.Djs_Consumo"))) +
                 f(m_actual, "c") + QStringLiteral(" AND c.Djc_claveDoc = a.Djc_claveDoc WHERE ") + f(m_actual, "a") +
                 QStringLiteral(" AND ") + condicion + QStringLiteral(" AND (") + valor + QStringLiteral(" > ?1 OR ") +
                 valor + QStringLiteral(" < ?2) ORDER BY a.Djc_claveDoc, a.Djd_NroDomicilio"));
    st.real(1, limites.alto);
    st.real(2, limites.bajo);
    while (st.paso()) {
        Hallazgo h;
        h.tipo = tipo;
        h.clave = st.columnaReal(0);
        h.nroDomicilio = st.columnaEntero(1);
        h.nombre = texto(st.columnaTexto(3));
        if (porUnidad) {
            h.ahora = importeDe(st.columnaReal(2));
            h.detalle = QStringLiteral("monto ") + importe(st.columnaEntero(4)) + QStringLiteral(", cantidad ") +
                        importe(st.columnaEntero(5)) + QStringLiteral("; mediana por unidad ") +
                        importeDe(limites.mediana);
        } else {
            h.ahora = importe(st.columnaEntero(4));
            h.detalle = QStringLiteral("mediana ") + importeDe(limites.mediana);
        }
        agrego(h);
    }
}

void Revisor::vacia() {
    if (m_r.ahora.clientes == 0) {
        agrego({Tipo::DeclaracionVacia, 0, QString(), 0, QString(), QString(),
                QStringLiteral("La declaración no tiene clientes.")});
        return;
    }
    qint64 conMonto = 0;
    recorro(QStringLiteral("SELECT count(*) FROM Consumo a WHERE ") + f(m_actual, "a") +
                QStringLiteral(" AND a.Djs_Monto <> 0"),
            [&](const SqliteDirecto::Sentencia& st) { conMonto = st.columnaEntero(0); });
    if (conMonto == 0)
        agrego({Tipo::MontosEnCero, 0, QString(), 0, QString(), QString(),
                QStringLiteral("Todos los montos de la declaración son cero.")});
}
} // namespace

QList<Tipo> tipos() {
    return {Tipo::ClienteFaltante, Tipo::ClienteNuevo,       Tipo::SaltoMonto,        Tipo::SaltoCantidad,
            Tipo::MontoACero,      Tipo::CantidadACero,      Tipo::DomicilioRepetido, Tipo::PartidaRepetida,
            Tipo::MontoAtipico,    Tipo::MontoUnidadAtipico, Tipo::DeclaracionVacia,  Tipo::MontosEnCero};
}

QString codigo(Tipo t) {
    switch (t) {
    case Tipo::ClienteFaltante:
        return QStringLiteral("cliente_faltante");
    case Tipo::ClienteNuevo:
        return QStringLiteral("cliente_nuevo");
    case Tipo::SaltoMonto:
        return QStringLiteral("salto_monto");
    case Tipo::SaltoCantidad:
        return QStringLiteral("salto_cantidad");
    case Tipo::MontoACero:
        return QStringLiteral("monto_a_cero");
    case Tipo::CantidadACero:
        return QStringLiteral("cantidad_a_cero");
    case Tipo::DomicilioRepetido:
        return QStringLiteral("domicilio_repetido");
    case Tipo::PartidaRepetida:
        return QStringLiteral("partida_repetida");
    case Tipo::MontoAtipico:
        return QStringLiteral("monto_atipico");
    case Tipo::MontoUnidadAtipico:
        return QStringLiteral("monto_unidad_atipico");
    case Tipo::DeclaracionVacia:
        return QStringLiteral("declaracion_vacia");
    case Tipo::MontosEnCero:
        return QStringLiteral("montos_en_cero");
    }
    return QString();
}

QString descripcion(Tipo t) {
    switch (t) {
    case Tipo::ClienteFaltante:
        return QStringLiteral("Clientes que estaban y ya no están");
    case Tipo::ClienteNuevo:
        return QStringLiteral("Clientes nuevos");
    case Tipo::SaltoMonto:
        return QStringLiteral("Montos que cambiaron diez veces o más");
    case Tipo::SaltoCantidad:
        return QStringLiteral("Cantidades que cambiaron diez veces o más");
    case Tipo::MontoACero:
        return QStringLiteral("Montos que pasaron a cero");
    case Tipo::CantidadACero:
        return QStringLiteral("Cantidades que pasaron a cero");
    case Tipo::DomicilioRepetido:
        return QStringLiteral("Un domicilio de suministro en varios clientes");
    case Tipo::PartidaRepetida:
        return QStringLiteral("Una partida repetida");
    case Tipo::MontoAtipico:
        return QStringLiteral("Montos fuera de lo común");
    case Tipo::MontoUnidadAtipico:
        return QStringLiteral("Montos por unidad fuera de lo común");
    case Tipo::DeclaracionVacia:
        return QStringLiteral("Declaración sin clientes");
    case Tipo::MontosEnCero:
        return QStringLiteral("Declaración con todos los montos en cero");
    }
    return QString();
}

QString nombre(const DeclarationKey& k) {
    QString t = k.tipoDJ == QLatin1String("2") ? QStringLiteral("Rectificativa %1").arg(k.nroRectif)
                                               : QStringLiteral("Original");
    return t + QStringLiteral(" %1/%2").arg(k.periodo).arg(k.anio);
}

std::optional<DeclarationKey> anterior(const DbSession& s, const DeclarationKey& actual) {
    auto existe = [&](const DeclarationKey& k) {
        QSqlQuery q = s.query(QStringLiteral("SELECT 1 FROM ddjj WHERE ") + general::filtroDeclaracion(k));
        return q.next();
    };
    if (actual.tipoDJ == QLatin1String("2")) {
        DeclarationKey k = actual;
        if (actual.nroRectif > 1) {
            k.nroRectif = actual.nroRectif - 1;
            if (existe(k)) return k;
        }
        k.tipoDJ = QStringLiteral("1");
        k.nroRectif = 0;
        if (existe(k)) return k;
        return std::nullopt;
    }
    DeclarationKey k = actual;
    if (actual.periodo > 1) {
        k.periodo = actual.periodo - 1;
    } else {
        QSqlQuery q = s.query(QStringLiteral("SELECT max(IdPeriodo) FROM Periodo WHERE idPresentacion = ?"),
                              {actual.tipoPresentacion});
        if (!q.next() || q.value(0).isNull()) return std::nullopt;
        k.anio = actual.anio - 1;
        k.periodo = q.value(0).toLongLong();
    }
    QSqlQuery q = s.query(QStringLiteral("SELECT Dj_TipoDj, Dj_NroRectif FROM ddjj WHERE cuit = ? AND Dj_Anio = ? AND "
                                         "Dj_Periodo = ? AND Dj_TipoServ = ? AND Dj_TipoPresentacion = ? AND "
                                         "Dj_TipoDj IN ('1', '2') ORDER BY Dj_NroRectif DESC, Dj_TipoDj DESC LIMIT 1"),
                          {k.cuit, k.anio, k.periodo, k.tipoServ, k.tipoPresentacion});
    if (!q.next()) return std::nullopt;
    k.tipoDJ = q.value(0).toString();
    k.nroRectif = q.value(1).toLongLong();
    return k;
}

Totales totales(const DbSession& s, const DeclarationKey& k) {
    Totales t;
    const QString f = general::filtroDeclaracion(k);
    QSqlQuery q = s.query(QStringLiteral("SELECT count(*) FROM Cliente WHERE ") + f);
    if (q.next()) t.clientes = q.value(0).toLongLong();
    q = s.query(QStringLiteral("SELECT count(*), ifnull(sum(") + centavos(QStringLiteral("Djs_Monto")) +
                QStringLiteral("), 0) FROM Consumo WHERE ") + f);
    if (q.next()) {
        t.suministros = q.value(0).toLongLong();
        t.montoCentavos = q.value(1).toLongLong();
    }
    q = s.query(QStringLiteral("SELECT count(*) FROM Domicilio WHERE ") + f +
                QStringLiteral(" AND Djd_TipoDomicilio = 2"));
    if (q.next()) t.facturacion = q.value(0).toLongLong();
    q = s.query(QStringLiteral("SELECT ifnull(Djs_Medida, 0), sum(") + centavos(QStringLiteral("Djs_Consumo")) +
                QStringLiteral(") FROM Consumo WHERE ") + f +
                QStringLiteral(" AND Djs_Consumo <> 0 GROUP BY 1 ORDER BY 1"));
    while (q.next())
        t.cantidadCentavos[q.value(0).toInt()] = q.value(1).toLongLong();
    return t;
}

Limites limitesDe(double q1, double mediana, double q3) {
    Limites l;
    if (!(q1 > 0) || !(q3 >= q1) || !std::isfinite(q3)) return l;
    const double r = std::pow(q3 / q1, 3);
    l.hay = true;
    l.q1 = q1;
    l.mediana = mediana;
    l.q3 = q3;
    l.alto = std::max(q3 * r, 10 * mediana);
    l.bajo = std::min(q1 / r, mediana / 10);
    return l;
}

Resultado reviso(const DbSession& s, const DeclarationKey& actual, const Opciones& o,
                 const std::function<void(const Hallazgo&)>& hallazgo) {
    Resultado r;
    r.actual = actual;
    r.contra = o.contra ? o.contra : (o.buscoAnterior ? anterior(s, actual) : std::nullopt);
    std::optional<SqliteDirecto::Progreso> progreso;
    bool cortado = false;
    if (o.cedo)
        progreso.emplace(s, [&] {
            cortado = cortado || o.cedo();
            return cortado;
        });
    try {
        Revisor(s, actual, o, hallazgo, r).corro();
    } catch (const Cancelada&) {
        r.cancelado = true;
    } catch (const DbError&) {
        if (!cortado) throw;
        r.cancelado = true;
    }
    return r;
}

QString importe(qint64 c) {
    const bool negativo = c < 0;
    const quint64 v = negativo ? quint64(-(c + 1)) + 1 : quint64(c);
    QString entero = QString::number(v / 100);
    for (int i = int(entero.size()) - 3; i > 0; i -= 3)
        entero.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + entero + QLatin1Char(',') +
           QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

namespace {
QString porcentaje(qint64 antes, qint64 ahora) {
    if (antes == 0) return ahora == 0 ? QStringLiteral("0,0 %") : QStringLiteral("-");
    const double p = (double(ahora) - double(antes)) * 100.0 / double(antes);
    return (p > 0 ? QStringLiteral("+") : QString()) +
           QString::number(p, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" %");
}
} // namespace

QList<FilaTotales> filasTotales(const Resultado& r) {
    struct Valores {
        QString nombre;
        qint64 antes, ahora;
        bool importe;
    };
    QList<Valores> v{{QStringLiteral("Clientes"), r.antes.clientes, r.ahora.clientes, false},
                     {QStringLiteral("Suministros"), r.antes.suministros, r.ahora.suministros, false},
                     {QStringLiteral("Domicilios de facturación"), r.antes.facturacion, r.ahora.facturacion, false},
                     {QStringLiteral("Monto total"), r.antes.montoCentavos, r.ahora.montoCentavos, true}};
    QList<int> unidades = r.ahora.cantidadCentavos.keys();
    for (int u : r.antes.cantidadCentavos.keys())
        if (!unidades.contains(u)) unidades << u;
    std::sort(unidades.begin(), unidades.end());
    for (int u : unidades)
        v.append({QStringLiteral("Cantidad, unidad %1").arg(u), r.antes.cantidadCentavos.value(u),
                  r.ahora.cantidadCentavos.value(u), true});
    QList<FilaTotales> filas;
    for (const Valores& x : v) {
        auto texto = [&](qint64 n) { return x.importe ? importe(n) : QString::number(n); };
        filas.append({x.nombre, r.contra ? texto(x.antes) : QStringLiteral("-"), texto(x.ahora),
                      r.contra ? porcentaje(x.antes, x.ahora) : QStringLiteral("-")});
    }
    return filas;
}

QStringList resumen(const Resultado& r) {
    QStringList l;
    l << QStringLiteral("Declaración revisada: %1").arg(nombre(r.actual));
    l << (r.contra ? QStringLiteral("Comparada con: %1").arg(nombre(*r.contra))
                   : QStringLiteral("No hay declaración anterior con qué compararla."));
    if (r.cancelado) l << QStringLiteral("La revisión se canceló: lo que sigue es lo que alcanzó a ver.");
    l << QString()
      << QStringLiteral("%1 %2 %3 %4")
             .arg(QStringLiteral("Totales"), -28)
             .arg(QStringLiteral("antes"), 22)
             .arg(QStringLiteral("ahora"), 22)
             .arg(QStringLiteral("cambio"), 10);
    for (const FilaTotales& f : filasTotales(r))
        l << QStringLiteral("%1 %2 %3 %4").arg(f.nombre, -28).arg(f.antes, 22).arg(f.ahora, 22).arg(f.cambio, 10);
    l << QString() << QStringLiteral("Hallazgos:");
    for (Tipo t : tipos())
        l << QStringLiteral("  %1: %2").arg(descripcion(t)).arg(r.cuenta.value(t));
    if (r.monto.hay)
        l << QString()
          << QStringLiteral("Montos fuera de lo común: menos de %1 o más de %2 (mediana %3).")
                 .arg(importeDe(r.monto.bajo), importeDe(r.monto.alto), importeDe(r.monto.mediana));
    return l;
}

QStringList columnas(const Hallazgo& h) {
    return {codigo(h.tipo), h.clave != 0 ? general::plainNumber(h.clave) : QString(),
            h.nombre,       h.nroDomicilio != 0 ? QString::number(h.nroDomicilio) : QString(),
            h.antes,        h.ahora,
            h.detalle};
}

QStringList titulosColumnas() {
    return {QStringLiteral("tipo"),  QStringLiteral("clave"), QStringLiteral("nombre"), QStringLiteral("domicilio"),
            QStringLiteral("antes"), QStringLiteral("ahora"), QStringLiteral("detalle")};
}

QByteArray cabeceraCsv() {
    return QByteArrayLiteral("\xEF\xBB\xBF") + titulosColumnas().join(QLatin1Char(';')).toUtf8() + "\r\n";
}

QByteArray filaCsv(const Hallazgo& h) {
    QByteArray fila;
    bool primera = true;
    for (const QString& c : columnas(h)) {
        if (!primera) fila += ';';
        primera = false;
        const QByteArray u = c.toUtf8();
        TablaProblemas::agregoValor(fila, u.constData(), u.size());
    }
    return fila + "\r\n";
}

} // namespace Revision
