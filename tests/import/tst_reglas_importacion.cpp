// The per-record rules, the data-type check and the design check, as pure functions.
#include "import/DisenioImportacion.h"
#include "import/LectorImportacion.h"
#include "import/ReglasImportacion.h"
#include "import/TextoImportacion.h"

#include <QTest>

#include <limits>

using namespace ReglasImportacion;

namespace {

// Upper bounds of the reference tables that Lote_Correcto checks codes against. The cases show
// each bound is inclusive. With tipoClave 3, "4" is refused. With TipoDoc 4, "4" passes and "5"
// fails. CategIva 8 refuses "09", medida 2 refuses "3", and provincia 24 refuses "25".
Maximos maximos() {
    Maximos m;
    m.tipoClave = 3;
    m.tipoDoc = 4;
    m.categIva = 8;
    m.prestacion = 7;
    m.facturacion = 6;
    m.medida = 2;
    m.conexion = 4;
    m.partido = 3;
    m.provincia = 24;
    // cpostal is read again in reglas_data to build the cases at the largest accepted postal code
    // and one past it, so changing it here moves both cases with it.
    m.cpostal = 9431;
    return m;
}

// A record of an energy customer with CUIT and DNI that passes every rule.
Registro valido() {
    // Every field starts as "0", so any position not set below reads as zero. That includes
    // SinNros, Rutas, PartidoPartida and NroCelular, and the rules accept a zero there.
    Registro r;
    for (auto& v : r)
        v = "0";
    // Built to match kEnergia, year 2025 and period 2. "20242" makes the year check fail and
    // "20251" makes the period check fail.
    r[periodo] = "20252";
    r[tipoClave] = "1";
    // The check digit fits. Changing only the last digit to 0 makes the "cuit digito erroneo" case
    // fail.
    r[NroClave] = "20123456786";
    r[TipoDoc] = "1";
    r[NroDoc] = "12345678";
    r[ApellidoyNombre] = "GOMEZ JUAN CARLOS";
    r[CategIva] = "05";
    r[TipoPrestacion] = "01";
    r[Monto] = "1234,56";
    r[Facturacion] = "2";
    r[Consumo] = "350,00";
    r[Medida] = "01";
    r[Conexion] = "1";
    r[Metros] = "120";
    // The same loop fills the supply address and the billing address, which sits kFacturacion
    // positions later. Each Callef-style case changes only the copy at that offset.
    for (int f : {0, kFacturacion}) {
        r[Calles + f] = "AV. SAN MARTIN";
        r[Nros + f] = "1234";
        // With a street and a house number given, the route and kilometre stay empty. Filling them
        // triggers the street-and-route messages.
        r[Kms + f] = "";
        r[Localidads + f] = "LA PLATA";
        r[Partidos + f] = "2";
        r[pcias + f] = "2";
        r[CodPostals + f] = "1900";
        r[Emails + f] = "";
        r[Observacioness + f] = "";
        // Optional address parts are blanked rather than left at "0".
        for (int i : {Torres, Pisos, Dptos, Manzanas, PrefTels, PrefFaxs})
            r[i + f] = "";
    }
    return r;
}

// Year, period and service 1, the same declaration reglas builds for service 1. It is passed where
// the cases use no per-case service.
const Declaracion kEnergia{2025, 2, 1};

} // namespace
// Registered so QTest can carry a grid of design rows as a data column for disenio.
Q_DECLARE_METATYPE(QVector<DisenioImportacion::FilaGrilla>)
namespace {

// One change applied over valido(): a field position and the text to store there.
struct Cambio {
    int pos;
    const char* valor;
};

} // namespace

class TstReglasImportacion : public QObject {
    Q_OBJECT
private slots:
    // Each row lists a service, changes over valido() and the single message Lote_Correcto must
    // return. An empty message means the record passes.
    void reglas_data() {
        QTest::addColumn<qint64>("servicio");
        QTest::addColumn<QList<int>>("posiciones");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("mensaje");
        // Turns the change list into two parallel lists, positions and values, because QTest
        // columns need registered types. reglas walks them by the same index.
        auto caso = [](const char* nombre, qint64 serv, std::initializer_list<Cambio> cambios, const char* mensaje) {
            QList<int> p;
            QStringList v;
            for (const Cambio& c : cambios) {
                p.append(c.pos);
                v.append(QString::fromUtf8(c.valor));
            }
            QTest::newRow(nombre) << serv << p << v << QString::fromUtf8(mensaje);
        };
        caso("valido", 1, {}, "");
        caso("periodo cero", 1, {{periodo, "0"}}, "El periodo y el año de la Declaración Jurada no puede ser cero");
        caso("otro año", 1, {{periodo, "20242"}},
             "El año de la Declaración jurada del Archivo de Importación no coincide con el ingresado en el "
             "aplicativo.");
        caso("otro periodo", 1, {{periodo, "20251"}},
             "El periodo de la Declaración jurada del Archivo de Importación no coincide con la ingresada en el "
             "aplicativo.");
        caso("tipo clave grande", 1, {{tipoClave, "4"}}, "El Tipo de Clave Fiscal es incorrecto.");
        caso("tipo clave sin numero", 1, {{NroClave, "0"}}, "Falta ingresar el Número de Clave Fiscal.");
        caso("numero sin tipo clave", 1, {{tipoClave, "0"}}, "Falta ingresar el Tipo de Clave Fiscal.");
        caso("documento con letras", 1, {{NroDoc, "12A45678"}},
             "El archivo tiene caracteres no válidos en el campo Documento: 12A45678.");
        caso("tipo documento grande", 1, {{TipoDoc, "5"}}, "El Tipo de Documento es incorrecto.");
        caso("tipo documento mayor valido", 1, {{TipoDoc, "4"}}, "");
        caso("tipo doc sin numero", 1, {{NroDoc, "0"}}, "Falta ingresar el Número de Documento.");
        caso("numero sin tipo doc", 1, {{TipoDoc, "0"}}, "Falta ingresar el Tipo de Documento.");
        // The expected text starts with a blank, and QCOMPARE matches it exactly.
        caso("sin cuit ni dni", 1, {{tipoClave, "0"}, {NroClave, "0"}, {TipoDoc, "0"}, {NroDoc, "0"}},
             " El Número de CUIT y Dni no pueden ser los dos igual a cero.");
        // With no CUIT at all, the document alone is enough.
        caso("solo documento", 1, {{tipoClave, "0"}, {NroClave, "0"}}, "");
        caso("cuit digito erroneo", 1, {{NroClave, "20123456780"}}, "- Nro. de CUIT erróneo.");
        // Hyphens inside a CUIT are accepted, but internal blanks are not, as the next case shows.
        caso("cuit con guiones", 1, {{NroClave, "20-12345678-6"}}, "");
        caso("cuit con blancos internos", 1, {{NroClave, "20 12345678 6"}}, "- Nro. de CUIT erróneo.");
        // This CUIT passes its digit check, yet keeping valido's document type and number is
        // refused.
        caso("juridica con documento", 1, {{NroClave, "30712345671"}},
             "No puede ingresar tipo y/o Número de Documento, si el CUIT es de persona jurídica.");
        caso("nombre vacio", 1, {{ApellidoyNombre, ""}}, "El nombre y Apellido no puede ser vacio.");
        caso("iva grande", 1, {{CategIva, "09"}}, "El tipo de Categorización frente al IVA es incorrecto.");
        caso("iva cero", 1, {{CategIva, "0"}}, "El tipo de Categorización frente al IVA no puede ser vacio o cero.");
        caso("prestacion grande", 1, {{TipoPrestacion, "8"}}, "El tipo de Prestación es incorrecto.");
        caso("prestacion cero", 1, {{TipoPrestacion, "0"}}, "El tipo de Prestación no puede ser cero o vacio.");
        caso("monto cero", 1, {{Monto, "0"}}, "El Monto no puede ser cero, ni menor a cero.");
        // An amount only has to be above zero. Half a unit passes.
        caso("monto bajo uno", 1, {{Monto, "0,50"}}, "");
        caso("monto once enteros", 1, {{Monto, "123456789012"}},
             "El Monto no puede tener mas de 10 posiciones para los enteros.");
        // The decimals do not count toward the ten-digit limit. Eleven integer digits fail with or
        // without them.
        caso("monto once enteros con decimales", 1, {{Monto, "12345678901,50"}},
             "El Monto no puede tener mas de 10 posiciones para los enteros.");
        // An over-long amount does not stop checking. The wrong billing type found later is the
        // message returned.
        caso("monto largo y facturacion mala", 1, {{Monto, "123456789012"}, {Facturacion, "7"}},
             "El tipo de Facturación es incorrecto.");
        caso("facturacion cero", 1, {{Facturacion, "0"}}, "El tipo de Facturación no puede ser cero o vacio.");
        caso("consumo negativo", 1, {{Consumo, "-1"}}, "La Cantidad Consumida debe ser cero ó mayor a cero.");
        caso("consumo once enteros", 1, {{Consumo, "12345678901,5"}},
             "La Cantidad Consumida no puede tener mas de 10 posiciones para los enteros.");
        caso("medida grande", 1, {{Medida, "3"}}, "El tipo de Medida es incorrecto.");
        caso("medida cero", 1, {{Medida, "0"}}, "El tipo de Medida no puede ser cero o vacio.");
        // Service 5. reglas zeroes consumption for services above 3 and then forces it to "5" for
        // this tag, so a nonzero quantity is refused.
        caso("consumo en tv", 5, {{Conexion, "0"}}, "La Cantidad Consumida debe ser Cero.");
        // Same for the unit of measure: consumption stays zero and reglas forces the measure to
        // "1".
        caso("medida en tv", 5, {{Conexion, "0"}, {Consumo, "0"}}, "El tipo de Medida debe ser Cero.");
        caso("conexion grande", 1, {{Conexion, "5"}}, "El tipo de Conexión es incorrecto.");
        caso("conexion cero", 1, {{Conexion, "0"}}, "El tipo de Conexión no puede ser cero o vacio.");
        // No changes here. reglas sets Conexion back to "1" for service 3, where only zero is
        // accepted.
        caso("conexion en gas", 3, {}, "El tipo de Conexión debe ser Cero.");
        // The field is "0" in valido() and passes. Once given, the text must be exactly ten
        // characters, so six and nine fail and ten passes.
        caso("partida corta", 1, {{PartidoPartida, "055123"}},
             "La longitud del Número de Partido-Partida es incorrecto.");
        // Both sides of the length: nine characters are one short, ten are whole.
        caso("partida de nueve", 1, {{PartidoPartida, "055123456"}},
             "La longitud del Número de Partido-Partida es incorrecto.");
        caso("partida de diez", 1, {{PartidoPartida, "0551234567"}}, "");
        // Any decimal part in the built area is refused, even after seven whole digits.
        caso("metros con decimales al final", 1, {{Metros, "1234567,5"}},
             "Los Metros construidos no puede tener decimales.");
        caso("metros negativos", 1, {{Metros, "-3"}}, "Los Metros construidos no puede se menor a cero.");
        caso("celular en energia", 1, {{NroCelular, "1145678901"}},
             "El Número de Celular para este Tipo de Servicio debe ser cero.");
        // Service 6 needs a phone number. reglas leaves it at "0" for that service, so it is
        // refused.
        caso("celular cero en movil", 6, {{Consumo, "0"}, {Medida, "0"}, {Conexion, "0"}},
             "El Número de Celular no puede ser cero.");
        // With a phone number, service 6 passes even with no street and province 3, which would
        // both fail for service 1.
        caso("movil sin suministro", 6,
             {{Consumo, "0"}, {Medida, "0"}, {Conexion, "0"}, {NroCelular, "1145678901"}, {Calles, ""}, {pcias, "3"}},
             "");
        caso("sin calle ni ruta", 1, {{Calles, ""}},
             "La Calle, o la Ruta y el Kilómetro del domicilio de suministro no puede ser vacio.");
        // Nros "0" together with SinNros still "0" from valido() means neither is given.
        caso("sin numero ni marca", 1, {{Nros, "0"}},
             "El campo Nro. de Casa  y Sin Numero del domicilio del suministro no pueden ser vacios los 2.");
        caso("numero y marca", 1, {{SinNros, "1"}},
             "El campo Nro. de Casa  y Sin Numero del domicilio del suministro no pueden estar completos los 2.");
        // The wording depends on whether the street is present. The next case drops the street and
        // keeps the number.
        caso("calle y ruta", 1, {{Rutas, "2"}, {Kms, "55"}},
             "Si existe el campo Calle y el Número del domicilio del suministro, entonces No debe indicar la Ruta y/o "
             "el Kilómetro, del domicilio de Suministro.");
        caso("numero y ruta", 1, {{Calles, ""}, {Rutas, "2"}, {Kms, "55"}},
             "Si existe la Calle y el Número del domicilio del suministro, No debe indicar la Ruta y/o el Kilómetro, "
             "del domicilio del suministro.");
        // Once the route path is chosen, the kilometre is required, and then an observation is
        // required too, as the next cases show.
        caso("ruta sin km", 1, {{Calles, ""}, {Nros, "0"}, {Rutas, "2"}},
             "La Ruta y el Kilómetro del domicilio del suministro no puede ser vacio o cero.");
        caso("ruta sin observacion", 1, {{Calles, ""}, {Nros, "0"}, {Rutas, "2"}, {Kms, "55"}},
             "Debe Ingresar Alguna Observación para el domicilio del suministro.");
        caso("sin numero sin observacion", 1, {{Nros, "0"}, {SinNros, "1"}},
             "Debe Ingresar Alguna Observación para el domicilio del suministro.");
        caso("ruta con observacion", 1,
             {{Calles, ""}, {Nros, "0"}, {Rutas, "2"}, {Kms, "55"}, {Observacioness, "FRENTE A LA ESTACION"}}, "");
        // A single blank counts as empty.
        caso("sin localidad", 1, {{Localidads, " "}}, "La Localidad del domicilio del suministro no puede ser vacio.");
        caso("postal grande", 1, {{CodPostals, "9999"}}, "El codigo Postal del domicilio del sumistro es incorrecto.");
        // The largest code of the reference table passes, the next one does not, for either address.
        const std::string mayor = std::to_string(maximos().cpostal);
        const std::string siguiente = std::to_string(maximos().cpostal + 1);
        caso("postal mayor de la tabla", 1, {{CodPostals, mayor.c_str()}}, "");
        caso("postal siguiente al mayor", 1, {{CodPostals, siguiente.c_str()}},
             "El codigo Postal del domicilio del sumistro es incorrecto.");
        caso("facturacion postal mayor de la tabla", 1, {{CodPostalf, mayor.c_str()}}, "");
        caso("facturacion postal siguiente al mayor", 1, {{CodPostalf, siguiente.c_str()}},
             "El codigo Postal del domicilio de facturación es incorrecto.");
        // Zero has its own message, separate from the out-of-range one.
        caso("postal cero", 1, {{CodPostals, "0"}}, "El Código Postal del domicilio del suministro no puede ser cero.");
        caso("partido grande", 1, {{Partidos, "4"}},
             "El codigo del Partido del domicilio del suministro es incorrecto.");
        caso("partido cero", 1, {{Partidos, "0"}}, "El Partido del domicilio del suministro no puede ser cero.");
        caso("provincia grande", 1, {{pcias, "25"}},
             "El codigo de Provincia del domicilio del suministro es incorrecto.");
        caso("provincia cero", 1, {{pcias, "0"}},
             "El codigo de Provincia del domicilio del suministro no puede ser cero.");
        // The supply province must be 2. The billing address accepts 3, as "facturacion en otra
        // provincia" shows.
        caso("provincia 3", 1, {{pcias, "3"}},
             "El codigo de Provincia del domicilio del suministro debe ser 2, Buenos Aires.");
        caso("mail sin arroba", 1, {{Emails, "CLIENTE.CORREO"}},
             "La Dirección de Mail del domicilio de suministro no es válida.");
        caso("facturacion sin calle", 1, {{Callef, ""}},
             "La Calle, o la Ruta y el Kilómetro del domicilio de facturación no puede ser vacio.");
        caso("facturacion numero y marca", 1, {{SinNrof, "1"}},
             "El campo Nro. de Casa  y Sin Numero del domicilio del facturación no pueden estar completos los 2.");
        caso("facturacion sin localidad", 1, {{Localidadf, ""}},
             "El Codigo de la Localidad del domicilio de facturación no puede ser cero.");
        caso("facturacion en otra provincia", 1, {{pciaf, "3"}}, "");
        caso("facturacion provincia cero", 1, {{pciaf, "0"}},
             "El codigo de Provincia del domicilio de facturación no puede ser cero.");
        caso("facturacion mail", 1, {{Emailf, "X"}}, "La Dirección de Mail del domicilio de facturación no es válida.");
        // Both numbers are too long. The consumption message wins because it is checked after the
        // amount, and the last such finding is returned.
        caso("dos recordados: gana el ultimo", 1, {{Monto, "123456789012"}, {Consumo, "12345678901"}},
             "La Cantidad Consumida no puede tener mas de 10 posiciones para los enteros.");
        // A later failure of another kind also replaces a remembered length error.
        caso("recordado y luego otra falla", 1, {{Monto, "123456789012"}, {Emailf, "X"}},
             "La Dirección de Mail del domicilio de facturación no es válida.");
    }
    // Builds the record in a fixed order: valido(), then service defaults, then the row's changes,
    // then tag-specific overrides. A change therefore always beats a default.
    void reglas() {
        QFETCH(qint64, servicio);
        QFETCH(QList<int>, posiciones);
        QFETCH(QStringList, valores);
        QFETCH(QString, mensaje);
        Registro r = valido();
        // Only service 1 keeps a connection type. The other services start at zero so that their
        // own cases reach their intended rule.
        if (servicio != 1) r[Conexion] = "0";
        // Services above 3 start with no consumption and no measure, as the tv and mobile cases
        // need.
        if (servicio > 3) {
            r[Consumo] = "0";
            r[Medida] = "0";
        }
        if (servicio == 6) r[NroCelular] = "0";
        // Undoes the zeroing above so that the gas case meets a nonzero connection.
        if (servicio == 3) r[Conexion] = "1";
        for (int i = 0; i < posiciones.size(); ++i)
            r[posiciones[i]] = valores[i].toLatin1().toStdString();
        if (QTest::currentDataTag() == QByteArray("consumo en tv")) r[Consumo] = "5";
        if (QTest::currentDataTag() == QByteArray("medida en tv")) r[Medida] = "1";
        // Lote_Correcto returns an empty QString when every rule passes, otherwise one message.
        QCOMPARE(Lote_Correcto(r, maximos(), {2025, 2, servicio}), mensaje);
    }

    // Each row gives a format name, a value and the message part Tipo_Valido must write. An empty
    // part means the value is accepted.
    void tipos_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("parte"); // empty: accepted
        // Integer is the 16-bit signed range. A decimal point or letters give the same message as
        // a value out of range.
        const QString entero = QStringLiteral(" deben ser Enteros y estar comprendidos entre '-32.768' y '32.767'");
        QTest::newRow("integer") << "Integer"
                                 << "1234"
                                 << "";
        QTest::newRow("integer grande") << "Integer"
                                        << "70000" << entero;
        QTest::newRow("integer con decimal") << "Integer"
                                             << "12.5" << entero;
        QTest::newRow("integer con letras") << "Integer"
                                            << "12AB" << entero;
        QTest::newRow("byte") << "Byte"
                              << "256"
                              << " deben ser Enteros y estar comprendidos entre '0' y '255'";
        QTest::newRow("long") << "Long"
                              << "3000000000"
                              << " deben ser Enteros y estar comprendidos entre '-2.147.483.648' y '2.147.483.647'";
        // Every limit of the whole-number types, on both sides.
        const QString byte = QStringLiteral(" deben ser Enteros y estar comprendidos entre '0' y '255'");
        const QString largo =
            QStringLiteral(" deben ser Enteros y estar comprendidos entre '-2.147.483.648' y '2.147.483.647'");
        const struct {
            const char* formato;
            const char* valor;
            QString parte;
        } limites[] = {{"Integer", "32767", {}},      {"Integer", "32768", entero},  {"Integer", "-32768", {}},
                       {"Integer", "-32769", entero}, {"Byte", "255", {}},           {"Byte", "0", {}},
                       {"Byte", "-1", byte},          {"Long", "2147483647", {}},    {"Long", "2147483648", largo},
                       {"Long", "-2147483648", {}},   {"Long", "-2147483649", largo}};
        // Names each row from its data, for example "Integer 32768", so every limit gets its own
        // tag.
        for (const auto& l : limites)
            QTest::addRow("%s %s", l.formato, l.valor) << l.formato << l.valor << l.parte;
        // Double takes at most two decimals after a comma. A point is accepted too ("12.30"), but
        // an internal blank is not.
        QTest::newRow("double tres decimales") << "Double"
                                               << "12,345"
                                               << " debe tener dos decimales";
        QTest::newRow("double un decimal") << "Double"
                                           << "12,3"
                                           << "";
        QTest::newRow("double entero") << "Double"
                                       << "12"
                                       << "";
        QTest::newRow("double con punto") << "Double"
                                          << "12.30"
                                          << "";
        QTest::newRow("double con blanco") << "Double"
                                           << "12 3"
                                           << " deben ser Numéricos, o el Número NO puede contener espacios en blanco.";
        // These messages end in CR LF while the numeric ones do not. The comparison is exact, so
        // the line end must stay.
        QTest::newRow("boolean SI") << "Boolean"
                                    << "SI"
                                    << " deben ser del Tipo 'S', 's', 'N', 'n', 'V', 'v', 'F', 'f', '0' o '1'\r\n";
        // A lone "Y" is accepted although it is not among the letters the message lists.
        QTest::newRow("boolean Y") << "Boolean"
                                   << "Y"
                                   << "";
        QTest::newRow("fecha") << "Date"
                               << "31/12/2024"
                               << "";
        // The format is right but 31 February is no real date, so it is refused.
        QTest::newRow("fecha invalida") << "Date"
                                        << "31/02/2024"
                                        << " deben ser una Fecha Válida con Formatos 'dd/mm/aaaa' o 'dd-mm-aaaa'\r\n";
        QTest::newRow("cuit") << "Cuit"
                              << "20-12345678-6"
                              << "";
        QTest::newRow("cuit erroneo") << "Cuit"
                                      << "20123456780"
                                      << " deben ser CUIT ('99-99999999-9' ó '99 99999999 9')";
    }
    void tipos() {
        QFETCH(QString, formato);
        QFETCH(QString, valor);
        QFETCH(QString, parte);
        QString p;
        const std::string v = valor.toStdString();
        // formatoDe maps the format name to the type code. Tipo_Valido returns the verdict and
        // writes the message part into p.
        const bool ok = LectorImportacion::Tipo_Valido(v, LectorImportacion::formatoDe(formato), p);
        // The return value and the message must agree: false exactly when a part was written.
        QCOMPARE(ok, parte.isEmpty());
        QCOMPARE(p, parte);
    }

    // The integer digits of an amount or a quantity at the ten-digit limit and past it, and of what is no
    // finite number (refused as too long, never counted in a loop that cannot end).
    void digitosEnteros_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("digitos");
        // Zero still counts as one digit.
        QTest::newRow("cero") << 0.0 << 1;
        QTest::newRow("el mayor que cabe") << 9999999999.99 << 10;
        QTest::newRow("el primero que no") << 10000000000.0 << 11;
        // The sign is ignored. A negative number counts the same digits as its absolute value.
        QTest::newRow("negativo") << -9999999999.99 << 10;
        QTest::newRow("1e300") << 1e300 << 301;
        QTest::newRow("-1e300") << -1e300 << 301;
        // Infinity and NaN report INT_MAX, so any length limit refuses them.
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << std::numeric_limits<int>::max();
    }
    void digitosEnteros() {
        QFETCH(double, valor);
        QFETCH(int, digitos);
        QCOMPARE(TextoImportacion::digitosEnteros(valor), digitos);
    }

    // The numbers the reading worked out, at and past each limit and beyond any: what is not a finite number
    // or does not fit is refused with its field's message, never counted or cast; NaN means "not worked
    // out", so the rule reads the text (a sound one here) instead.
    void noFinitos_data() {
        // One worked-out number per case, placed at a field position over a valid record.
        QTest::addColumn<int>("pos");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensaje");
        const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
        const QString montoLargo = QStringLiteral("El Monto no puede tener mas de 10 posiciones para los enteros.");
        const QString montoCero = QStringLiteral("El Monto no puede ser cero, ni menor a cero.");
        const QString consumoLargo =
            QStringLiteral("La Cantidad Consumida no puede tener mas de 10 posiciones para los enteros.");
        const QString consumoNegativo = QStringLiteral("La Cantidad Consumida debe ser cero ó mayor a cero.");
        struct Fila {
            const char* nombre;
            int pos;
            double valor;
            QString mensaje;
        };
        // A negative infinity or a huge negative amount gets the not-above-zero message, not the
        // length one. A positive huge amount gets the length message.
        const Fila filas[] = {
            {"monto inf", Monto, inf, montoLargo},
            {"monto -inf", Monto, -inf, montoCero},
            {"monto nan", Monto, nan, {}},
            {"monto 1e300", Monto, 1e300, montoLargo},
            {"monto -1e300", Monto, -1e300, montoCero},
            {"monto el mayor que cabe", Monto, 9999999999.99, {}},
            {"monto el primero que no", Monto, 10000000000.0, montoLargo},
            {"consumo inf", Consumo, inf, consumoLargo},
            {"consumo -inf", Consumo, -inf, consumoNegativo},
            {"consumo nan", Consumo, nan, {}},
            {"consumo 1e300", Consumo, 1e300, consumoLargo},
            {"consumo -1e300", Consumo, -1e300, consumoNegativo},
            {"consumo el mayor que cabe", Consumo, 9999999999.99, {}},
            {"consumo el primero que no", Consumo, 10000000000.0, consumoLargo},
            {"tipo de clave inf", tipoClave, inf, QStringLiteral("El Tipo de Clave Fiscal es incorrecto.")},
            {"tipo de clave 1e300", tipoClave, 1e300, QStringLiteral("El Tipo de Clave Fiscal es incorrecto.")},
            {"tipo de clave nan", tipoClave, nan, {}},
            {"tipo de clave el mayor", tipoClave, maximos().tipoClave, {}},
            {"tipo de clave el siguiente", tipoClave, maximos().tipoClave + 1,
             QStringLiteral("El Tipo de Clave Fiscal es incorrecto.")},
            {"facturacion inf", Facturacion, inf, QStringLiteral("El tipo de Facturación es incorrecto.")},
            {"facturacion 1e300", Facturacion, 1e300, QStringLiteral("El tipo de Facturación es incorrecto.")},
            {"conexion inf", Conexion, inf, QStringLiteral("El tipo de Conexión es incorrecto.")},
            {"conexion 1e300", Conexion, 1e300, QStringLiteral("El tipo de Conexión es incorrecto.")},
            {"metros -inf", Metros, -inf, QStringLiteral("Los Metros construidos no puede se menor a cero.")},
            {"metros -1e300", Metros, -1e300, QStringLiteral("Los Metros construidos no puede se menor a cero.")},
        };
        // The message column is empty where NaN or an in-range value leaves the record valid.
        for (const Fila& f : filas)
            QTest::newRow(f.nombre) << f.pos << f.valor << f.mensaje;
    }
    void noFinitos() {
        QFETCH(int, pos);
        QFETCH(double, valor);
        QFETCH(QString, mensaje);
        // Numbers holds one double per record position, indexed like Registro.
        Numeros n;
        // NaN marks every position as not worked out, so each rule falls back to the text of
        // valido(). Only the one position set next is tested.
        n.fill(std::numeric_limits<double>::quiet_NaN());
        n[static_cast<size_t>(pos)] = valor;
        // The fourth argument supplies the precomputed numbers, and the rules use them in place of
        // the text.
        QCOMPARE(Lote_Correcto(valido(), maximos(), kEnergia, &n), mensaje);
    }

    // Number and text helpers. valorNumerico drops blanks and takes only a point as the decimal
    // separator, so "12,5" gives 12. numeroSistema reads a point as the thousands separator and a
    // comma as the decimal.
    void numeros() {
        using namespace TextoImportacion;
        QCOMPARE(valorNumerico("12.5"), 12.5);
        QCOMPARE(valorNumerico("12,5"), 12.0);
        QCOMPARE(valorNumerico(" 1 2 "), 12.0);
        QCOMPARE(valorNumerico(""), 0.0);
        // Blanks around a number are allowed. A blank inside, or a second comma, makes it
        // non-numeric.
        QVERIFY(esNumerico(" 1.234,50 "));
        QCOMPARE(numeroSistema("1.234,50"), 1234.5);
        QVERIFY(!esNumerico("12 3"));
        QVERIFY(!esNumerico("1,2,3"));
        // ComaDecimal turns a lone decimal point into a comma, but leaves text that already has a
        // comma unchanged.
        QCOMPARE(ComaDecimal(std::string_view("0.50")), std::string("0,50"));
        QCOMPARE(ComaDecimal(std::string_view("1.234,5")), std::string("1.234,5"));
        // Leading blanks, accented letters, the dollar sign and an apostrophe are valid text. A
        // pipe or a percent sign is not.
        QVERIFY(textoValido("  \xd1"
                            "ANDU $ 100 \xe1"));
        QVERIFY(textoValido("o'higgins"));
        QVERIFY(!textoValido("AB|"));
        QVERIFY(!textoValido("  AB%"));
        // The expected strings show single bytes decoded to Unicode, with byte 0x80 becoming the
        // euro sign rather than a Latin-1 control character. aUtf8 writes the same mapping as
        // UTF-8 into u.
        QCOMPARE(aTexto("\xd1"
                        "and\xfa \x80"),
                 QStringLiteral("Ñandú €"));
        std::string u;
        aUtf8("\xd1"
              "\x80",
              u);
        QCOMPARE(QString::fromUtf8(u.c_str()), QStringLiteral("Ñ€"));
    }

    // Each grid row is concept, length, Desde and Hasta. The verdict gives a message, a 1-based
    // row and the column to point at.
    void disenio_data() {
        using F = DisenioImportacion::FilaGrilla;
        QTest::addColumn<QVector<F>>("filas");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("columna");
        const int desde = DisenioImportacion::ColDesde, hasta = DisenioImportacion::ColHasta;
        // A row whose length is empty is a header. Given a position, it is refused; left blank, it
        // is skipped.
        QTest::newRow("correcto") << QVector<F>{{"A", "10", "1", "10"}, {"B", "10", "11", "20"}} << "" << 0 << 0;
        QTest::newRow("encabezado con posicion")
            << QVector<F>{{"DATOS", "", "5", ""}, {"A", "10", "1", "10"}}
            << "[Error: 0] Este Concepto no es posición de datos: DATOS" << 1 << desde;
        QTest::newRow("encabezado vacio se saltea")
            << QVector<F>{{"A", "10", "1", "10"}, {"DATOS", "", "", ""}, {"B", "10", "11", "20"}} << "" << 0 << 0;
        QTest::newRow("sin desde") << QVector<F>{{"A", "10", "", "10"}, {"B", "10", "11", "20"}}
                                   << "[Error: 1] Debe Delimitar el campo del Concepto: A" << 1 << desde;
        QTest::newRow("sin hasta") << QVector<F>{{"A", "10", "1", ""}, {"B", "10", "11", "20"}}
                                   << "[Error: 2] Debe Delimitar el campo del Concepto: A" << 1 << hasta;
        QTest::newRow("al reves") << QVector<F>{{"A", "10", "10", "1"}, {"B", "10", "11", "20"}}
                                  << "[Error: 3] Debe Delimitar correctamente el campo del Concepto: A" << 1 << desde;
        // From 10 to 18 spans 9 positions against a declared length of 10, so error 4 points at
        // Hasta.
        QTest::newRow("longitud distinta") << QVector<F>{{"A", "10", "10", "18"}, {"B", "10", "21", "30"}}
                                           << "[Error: 4] No Coincide la Longitud del Concepto: A" << 1 << hasta;
        // B begins at 10 while A ends at 10. The overlap is reported on B's row, which is row 3
        // when a header sits between them.
        QTest::newRow("superpuestos") << QVector<F>{{"A", "10", "1", "10"}, {"B", "11", "10", "20"}}
                                      << "[Error: 5] Los campos de los Conceptos 'A' y 'B' se Superponen." << 2
                                      << desde;
        QTest::newRow("superpuestos tras encabezado")
            << QVector<F>{{"A", "10", "1", "10"}, {"T", "", "", ""}, {"B", "11", "10", "20"}}
            << "[Error: 5] Los campos de los Conceptos 'A' y 'B' se Superponen." << 3 << desde;
    }
    // Checks the verdict and, on success, that the record length equals the last Hasta.
    void disenio() {
        QFETCH(QVector<DisenioImportacion::FilaGrilla>, filas);
        QFETCH(QString, mensaje);
        QFETCH(int, fila);
        QFETCH(int, columna);
        const DisenioImportacion::VeredictoDisenio v = DisenioImportacion::VerificoDisenio(filas);
        QCOMPARE(v.mensaje, mensaje);
        QCOMPARE(v.ok, mensaje.isEmpty());
        if (!v.ok) {
            QCOMPARE(v.fila, fila);
            QCOMPARE(v.columna, columna);
        } else {
            // With "20" as the last Hasta, longitudRegistro must be 20.
            QCOMPARE(v.longitudRegistro, filas.last().hasta.toInt());
        }
        // A last Hasta that is no number is an unexpected error, not a verdict on a cell.
        QVector<DisenioImportacion::FilaGrilla> mal = filas;
        // Every grid, valid or not, is checked again with its last Hasta made non-numeric.
        mal.last().hasta = QStringLiteral("X");
        QVERIFY(DisenioImportacion::VerificoDisenio(mal).errorInesperado);
    }

    // The record length is a 16-bit number: a last Hasta beyond it is an overflow, not a verdict on a cell.
    void disenioLargoDesborda() {
        // 100000 is past 32767, the largest record length that still passes.
        const auto v = DisenioImportacion::VerificoDisenio({{"A", "10", "1", "10"}, {"B", "99990", "11", "100000"}});
        QVERIFY(v.errorInesperado);
        QCOMPARE(v.mensaje, QStringLiteral("Desbordamiento"));
        const auto justo = DisenioImportacion::VerificoDisenio({{"A", "10", "1", "10"}, {"B", "32757", "11", "32767"}});
        QVERIFY(justo.ok);
        QCOMPARE(justo.longitudRegistro, 32767);
        // A position far past any integer in another row overflows too, instead of wrapping around.
        const auto lejos =
            DisenioImportacion::VerificoDisenio({{"A", "10", "5555555555555", "10"}, {"B", "10", "11", "20"}});
        QVERIFY(lejos.errorInesperado);
        QCOMPARE(lejos.mensaje, QStringLiteral("Desbordamiento"));
        // Both ends fit in 32 bits, so no overflow is reported. The row is refused with error 3
        // instead.
        const auto extremos =
            DisenioImportacion::VerificoDisenio({{"A", "1", "-2147483647", "2147483647"}, {"B", "10", "11", "20"}});
        QCOMPARE(extremos.mensaje, QStringLiteral("[Error: 3] Debe Delimitar correctamente el campo del Concepto: A"));
    }
};

// Runs the test without a GUI application. Because the class is declared in this .cpp with
// Q_OBJECT, the moc output is included at the end.
QTEST_GUILESS_MAIN(TstReglasImportacion)
#include "tst_reglas_importacion.moc"
