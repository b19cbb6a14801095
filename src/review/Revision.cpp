/*
 * Reviews a declaration, optionally against an earlier one, and produces findings, counts and
 * totals. reviso picks the declaration to compare with, which is given or found by anterior, and
 * runs a Revisor. Revisor::corro goes through its stages in a fixed order: unit names, a merge of
 * both sides' customers, a merge of both sides' consumption that also collects totals and the
 * counts the outlier stage needs, billing address counts, repeated places, and outliers by
 * quartile limits, ending with the empty-declaration checks. Each finding is counted in Resultado
 * and passed to the caller's callback as it is found. Cancellation comes from the caller's cedo,
 * checked between stages and through a progress handler during statements. The remaining functions
 * turn a Resultado or a Hallazgo into display text, totals rows and CSV lines.
 */
#include "review/Revision.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/SqliteDirecto.h"
#include "data/general.h"
#include "import/TablaProblemas.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace Revision {

namespace {
// An interrupted statement (the clerk's Escape) ends the review without a finding more.
struct Cancelada {};

// The view is not null-terminated, so its length is passed explicitly.
QString texto(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A figure the engine computed (a limit, a median, an amount per unit), in hundredths; one beyond what the
// program's amounts can hold is shown at that bound rather than cast past it.
QString importeDe(double v) {
    // Just under the largest qint64 (about 9.22e18), so llround never gets a value it cannot
    // represent; NaN is shown as 0, and 2.5 becomes 250 hundredths, "2,50".
    constexpr double kTope = 9.0e18;
    const double c = std::isnan(v) ? 0 : std::clamp(v * 100, -kTope, kTope);
    return importe(qint64(std::llround(c)));
}

// A value in hundredths, read from a REAL column exactly as the record writers round it.
QString centavos(const QString& columna) {
    // The rounding happens in SQLite, so a stored 1.5 comes back as the integer 150 and the
    // comparisons never see binary fractions.
    return QStringLiteral("CAST(round(%1 * 100) AS INTEGER)").arg(columna);
}

// A sum of hundredths that cannot overflow: past what a qint64 holds it stays at the bound.
void sumo(qint64& total, qint64 v) {
    // A GCC/Clang builtin. On overflow the total sticks at the bound in the direction of v, since
    // adding a positive v can only overflow upward.
    if (__builtin_add_overflow(total, v, &total))
        total = v > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// Holds references to the caller's session, options, callback and result; it is built and used
// only inside reviso.
class Revisor {
public:
    Revisor(const DbSession& s, const DeclarationKey& actual, const Opciones& o,
            const std::function<void(const Hallazgo&)>& h, Resultado& r)
        : m_s(s), m_actual(actual), m_o(o), m_hallazgo(h), m_r(r),
          m_nombre(s, QStringLiteral("SELECT Djc_NombreyApellido FROM Cliente WHERE ") +
                          general::filtroDeclaracion(actual) + QStringLiteral(" AND Djc_claveDoc = ?")) {
        // The earlier declaration's name lookup is prepared only when there is one to compare
        // with.
        if (r.contra)
            m_nombreAntes = std::make_unique<SqliteDirecto::Sentencia>(
                s, QStringLiteral("SELECT Djc_NombreyApellido FROM Cliente WHERE ") +
                       general::filtroDeclaracion(*r.contra) + QStringLiteral(" AND Djc_claveDoc = ?"));
    }

    void corro();

private:
    // Reports the stage text, then asks cedo. A true answer throws Cancelada out of corro to
    // reviso. A stage already running is stopped only by the progress handler set up in reviso.
    void etapa(const char* t) {
        if (m_o.etapa) m_o.etapa(QString::fromUtf8(t));
        if (m_o.cedo && m_o.cedo()) throw Cancelada{};
    }
    // Counted before the callback, so the counts are complete even without a callback.
    void agrego(Hallazgo h) {
        ++m_r.cuenta[h.tipo];
        if (m_hallazgo) m_hallazgo(h);
    }
    // A customer's name, looked up for a finding only (a handful against the rows walked).
    QString nombreDe(double clave, bool antes = false) {
        // Falls back to the current declaration's lookup when there is no earlier one.
        SqliteDirecto::Sentencia& st = antes && m_nombreAntes ? *m_nombreAntes : m_nombre;
        st.real(1, clave);
        // A key with no customer row gives an empty name; the reset lets the same statement take
        // the next key.
        const QString n = st.paso() ? texto(st.columnaTexto(0)) : QString();
        st.reinicio();
        return n;
    }
    QString f(const DeclarationKey& k) const { return general::filtroDeclaracion(k); }

    void clientes();
    void suministros();
    void lugaresRepetidos(Tipo tipo, const QString& lugar, const QString& condicion,
                          const std::function<QString(const QString&)>& describo);
    void atipicos(Tipo tipo, const QString& valor, const QString& condicion, qint64 n, Limites& limites);

    const DbSession& m_s;
    const DeclarationKey m_actual;
    const Opciones& m_o;
    const std::function<void(const Hallazgo&)>& m_hallazgo;
    Resultado& m_r;
    SqliteDirecto::Sentencia m_nombre;
    std::unique_ptr<SqliteDirecto::Sentencia> m_nombreAntes;
    // Counted while the consumption is walked: the values the spreads are taken over, and the amounts.
    qint64 m_montos = 0, m_montosUnidad = 0, m_conMonto = 0;
};

void Revisor::corro() {
    {
        // Unit names for this service type, used by filasTotales to label the quantity rows.
        QSqlQuery q = m_s.query(QStringLiteral("SELECT idtipomedida, descrip FROM UnidadMedida WHERE IdTiposerv = ?"),
                                {m_actual.tipoServ});
        while (q.next())
            m_r.unidades[q.value(0).toInt()] = q.value(1).toString();
    }
    etapa("Comparando los clientes...");
    clientes();
    etapa("Comparando los consumos...");
    suministros();
    {
        QSqlQuery q = m_s.query(QStringLiteral("SELECT count(*) FROM Domicilio WHERE ") + f(m_actual) +
                                QStringLiteral(" AND Djd_TipoDomicilio = 2"));
        // Billing addresses (type 2) counted for each side; they take no part in the merges.
        if (q.next()) m_r.ahora.facturacion = q.value(0).toLongLong();
        if (m_r.contra) {
            q = m_s.query(QStringLiteral("SELECT count(*) FROM Domicilio WHERE ") + f(*m_r.contra) +
                          QStringLiteral(" AND Djd_TipoDomicilio = 2"));
            if (q.next()) m_r.antes.facturacion = q.value(0).toLongLong();
        }
    }
    if (m_actual.tipoServ != 6) { // mobile telephony has billing addresses only
        etapa("Buscando domicilios repetidos...");
        // Unit separator 31, the same as char(31) in the SQL. The key "SAN MARTIN␟120␟3␟B␟5000"
        // splits back into street, number, floor, apartment and postal code, and reads "SAN MARTIN
        // 120 piso 3 depto B (CP 5000)".
        const QChar sep(0x1F);
        lugaresRepetidos(
            Tipo::DomicilioRepetido,
            QStringLiteral(
                "upper(trim(t_Calle)) || char(31) || n_Numero || char(31) || upper(trim(ifnull(t_Piso, ''))) "
                "|| char(31) || upper(trim(ifnull(t_Depto, ''))) || char(31) || n_CPostal"),
            QStringLiteral("trim(ifnull(t_Calle, '')) <> '' AND n_Numero > 0"), [sep](const QString& lugar) {
                const QStringList p = lugar.split(sep);
                QString d = p.value(0) + QLatin1Char(' ') + p.value(1);
                if (!p.value(2).isEmpty()) d += QStringLiteral(" piso ") + p.value(2);
                if (!p.value(3).isEmpty()) d += QStringLiteral(" depto ") + p.value(3);
                return d + QStringLiteral(" (CP ") + p.value(4) + QLatin1Char(')');
            });
        etapa("Buscando partidas repetidas...");
        // A partida reads as "district-number-digit", for example "12-345-0"; rows whose number is
        // 0 or missing are left out.
        lugaresRepetidos(Tipo::PartidaRepetida,
                         QStringLiteral("CAST(n_NroPdo AS INTEGER) || '-' || CAST(n_NroPda AS INTEGER) || '-' || "
                                        "ifnull(n_DigitoV, 0)"),
                         QStringLiteral("CAST(ifnull(n_NroPda, 0) AS INTEGER) <> 0"),
                         [](const QString& lugar) { return QStringLiteral("partida ") + lugar; });
    }
    etapa("Buscando montos fuera de lo común...");
    // suministros must already have run: it counts the rows that the quartile indices are taken
    // over.
    atipicos(Tipo::MontoAtipico, QStringLiteral("Djs_Monto"), QStringLiteral("Djs_Monto > 0"), m_montos, m_r.monto);
    atipicos(Tipo::MontoUnidadAtipico, QStringLiteral("Djs_Monto / Djs_Consumo"),
             QStringLiteral("Djs_Monto > 0 AND Djs_Consumo > 0"), m_montosUnidad, m_r.montoUnidad);
    // An empty declaration gives only the empty finding; otherwise the all-zero finding comes when
    // no current row had a nonzero amount, negatives included.
    if (m_r.ahora.clientes == 0)
        agrego({Tipo::DeclaracionVacia, 0, QString(), 0, QString(), QString(),
                QStringLiteral("La declaración no tiene clientes.")});
    else if (m_conMonto == 0)
        agrego({Tipo::MontosEnCero, 0, QString(), 0, QString(), QString(),
                QStringLiteral("Todos los montos de la declaración son cero.")});
}

void Revisor::clientes() {
    // Both declarations' keys walked side by side in the key index's order (the index alone, no row read);
    // a name is read only for a key found on one side.
    auto claves = [&](const DeclarationKey& k) {
        return std::make_unique<SqliteDirecto::Sentencia>(m_s, QStringLiteral("SELECT Djc_claveDoc FROM Cliente "
                                                                              "WHERE ") +
                                                                   f(k) + QStringLiteral(" ORDER BY Djc_claveDoc"));
    };
    auto a = claves(m_actual);
    std::unique_ptr<SqliteDirecto::Sentencia> b;
    if (m_r.contra) b = claves(*m_r.contra);
    // With no earlier declaration, b is null and the loop sees only the current side.
    bool hayA = a->paso(), hayB = b && b->paso();
    auto hallazgo = [&](Tipo t, double clave, bool antes) {
        Hallazgo h;
        h.tipo = t;
        h.clave = clave;
        h.nombre = nombreDe(clave, antes);
        agrego(h);
    };
    while (hayA || hayB) {
        const double ka = hayA ? a->columnaReal(0) : 0, kb = hayB ? b->columnaReal(0) : 0;
        // A key only in the current declaration is new, but it becomes a finding only when there
        // is a declaration to compare with. For keys 5 and 7, 5 is counted here and only the
        // current side advances.
        if (hayA && (!hayB || ka < kb)) {
            ++m_r.ahora.clientes;
            if (b) hallazgo(Tipo::ClienteNuevo, ka, false);
            hayA = a->paso();
        } else if (hayB && (!hayA || kb < ka)) {
            ++m_r.antes.clientes;
            // The name of a missing customer comes from the earlier declaration, where the row
            // still exists.
            hallazgo(Tipo::ClienteFaltante, kb, true);
            hayB = b->paso();
        } else {
            ++m_r.ahora.clientes;
            ++m_r.antes.clientes;
            hayA = a->paso();
            hayB = b->paso();
        }
    }
}

void Revisor::suministros() {
    // Both declarations' consumption walked side by side in key order, once: the totals of each side, the
    // values the spreads count, and the supplies whose figures jumped. Amounts and quantities are compared
    // in hundredths, as whole numbers: ten times is ten times exactly.
    auto filas = [&](const DeclarationKey& k) {
        // Columns: 0 key, 1 address number, 2 amount in hundredths, 3 quantity in hundredths, 4
        // unit (0 when null), 5 raw amount, 6 raw consumption.
        return std::make_unique<SqliteDirecto::Sentencia>(
            m_s, QStringLiteral("SELECT Djc_claveDoc, Djd_NroDomicilio, %1, %2, ifnull(Djs_Medida, 0), Djs_Monto, "
                                "Djs_Consumo FROM Consumo WHERE ")
                         .arg(centavos(QStringLiteral("Djs_Monto")), centavos(QStringLiteral("Djs_Consumo"))) +
                     f(k) + QStringLiteral(" ORDER BY Djc_claveDoc, Djd_NroDomicilio"));
    };
    auto a = filas(m_actual);
    std::unique_ptr<SqliteDirecto::Sentencia> b;
    if (m_r.contra) b = filas(*m_r.contra);
    auto sumoFila = [](Totales& t, const SqliteDirecto::Sentencia& st) {
        ++t.suministros;
        sumo(t.montoCentavos, st.columnaEntero(2));
        // A quantity is added only when nonzero, so a unit shows up in the totals only if some row
        // had a quantity in it.
        if (const qint64 c = st.columnaEntero(3)) sumo(t.cantidadCentavos[int(st.columnaEntero(4))], c);
    };
    // Ten times or more either way, in whole hundredths: ahora >= 10 * antes, or 10 * ahora <= antes, written
    // with divisions so that no product can overflow.
    auto comparo = [&](qint64 antes, qint64 ahora, Tipo salto, Tipo cero, double clave, qint64 nro) {
        // With no positive earlier value there is nothing to measure a jump against.
        if (antes <= 0) return;
        Tipo t;
        if (ahora == 0)
            t = cero;
        else if (ahora / 10 >= antes || ahora <= antes / 10)
            t = salto;
        else
            return;
        Hallazgo h;
        h.tipo = t;
        h.clave = clave;
        h.nroDomicilio = nro;
        h.nombre = nombreDe(clave);
        h.antes = importe(antes);
        h.ahora = importe(ahora);
        agrego(h);
    };
    bool hayA = a->paso(), hayB = b && b->paso();
    while (hayA || hayB) {
        const double ka = hayA ? a->columnaReal(0) : 0, kb = hayB ? b->columnaReal(0) : 0;
        const qint64 na = hayA ? a->columnaEntero(1) : 0, nb = hayB ? b->columnaEntero(1) : 0;
        // Rows are ordered by key, then by address number. A side is alone when its pair sorts
        // first, and when neither is alone the two rows are the same supply.
        const bool soloA = hayA && (!hayB || ka < kb || (ka == kb && na < nb));
        const bool soloB = !soloA && hayB && (!hayA || kb < ka || (ka == kb && nb < na));
        if (hayA && !soloB) {
            sumoFila(m_r.ahora, *a);
            const double monto = a->columnaReal(5), cantidad = a->columnaReal(6);
            // These conditions match the ones atipicos puts on its queries, so each count is the
            // number of rows that stage will read.
            if (monto > 0) ++m_montos;
            if (monto > 0 && cantidad > 0) ++m_montosUnidad;
            if (monto != 0) ++m_conMonto;
        }
        if (hayB && !soloA) sumoFila(m_r.antes, *b);
        // Only a supply present on both sides is compared.
        if (!soloA && !soloB) {
            comparo(b->columnaEntero(2), a->columnaEntero(2), Tipo::SaltoMonto, Tipo::MontoACero, ka, na);
            comparo(b->columnaEntero(3), a->columnaEntero(3), Tipo::SaltoCantidad, Tipo::CantidadACero, ka, na);
        }
        // Each cursor advances only after all of its columns for this step have been read.
        if (hayA && !soloB) hayA = a->paso();
        if (hayB && !soloA) hayB = b->paso();
    }
}

void Revisor::lugaresRepetidos(Tipo tipo, const QString& lugar, const QString& condicion,
                               const std::function<QString(const QString&)>& describo) {
    // One sort of the supply addresses by what names the place; the rows of one place come out together,
    // and a place is kept in hand only while it is read (its first rows, for the findings).
    constexpr int kMaximoGrupo = 1000;
    // Only supply addresses (type 1). The sort by place, then key, then number puts each place's
    // rows together, with its lowest and highest key at the ends.
    SqliteDirecto::Sentencia st(m_s, QStringLiteral("SELECT ") + lugar +
                                         QStringLiteral(", Djc_claveDoc, Djd_NroDomicilio FROM Domicilio WHERE ") +
                                         f(m_actual) + QStringLiteral(" AND Djd_TipoDomicilio = 1 AND ") + condicion +
                                         QStringLiteral(" ORDER BY 1, 2, 3"));
    QByteArray actual;
    struct Fila {
        double clave;
        qint64 nro;
    };
    std::vector<Fila> grupo;
    qint64 enGrupo = 0;
    auto cierro = [&] {
        // A place is reported only with two or more rows whose first and last keys differ; the
        // rows are sorted by key, so equal ends mean a single customer.
        if (enGrupo < 2 || grupo.front().clave == grupo.back().clave) return;
        const QString d = describo(QString::fromUtf8(actual)) + QStringLiteral(", %1 domicilios").arg(enGrupo);
        for (const Fila& f : grupo) {
            Hallazgo h;
            h.tipo = tipo;
            h.clave = f.clave;
            h.nroDomicilio = f.nro;
            h.nombre = nombreDe(f.clave);
            h.detalle = d;
            agrego(h);
        }
    };
    while (st.paso()) {
        const std::string_view l = st.columnaTexto(0);
        const Fila fila{st.columnaReal(1), st.columnaEntero(2)};
        // The row count also marks the very first row, before any place text has been read.
        if (enGrupo == 0 || l != std::string_view(actual.constData(), static_cast<size_t>(actual.size()))) {
            cierro();
            actual = QByteArray(l.data(), static_cast<qsizetype>(l.size()));
            grupo.clear();
            enGrupo = 0;
        }
        ++enGrupo;
        // Sorted by key inside the place: the first and the last row tell whether it has two customers.
        if (grupo.size() < kMaximoGrupo)
            grupo.push_back(fila);
        else
            grupo.back() = fila;
    }
    cierro();
}

void Revisor::atipicos(Tipo tipo, const QString& valor, const QString& condicion, qint64 n, Limites& limites) {
    // With too few values the limits keep their defaults and nothing is reported.
    if (n < kMinimoValores) return;
    const QString donde = QStringLiteral(" FROM Consumo WHERE ") + f(m_actual) + QStringLiteral(" AND ") + condicion;
    // One sorted pass picks the three order statistics; nothing is kept but them.
    const qint64 i1 = (n - 1) / 4, i2 = (n - 1) / 2, i3 = 3 * (n - 1) / 4;
    double q[3] = {0, 0, 0};
    {
        SqliteDirecto::Sentencia st(m_s, QStringLiteral("SELECT ") + valor + donde + QStringLiteral(" ORDER BY 1"));
        for (qint64 i = 0; i <= i3 && st.paso(); ++i) {
            if (i == i1) q[0] = st.columnaReal(0);
            if (i == i2) q[1] = st.columnaReal(0);
            if (i == i3) q[2] = st.columnaReal(0);
        }
    }
    limites = limitesDe(q[0], q[1], q[2]);
    // Limits that cannot be computed leave the stage without findings.
    if (!limites.hay) return;
    const bool porUnidad = tipo == Tipo::MontoUnidadAtipico;
    // A second pass reads only the rows outside the limits: ?1 is the upper limit and ?2 the
    // lower.
    SqliteDirecto::Sentencia st(
        m_s, QStringLiteral("SELECT Djc_claveDoc, Djd_NroDomicilio, ") + valor +
                 QStringLiteral(", %1, %2")
                     .arg(centavos(QStringLiteral("Djs_Monto")), centavos(QStringLiteral("Djs_Consumo"))) +
                 donde + QStringLiteral(" AND (") + valor + QStringLiteral(" > ?1 OR ") + valor +
                 QStringLiteral(" < ?2) ORDER BY Djc_claveDoc, Djd_NroDomicilio"));
    st.real(1, limites.alto);
    st.real(2, limites.bajo);
    while (st.paso()) {
        Hallazgo h;
        h.tipo = tipo;
        h.clave = st.columnaReal(0);
        h.nroDomicilio = st.columnaEntero(1);
        h.nombre = nombreDe(h.clave);
        if (porUnidad) {
            // Per unit, the finding shows the amount per unit and gives the amount, quantity and
            // median per unit as detail.
            h.ahora = importeDe(st.columnaReal(2));
            h.detalle = QStringLiteral("monto ") + importe(st.columnaEntero(3)) + QStringLiteral(", cantidad ") +
                        importe(st.columnaEntero(4)) + QStringLiteral("; mediana por unidad ") +
                        importeDe(limites.mediana);
        } else {
            h.ahora = importe(st.columnaEntero(3));
            h.detalle = QStringLiteral("mediana ") + importeDe(limites.mediana);
        }
        agrego(h);
    }
}
} // namespace

// resumen lists the counts in this order.
QList<Tipo> tipos() {
    return {Tipo::ClienteFaltante, Tipo::ClienteNuevo,       Tipo::SaltoMonto,        Tipo::SaltoCantidad,
            Tipo::MontoACero,      Tipo::CantidadACero,      Tipo::DomicilioRepetido, Tipo::PartidaRepetida,
            Tipo::MontoAtipico,    Tipo::MontoUnidadAtipico, Tipo::DeclaracionVacia,  Tipo::MontosEnCero};
}

// These codes fill the first column of each CSV row.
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

// A rectificativa is compared with the previous rectificativa of the same period, or else with its
// original; it never reaches another period. An original is compared with the latest filing of the
// period before.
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
        // Period 1 goes back to the highest period the presentation type has, in the year before;
        // with no periods there is nothing to compare with.
        QSqlQuery q = s.query(QStringLiteral("SELECT max(IdPeriodo) FROM Periodo WHERE idPresentacion = ?"),
                              {actual.tipoPresentacion});
        if (!q.next() || q.value(0).isNull()) return std::nullopt;
        k.anio = actual.anio - 1;
        k.periodo = q.value(0).toLongLong();
    }
    // The highest rectification number wins, and on a tie a rectificativa ("2") comes before an
    // original.
    QSqlQuery q = s.query(QStringLiteral("SELECT Dj_TipoDj, Dj_NroRectif FROM ddjj WHERE cuit = ? AND Dj_Anio = ? AND "
                                         "Dj_Periodo = ? AND Dj_TipoServ = ? AND Dj_TipoPresentacion = ? AND "
                                         "Dj_TipoDj IN ('1', '2') ORDER BY Dj_NroRectif DESC, Dj_TipoDj DESC LIMIT 1"),
                          {k.cuit, k.anio, k.periodo, k.tipoServ, k.tipoPresentacion});
    if (!q.next()) return std::nullopt;
    k.tipoDJ = q.value(0).toString();
    k.nroRectif = q.value(1).toLongLong();
    return k;
}

Limites limitesDe(double q1, double mediana, double q3) {
    Limites l;
    // q1 must be positive, q3 at least q1 and finite; a NaN fails these comparisons, so no limits
    // are set.
    if (!(q1 > 0) || !(q3 >= q1) || !std::isfinite(q3)) return l;
    // The spread between the quartiles is cubed. For q1 100, median 150 and q3 200, r is 8, the
    // upper limit is max(1600, 1500) = 1600 and the lower is min(12.5, 15) = 12.5. Equal quartiles
    // give r = 1, so the limits fall back on ten times and a tenth of the median.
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
    // A declaration the caller passed wins; otherwise one is searched for only when buscoAnterior
    // asks for it.
    r.contra = o.contra ? o.contra : (o.buscoAnterior ? anterior(s, actual) : std::nullopt);
    std::optional<SqliteDirecto::Progreso> progreso;
    bool cortado = false;
    // The handler runs only when there is a cedo, and it keeps answering true once cedo has said
    // so.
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
        // A database error after the handler has cut the work is taken as a cancellation; any
        // other error is passed on.
        if (!cortado) throw;
        r.cancelado = true;
    }
    // A cancelled review still returns the counts and totals gathered up to that point.
    return r;
}

QString importe(qint64 c) {
    const bool negativo = c < 0;
    // The magnitude is taken in unsigned arithmetic, so the lowest qint64 does not overflow.
    // -123456 gives "-1.234,56".
    const quint64 v = negativo ? quint64(-(c + 1)) + 1 : quint64(c);
    QString entero = QString::number(v / 100);
    // A dot every three digits from the right: "1234567" becomes "1.234.567".
    for (int i = int(entero.size()) - 3; i > 0; i -= 3)
        entero.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + entero + QLatin1Char(',') +
           QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

namespace {
QString porcentaje(qint64 antes, qint64 ahora) {
    // With no earlier value a change cannot be given as a percentage, except zero to zero. 200 to
    // 250 gives "+25,0 %".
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
    // Units from both sides, sorted; a unit without a name in the table is labelled by its number.
    QList<int> unidades = r.ahora.cantidadCentavos.keys();
    for (int u : r.antes.cantidadCentavos.keys())
        if (!unidades.contains(u)) unidades << u;
    std::sort(unidades.begin(), unidades.end());
    for (int u : unidades)
        v.append({r.unidades.contains(u) ? QStringLiteral("Cantidad, ") + r.unidades.value(u)
                                         : QStringLiteral("Cantidad, unidad %1").arg(u),
                  r.antes.cantidadCentavos.value(u),
                  r.ahora.cantidadCentavos.value(u), true});
    QList<FilaTotales> filas;
    for (const Valores& x : v) {
        auto texto = [&](qint64 n) { return x.importe ? importe(n) : QString::number(n); };
        // Without a declaration to compare with, the earlier column and the change show "-".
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
             .arg(QStringLiteral("Totales"), -36)
             .arg(QStringLiteral("antes"), 22)
             .arg(QStringLiteral("ahora"), 22)
             .arg(QStringLiteral("cambio"), 10);
    for (const FilaTotales& f : filasTotales(r))
        l << QStringLiteral("%1 %2 %3 %4").arg(f.nombre, -36).arg(f.antes, 22).arg(f.ahora, 22).arg(f.cambio, 10);
    l << QString() << QStringLiteral("Hallazgos:");
    for (Tipo t : tipos())
        l << QStringLiteral("  %1: %2").arg(descripcion(t)).arg(r.cuenta.value(t));
    // The limits line is written only for amounts; limits per unit are not shown in the summary.
    if (r.monto.hay)
        l << QString()
          << QStringLiteral("Montos fuera de lo común: menos de %1 o más de %2 (mediana %3).")
                 .arg(importeDe(r.monto.bajo), importeDe(r.monto.alto), importeDe(r.monto.mediana));
    return l;
}

QStringList columnas(const Hallazgo& h) {
    // A zero key or address number leaves its cell empty, as for the declaration-wide findings.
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
    // The UTF-8 byte order mark comes first, then the titles separated by semicolons, with CRLF
    // line ends.
    return QByteArrayLiteral("\xEF\xBB\xBF") + titulosColumnas().join(QLatin1Char(';')).toUtf8() + "\r\n";
}

QByteArray filaCsv(const Hallazgo& h) {
    QByteArray fila;
    bool primera = true;
    for (const QString& c : columnas(h)) {
        if (!primera) fila += ';';
        primera = false;
        const QByteArray u = c.toUtf8();
        // Each cell is written by TablaProblemas::agregoValor, the same value writer the import
        // problem table uses.
        TablaProblemas::agregoValor(fila, u.constData(), u.size());
    }
    return fila + "\r\n";
}

} // namespace Revision
