#include "import/CargaImportacion.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "import/SqliteDirecto.h"
#include "import/TextoImportacion.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <memory>
#include <unordered_map>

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

QString marcas(int n) {
    QString m;
    for (int i = 0; i < n; ++i)
        m += i ? QStringLiteral(",?") : QStringLiteral("?");
    return m;
}

qint64 partidoDeCodigo(double codigo) {
    if (codigo == 1) return 0;
    if (codigo == 2) return 555;
    if (codigo == 3) return 999;
    return 0;
}

} // namespace

Resultado ImportarLote(DbSession& s, double cuit, const DeclarationKey& k,
                       const std::function<void(qint64, qint64)>& avance) {
    using SqliteDirecto::Sentencia;
    Resultado r;
    double lineaActual = 0;
    const bool movil = k.tipoServ == 6;
    const int tipoDomCons = movil ? 2 : 1;
    try {
        TransactionGuard tx(s);
        qint64 total = 0;
        {
            QSqlQuery q = s.query(QStringLiteral("SELECT count(*) FROM ImportacionT"));
            if (q.next()) total = q.value(0).toLongLong();
        }
        QString cols = QStringLiteral("NroLineas, tipoClave, NroClave, TipoDoc, NroDoc, ApellidoyNombre, CategIva, "
                                      "TipoPrestacion, Monto, Facturacion, Consumo, Medida, Conexion, PartidoPartida, "
                                      "Metros, NroCelular");
        for (const char* c : kDomS)
            cols += QStringLiteral(", ") + QLatin1String(c);
        for (const char* c : kDomF)
            cols += QStringLiteral(", ") + QLatin1String(c);
        // Lines of one customer together; among them the file's order, so a load is deterministic.
        Sentencia filas(s, QStringLiteral("SELECT ") + cols +
                               QStringLiteral(" FROM ImportacionT ORDER BY NroClave DESC, NroDoc DESC, NroLineas"));
        Sentencia otraClave(s, QStringLiteral("SELECT NroClave FROM ImportacionT WHERE NroDoc = ? "
                                              "ORDER BY NroClave DESC LIMIT 1"));
        Sentencia maxDom(s, QStringLiteral("SELECT max(Djd_NroDomicilio) FROM Domicilio WHERE Djc_claveDoc = ? AND "
                                           "Djd_TipoDomicilio = ? AND cuit = ? AND Dj_TipoDJ = ? AND "
                                           "Dj_NroRectif = ? AND Dj_Anio = ? AND Dj_Periodo = ? AND "
                                           "Dj_TipoServ = ? AND Dj_TipoPresentacion = ?"));
        const QString kd = QString::fromLatin1(kClaveDecl);
        Sentencia cliente(s, QStringLiteral("INSERT INTO Cliente (") + kd +
                                 QStringLiteral(", Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, Djc_tipoDoc, "
                                                "Djc_Doc, Djc_NombreyApellido, Djc_CategIva, Djc_FechaImportacion) "
                                                "VALUES (") +
                                 marcas(15) + QLatin1Char(')'));
        Sentencia domicilio(
            s, QStringLiteral("INSERT INTO Domicilio (") + kd +
                   QStringLiteral(", Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, t_Calle, n_Numero, "
                                  "b_Sin_Numero, n_Ruta, t_Km, t_Torre, t_Piso, t_Depto, t_Manzana, n_Localidad, "
                                  "n_Partido, n_CPostal, n_Provincia, n_TelPref, n_TelNro, n_FaxPref, n_FaxNro, "
                                  "t_Email, t_Observacion, n_NroPdo, n_NroPda, n_DigitoV, Djd_FechaImportacion) "
                                  "VALUES (") +
                   marcas(33) + QLatin1Char(')'));
        Sentencia consumo(s, QStringLiteral("INSERT INTO Consumo (") + kd +
                                 QStringLiteral(", Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, "
                                                "Djs_TipoPrestacion, Djs_Monto, Djs_Facturacion, Djs_Medida, "
                                                "Djs_Consumo, Djs_Metros, Djs_Conexion, Djs_NroCelular, "
                                                "Djs_FechaImportacion) VALUES (") +
                                 marcas(19) + QLatin1Char(')'));
        const QByteArray tipoDJ = k.tipoDJ.toUtf8();
        const QByteArray hora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        auto atoDeclaracion = [&](Sentencia& st, int desde) {
            st.real(desde, cuit);
            st.texto(desde + 1, std::string_view(tipoDJ.constData(), static_cast<size_t>(tipoDJ.size())));
            st.entero(desde + 2, k.nroRectif);
            st.entero(desde + 3, k.anio);
            st.entero(desde + 4, k.periodo);
            st.entero(desde + 5, k.tipoServ);
            st.entero(desde + 6, k.tipoPresentacion);
        };
        const std::string_view fecha(hora.constData(), static_cast<size_t>(hora.size()));

        // Largest address number per customer key met in this load; a key not met yet is asked once.
        std::unordered_map<double, qint64> maximo;
        maximo.reserve(static_cast<size_t>(total));
        auto numeroSiguiente = [&](double clave) -> qint64 {
            auto it = maximo.find(clave);
            if (it != maximo.end()) return it->second + 1;
            maxDom.real(1, clave);
            maxDom.entero(2, tipoDomCons);
            atoDeclaracion(maxDom, 3);
            qint64 m = 0;
            if (maxDom.paso()) m = maxDom.columnaEntero(0);
            maxDom.reinicio();
            return m + 1;
        };

        double claveAnterior = 0, docAnterior = -1;
        qint64 nroDomicilio = 0;
        qint64 hechas = 0;
        QElapsedTimer reloj;
        reloj.start();
        if (avance) avance(0, total);
        while (filas.paso()) {
            lineaActual = filas.columnaReal(cLinea);
            double t = filas.columnaReal(cTipoClave), clave = filas.columnaReal(cClave),
                   dt = filas.columnaReal(cTipoDoc), d = filas.columnaReal(cDoc);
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
                atoDeclaracion(cliente, 1);
                cliente.real(8, clave);
                cliente.entero(9, tipoCarga);
                cliente.real(10, t);
                cliente.real(11, dt);
                if (d == 0)
                    cliente.nulo(12);
                else
                    cliente.real(12, d);
                cliente.copio(13, filas, cNombre);
                cliente.copio(14, filas, cCategIva);
                cliente.texto(15, fecha);
                cliente.paso();
                cliente.reinicio();
                docAnterior = d;
                claveAnterior = clave;
            }
            maximo[clave] = nroDomicilio;

            auto escriboDomicilio = [&](int base, int tipo) {
                atoDeclaracion(domicilio, 1);
                domicilio.real(8, clave);
                domicilio.entero(9, tipo);
                domicilio.entero(10, nroDomicilio);
                domicilio.copio(11, filas, base + dCalle);
                domicilio.copio(12, filas, base + dNro);
                domicilio.entero(13, filas.columnaReal(base + dSinNro) != 0 ? -1 : 0);
                domicilio.copio(14, filas, base + dRuta);
                for (int i = dKm; i <= dLocalidad; ++i)
                    domicilio.copio(15 + i - dKm, filas, base + i);
                domicilio.entero(21, partidoDeCodigo(filas.columnaReal(base + dPartido)));
                domicilio.copio(22, filas, base + dCPostal);
                domicilio.copio(23, filas, base + dPcia);
                for (int i = dPrefTel; i <= dObs; ++i)
                    domicilio.copio(24 + i - dPrefTel, filas, base + i);
                const std::string_view pp = filas.columnaTexto(cPartidoPartida);
                if (tipo == 1 && TextoImportacion::numeroDe(pp) != 0 && pp.size() >= 10) {
                    domicilio.texto(30, pp.substr(0, 3));
                    domicilio.texto(31, pp.substr(3, 6));
                    domicilio.entero(32, pp[9] - '0');
                } else {
                    domicilio.texto(30, "0");
                    domicilio.texto(31, "0");
                    domicilio.entero(32, 0);
                }
                domicilio.texto(33, fecha);
                domicilio.paso();
                domicilio.reinicio();
            };
            if (!movil) escriboDomicilio(cDomS, 1);
            escriboDomicilio(cDomF, 2);

            atoDeclaracion(consumo, 1);
            consumo.real(8, clave);
            consumo.entero(9, tipoDomCons);
            consumo.entero(10, nroDomicilio);
            consumo.copio(11, filas, cPrestacion);
            consumo.copio(12, filas, cMonto);
            consumo.copio(13, filas, cFacturacion);
            consumo.copio(14, filas, cMedida);
            consumo.copio(15, filas, cConsumo);
            consumo.copio(16, filas, cMetros);
            consumo.copio(17, filas, cConexion);
            consumo.copio(18, filas, cCelular);
            consumo.texto(19, fecha);
            consumo.paso();
            consumo.reinicio();

            ++hechas;
            if (avance && reloj.elapsed() >= 30) {
                avance(hechas, total);
                reloj.restart();
            }
        }
        tx.commit();
        if (avance) avance(hechas, total);
        r.ok = true;
        r.filas = hechas;
    } catch (const DbError& e) {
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
