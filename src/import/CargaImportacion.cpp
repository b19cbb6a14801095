#include "import/CargaImportacion.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/SqliteDirecto.h"
#include "import/PlanTemporal.h"
#include "import/TextoImportacion.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace CargaImportacion {

void asignoTipoCarga(double& tipoClave, double& clave, double& tipoDoc, double& doc, int& tipoCarga) {
    if (tipoDoc != 0 && tipoClave == 0) {
        tipoCarga = 1;
        tipoClave = tipoDoc;
        clave = doc;
        tipoDoc = 0;
        doc = 0;
    } else if (tipoDoc == 0 && tipoClave != 0) {
        tipoCarga = 2;
        tipoDoc = 0;
        doc = 0;
    } else {
        tipoCarga = 3;
    }
}

namespace {

// Columns read from each staged line, in this order.
enum Col {
    cLinea = 0,
    cTipoClave,
    cClave,
    cTipoDoc,
    cDoc,
    cNombre,
    cCategIva,
    cPrestacion,
    cMonto,
    cFacturacion,
    cConsumo,
    cMedida,
    cConexion,
    cPartidoPartida,
    cMetros,
    cCelular,
    cDomS,
    cDomF = cDomS + 19
};
// Address columns of ImportacionT in their order; the billing set has "f" for "s".
const char* const kDomS[] = {"Calles",  "Nros",     "SinNros",    "Rutas",    "Kms",           "Torres",     "Pisos",
                             "Dptos",   "Manzanas", "Localidads", "Partidos", "pcias",         "CodPostals", "PrefTels",
                             "NroTels", "PrefFaxs", "NroFaxs",    "Emails",   "Observacioness"};
const char* const kDomF[] = {"Callef",  "Nrof",     "SinNrof",    "Rutaf",    "Kmf",           "Torref",     "Pisof",
                             "Dptof",   "Manzanaf", "Localidadf", "Partidof", "pciaf",         "CodPostalf", "PrefTelf",
                             "NroTelf", "PrefFaxf", "NroFaxf",    "Emailf",   "Observacionesf"};
enum Dom {
    dCalle = 0,
    dNro,
    dSinNro,
    dRuta,
    dKm,
    dTorre,
    dPiso,
    dDpto,
    dManzana,
    dLocalidad,
    dPartido,
    dPcia,
    dCPostal,
    dPrefTel,
    dNroTel,
    dPrefFax,
    dNroFax,
    dEmail,
    dObs
};

const char* kClaveDecl = "cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, Dj_TipoPresentacion";

// What the load's statements call per row: the line being written, for the message of a refused row and for the
// progress, and the parts of the partido/partida text of a supply address.
struct Funciones {
    double linea = 0;
    qint64 filas = 0, totalFilas = 0, lineas = 0, base = 0; // lines shown as done before the statements
    const std::function<void(qint64, qint64)>* avance = nullptr;
    QElapsedTimer reloj;

    // The functions stay registered on the connection (taking them off fails while any statement of
    // the connection is open); they reach the load under way through `activa`.
    static inline Funciones* activa = nullptr;

    Funciones(sqlite3* db, qint64 totalFilas_, qint64 lineas_, qint64 base_,
              const std::function<void(qint64, qint64)>& a)
        : totalFilas(totalFilas_), lineas(lineas_), base(base_), avance(&a) {
        reloj.start();
        sqlite3_create_function_v2(db, "tolv_linea", 2, SQLITE_UTF8, nullptr, &Funciones::marca, nullptr, nullptr,
                                   nullptr);
        sqlite3_create_function_v2(db, "tolv_partida", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &Funciones::partida, nullptr, nullptr, nullptr);
        activa = this;
    }
    ~Funciones() { activa = nullptr; }
    Funciones(const Funciones&) = delete;
    Funciones& operator=(const Funciones&) = delete;

    // tolv_linea(line, value): notes the line and gives back the value.
    static void marca(sqlite3_context* c, int, sqlite3_value** v) {
        if (Funciones* yo = activa) {
            yo->linea = sqlite3_value_double(v[0]);
            // The clock is looked at every 64 rows.
            if ((++yo->filas & 63) == 0 && *yo->avance && yo->reloj.elapsed() >= 30) {
                (*yo->avance)(yo->base + (yo->totalFilas ? yo->filas * (yo->lineas - yo->base) / yo->totalFilas : 0),
                              yo->lineas);
                yo->reloj.restart();
            }
        }
        sqlite3_result_value(c, v[1]);
    }
    // tolv_partida(text, part): the partido (part 0, 3 characters), partida (1, 6) and check digit (2) of
    // a partido/partida text that is a number of at least 10 characters; otherwise "0", "0" and 0.
    static void partida(sqlite3_context* c, int, sqlite3_value** v) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
        const std::string_view pp =
            t ? std::string_view(t, static_cast<size_t>(sqlite3_value_bytes(v[0]))) : std::string_view();
        const int parte = sqlite3_value_int(v[1]);
        if (TextoImportacion::numeroDe(pp) != 0 && pp.size() >= 10) {
            if (parte == 2)
                sqlite3_result_int(c, pp[9] - '0');
            else if (parte == 0)
                sqlite3_result_text(c, pp.data(), 3, SQLITE_TRANSIENT);
            else
                sqlite3_result_text(c, pp.data() + 3, 6, SQLITE_TRANSIENT);
            return;
        }
        if (parte == 2)
            sqlite3_result_int(c, 0);
        else
            sqlite3_result_text(c, "0", 1, SQLITE_STATIC);
    }
};

} // namespace

Resultado ImportarLote(DbSession& s, const DeclarationKey& k, const std::function<void(qint64, qint64)>& avance) {
    using SqliteDirecto::Sentencia;
    Resultado r;
    double lineaActual = 0;
    const bool movil = k.tipoServ == 6;
    const int tipoDomCons = movil ? 2 : 1;
    std::unique_ptr<Funciones> funciones;
    try {
        // The plan outlives the transaction: its database is let go after the commit or the rollback.
        PlanTemporal plan(s);
        TransactionGuard tx(s);
        qint64 total = 0;
        {
            // The staged lines are numbered from 1 (counting them would read the whole table at once).
            QSqlQuery q = s.query(QStringLiteral("SELECT max(rowid) FROM ImportacionT"));
            if (q.next()) total = q.value(0).toLongLong();
        }
        // Only the keys are read (from the staged table's key index, which holds them all) in the order
        // that decides customers and supply numbers: lines of one customer together, among them the
        // file's order.
        Sentencia claves(s, QStringLiteral("SELECT rowid, tipoClave, NroClave, TipoDoc, NroDoc, NroLineas FROM "
                                           "ImportacionT ORDER BY NroClave DESC, NroDoc DESC, NroLineas"));
        Sentencia otraClave(s, QStringLiteral("SELECT NroClave FROM ImportacionT WHERE NroDoc = ? "
                                              "ORDER BY NroClave DESC LIMIT 1"));
        Sentencia maxDom(s, QStringLiteral("SELECT max(Djd_NroDomicilio) FROM Domicilio WHERE Djc_claveDoc = ? AND "
                                           "Djd_TipoDomicilio = ? AND cuit = ? AND Dj_TipoDJ = ? AND "
                                           "Dj_NroRectif = ? AND Dj_Anio = ? AND Dj_Periodo = ? AND "
                                           "Dj_TipoServ = ? AND Dj_TipoPresentacion = ?"));
        const QByteArray tipoDJ = k.tipoDJ.toUtf8();
        const QByteArray hora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        auto atoDeclaracion = [&](Sentencia& st, int desde) {
            st.real(desde, k.cuit);
            st.texto(desde + 1, std::string_view(tipoDJ.constData(), static_cast<size_t>(tipoDJ.size())));
            st.entero(desde + 2, k.nroRectif);
            st.entero(desde + 3, k.anio);
            st.entero(desde + 4, k.periodo);
            st.entero(desde + 5, k.tipoServ);
            st.entero(desde + 6, k.tipoPresentacion);
        };
        const std::string_view fecha(hora.constData(), static_cast<size_t>(hora.size()));

        // The plan goes to the engine line by line as it is decided (a whole-file table in memory grew
        // by about 150 MB per million lines); its key is the order the rows are loaded in.
        plan.creo();
        // The number given last to the key just planned is kept at hand; any other key is looked up in
        // the plan, then in the declaration.
        double ultimaClave = 0;
        qint64 ultimoNro = 0;
        bool hayUltima = false;
        auto numeroSiguiente = [&](double clave) -> qint64 {
            if (hayUltima && clave == ultimaClave) return ultimoNro + 1;
            if (const qint64 m = plan.ultimoNumero(clave)) return m + 1;
            maxDom.real(1, clave);
            maxDom.entero(2, tipoDomCons);
            atoDeclaracion(maxDom, 3);
            qint64 m = 0;
            if (maxDom.paso()) m = maxDom.columnaEntero(0);
            maxDom.reinicio();
            return m + 1;
        };

        QElapsedTimer reloj;
        reloj.start();
        if (avance) avance(0, total);
        qint64 hechas = 0; // lines shown as done while the screen gets its turn outside the statements
        const std::function<void()> cedo = [&] {
            if (avance && reloj.elapsed() >= 30) {
                avance(hechas, total);
                reloj.restart();
            }
        };
        // The key index gives the lines already in the order that decides customers and numbers.
        double claveAnterior = 0, docAnterior = -1;
        qint64 nroDomicilio = 0, nuevos = 0;
        while (claves.paso()) {
            if ((plan.entradas() & 63) == 0) cedo();
            PlanTemporal::Entrada f;
            f.fila = claves.columnaEntero(0);
            f.linea = claves.columnaReal(5);
            lineaActual = f.linea;
            double t = claves.columnaReal(1), clave = claves.columnaReal(2), dt = claves.columnaReal(3),
                   d = claves.columnaReal(4);
            const double docFila = d;
            int tipoCarga = 0;
            asignoTipoCarga(t, clave, dt, d, tipoCarga);
            bool nuevo = false;
            if (clave != claveAnterior) {
                if (docFila != 0 && docAnterior != 0 && docFila == docAnterior) {
                    // A line with the document of the customer just added belongs to that customer.
                    otraClave.real(1, docFila);
                    const double k2 = otraClave.paso() ? otraClave.columnaReal(0) : 0;
                    otraClave.reinicio();
                    if (k2 != 0) {
                        clave = k2;
                        nroDomicilio = numeroSiguiente(clave);
                    } else {
                        clave = docFila;
                        d = 0;
                        nroDomicilio = 1;
                        nuevo = true;
                    }
                    claveAnterior = clave;
                } else {
                    nroDomicilio = 1;
                    nuevo = true;
                }
            } else {
                nroDomicilio = numeroSiguiente(clave);
            }
            if (nuevo) {
                docAnterior = d;
                claveAnterior = clave;
            }
            f.clave = clave;
            f.doc = d;
            f.tipoClave = t;
            f.tipoDoc = dt;
            f.nro = nroDomicilio;
            f.tipoCarga = tipoCarga;
            f.nuevo = nuevo;
            plan.agrego(f);
            ultimaClave = clave;
            ultimoNro = nroDomicilio;
            hayUltima = true;
            nuevos += nuevo ? 1 : 0;
            hechas = plan.entradas() / 4; // deciding the plan is about a quarter of the load
        }
        claves.reinicio();
        lineaActual = 0;
        const qint64 lineas = plan.entradas();

        funciones = std::make_unique<Funciones>(SqliteDirecto::conexion(s), nuevos + lineas * (movil ? 2 : 3), lineas,
                                                lineas / 4, avance);
        const QString kd = QString::fromLatin1(kClaveDecl);
        const QString declaracion = QStringLiteral("?1, ?2, ?3, ?4, ?5, ?6, ?7");
        const QString desde = QStringLiteral(" FROM ") + plan.tabla() +
                              QStringLiteral(" AS P CROSS JOIN ImportacionT AS I ON I.rowid = P.fila");
        // A stretch is the plan's lines after the key (?9, ?10, ?11) up to the key (?12, ?13, ?14).
        const QString tramoPlan = QStringLiteral("(P.clave, P.nro, P.linea) > (?9, ?10, ?11) AND "
                                                 "(P.clave, P.nro, P.linea) <= (?12, ?13, ?14)");
        // The three statements run over the plan a stretch of lines at a time, so each staged line is read
        // from disk once while its pages are still in the cache for the other two tables.
        std::vector<std::unique_ptr<Sentencia>> sentencias;
        auto ejecuto = [&](const QString& sql) {
            sentencias.push_back(std::make_unique<Sentencia>(s, sql));
            atoDeclaracion(*sentencias.back(), 1);
            sentencias.back()->texto(8, fecha);
        };
        ejecuto(QStringLiteral("INSERT INTO Cliente (") + kd +
                QStringLiteral(", Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, Djc_tipoDoc, Djc_Doc, "
                               "Djc_NombreyApellido, Djc_CategIva, Djc_FechaImportacion) SELECT ") +
                declaracion +
                QStringLiteral(", P.clave, P.tipoCarga, P.tipoClave, P.tipoDoc, P.doc, I.ApellidoyNombre, I.CategIva, "
                               "tolv_linea(P.linea, ?8)") +
                desde + QStringLiteral(" WHERE ") + tramoPlan +
                QStringLiteral(" AND P.nuevo ORDER BY P.clave, P.nro, P.linea"));
        // Both addresses of a line, one after the other (the supply's, then the billing one), keep the
        // key order; the service without supply address writes only the billing one.
        const QString tipos =
            movil ? QStringLiteral("(SELECT 2 AS tipo)") : QStringLiteral("(SELECT 1 AS tipo UNION ALL SELECT 2)");
        auto col = [&](int i) {
            if (movil) return QStringLiteral("I.") + QLatin1String(kDomF[i]);
            return QStringLiteral("CASE T.tipo WHEN 1 THEN I.") + QLatin1String(kDomS[i]) + QStringLiteral(" ELSE I.") +
                   QLatin1String(kDomF[i]) + QStringLiteral(" END");
        };
        ejecuto(QStringLiteral("INSERT INTO Domicilio (") + kd +
                QStringLiteral(", Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, t_Calle, n_Numero, "
                               "b_Sin_Numero, n_Ruta, t_Km, t_Torre, t_Piso, t_Depto, t_Manzana, n_Localidad, "
                               "n_Partido, n_CPostal, n_Provincia, n_TelPref, n_TelNro, n_FaxPref, n_FaxNro, "
                               "t_Email, t_Observacion, n_NroPdo, n_NroPda, n_DigitoV, Djd_FechaImportacion) "
                               "SELECT ") +
                declaracion + QStringLiteral(", P.clave, T.tipo, P.nro, ") + col(dCalle) + QStringLiteral(", ") +
                col(dNro) + QStringLiteral(", CASE WHEN ") + col(dSinNro) +
                QStringLiteral(" <> 0 THEN -1 ELSE 0 END, ") + col(dRuta) + QStringLiteral(", ") + col(dKm) +
                QStringLiteral(", ") + col(dTorre) + QStringLiteral(", ") + col(dPiso) + QStringLiteral(", ") +
                col(dDpto) + QStringLiteral(", ") + col(dManzana) + QStringLiteral(", ") + col(dLocalidad) +
                QStringLiteral(", CASE ") + col(dPartido) +
                QStringLiteral(" WHEN 2 THEN 555 WHEN 3 THEN 999 ELSE 0 END, ") + col(dCPostal) + QStringLiteral(", ") +
                col(dPcia) + QStringLiteral(", ") + col(dPrefTel) + QStringLiteral(", ") + col(dNroTel) +
                QStringLiteral(", ") + col(dPrefFax) + QStringLiteral(", ") + col(dNroFax) + QStringLiteral(", ") +
                col(dEmail) + QStringLiteral(", ") + col(dObs) +
                QStringLiteral(", tolv_partida(CASE T.tipo WHEN 1 THEN I.PartidoPartida END, 0), "
                               "tolv_partida(CASE T.tipo WHEN 1 THEN I.PartidoPartida END, 1), "
                               "tolv_partida(CASE T.tipo WHEN 1 THEN I.PartidoPartida END, 2), "
                               "tolv_linea(P.linea, ?8) FROM ") +
                plan.tabla() +
                QStringLiteral(" AS P CROSS JOIN ImportacionT AS I "
                               "CROSS JOIN ") +
                tipos + QStringLiteral(" AS T WHERE ") + tramoPlan + QStringLiteral(" AND I.rowid = P.fila"));
        ejecuto(QStringLiteral("INSERT INTO Consumo (") + kd +
                QStringLiteral(", Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, Djs_TipoPrestacion, Djs_Monto, "
                               "Djs_Facturacion, Djs_Medida, Djs_Consumo, Djs_Metros, Djs_Conexion, Djs_NroCelular, "
                               "Djs_FechaImportacion) SELECT ") +
                declaracion + QStringLiteral(", P.clave, %1, P.nro, ").arg(tipoDomCons) +
                QStringLiteral("I.TipoPrestacion, I.Monto, I.Facturacion, I.Medida, I.Consumo, I.Metros, I.Conexion, "
                               "I.NroCelular, tolv_linea(P.linea, ?8)") +
                desde + QStringLiteral(" WHERE ") + tramoPlan + QStringLiteral(" ORDER BY P.clave, P.nro, P.linea"));
        // The stretches' bounds are read from the plan in its order.
        Sentencia limites(s, QStringLiteral("SELECT clave, nro, linea FROM ") + plan.tabla() +
                                 QStringLiteral(" ORDER BY clave, nro, linea"));
        const double menos = -std::numeric_limits<double>::infinity();
        double desdeClave = menos, desdeLinea = menos;
        qint64 desdeNro = std::numeric_limits<qint64>::min();
        const qint64 tramo = 4096;
        qint64 tramos = 0;
        bool hayMas = limites.paso();
        while (hayMas) {
            double hastaClave = 0, hastaLinea = 0;
            qint64 hastaNro = 0;
            for (qint64 n = 0; hayMas && n < tramo; ++n) {
                hastaClave = limites.columnaReal(0);
                hastaNro = limites.columnaEntero(1);
                hastaLinea = limites.columnaReal(2);
                hayMas = limites.paso();
            }
            for (auto& st : sentencias) {
                st->real(9, desdeClave);
                st->entero(10, desdeNro);
                st->real(11, desdeLinea);
                st->real(12, hastaClave);
                st->entero(13, hastaNro);
                st->real(14, hastaLinea);
                while (st->paso()) {
                }
                st->reinicio();
            }
            desdeClave = hastaClave;
            desdeNro = hastaNro;
            desdeLinea = hastaLinea;
            SqliteDirecto::escriboCambios(s);
            if (++tramos % 16 == 0) SqliteDirecto::adelantoEscritura(s);
        }
        limites.reinicio();
        sentencias.clear();
        funciones.reset();
        plan.termino();
        hechas = lineas;
        SqliteDirecto::esperoEscritura(s, cedo);
        tx.commit();
        if (avance) avance(lineas, total);
        r.ok = true;
        r.filas = lineas;
    } catch (const DbError& e) {
        if (funciones) lineaActual = funciones->linea;
        funciones.reset();
        const QString linea = general::plainNumber(lineaActual);
        r.errorNumero = e.number;
        if (e.number == DbErrorNumber::DuplicateKey)
            r.mensaje = QStringLiteral("El archivo ya fue importado anteriormente.\nO bien los datos que trata de "
                                       "importar ya estan guardados en la base.");
        else if (e.number == DbErrorNumber::ValidationRule)
            r.mensaje =
                QStringLiteral("Existe un campo del registro N°: ") + linea + QStringLiteral(" que esta mal definido.");
        else
            r.mensaje = e.description + QStringLiteral("\nError en el registro N°: ") + linea + QStringLiteral(" ");
    }
    return r;
}

} // namespace CargaImportacion
