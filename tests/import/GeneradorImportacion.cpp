/*
 * Generates synthetic import lines for tests. A Generador, driven by a seeded xorshift, invents
 * clients and their supplies and yields each line's value per design concept, optionally with one
 * injected fault; armo then lays those values out either separated by a delimiter or in the
 * design's fixed columns. valores must run before armo for each line, because armo reads the line
 * counter that valores advances to pick its padding style. escriboArchivo streams n such lines,
 * each ended by CRLF, into a file.
 */
#include "GeneradorImportacion.h"

#include "import/DisenioImportacion.h"
#include "import/ReglasImportacion.h"

#include <QFile>

namespace GeneradorImportacion {

using namespace ReglasImportacion;

namespace {
const char* const kNombres[] = {"JUAN CARLOS", "MARIA JOSE", "ANA",   "LUIS ALBERTO", "SOFIA", "MARTIN",    "LUCIA",
                                "JOSE LUIS",   "VALENTINA",  "DIEGO", "CAROLINA",     "JORGE", "FLORENCIA", "RAUL",
                                "MONICA",      "NICOLAS",    "ROCIO", "GUSTAVO",      "PAULA", "ESTEBAN"};
// Surnames with Ñ and an apostrophe reach the output as single Latin-1 bytes through aLatin1.
const char* const kApellidos[] = {"GOMEZ",   "RODRIGUEZ", "FERNANDEZ", "LOPEZ",   "MARTINEZ", "GONZALEZ", "PEREZ",
                                  "SANCHEZ", "ROMERO",    "DIAZ",      "ALVAREZ", "TORRES",   "RUIZ",     "NUÑEZ",
                                  "ACUÑA",   "O'HIGGINS", "BENITEZ",   "MEDINA",  "HERRERA",  "CASTRO"};
const char* const kEmpresas[] = {"PANADERIA LA ESPIGA S.R.L.", "METALURGICA DEL PLATA S.A.", "CLUB ATLETICO UNION",
                                 "FARMACIA CENTRAL S.C.S.",    "TALLERES SAN JOSE S.A.",     "ALMACEN DON PEDRO"};
const char* const kCalles[] = {"AV. SAN MARTIN", "BELGRANO", "RIVADAVIA", "CALLE 7", "DIAGONAL 74", "MITRE",
                               "SARMIENTO",      "AV. 44",   "MORENO",    "ALSINA",  "COLON",       "LAVALLE"};
struct Lugar {
    const char* localidad;
    const char* cpostal;
};
const Lugar kLugares[] = {{"LA PLATA", "1900"}, {"MAR DEL PLATA", "7600"}, {"BAHIA BLANCA", "8000"},
                          {"TANDIL", "7000"},   {"QUILMES", "1878"},       {"SAN NICOLAS", "2900"}};

// Turns the UTF-8 literals of this source into Latin-1 bytes, so each Ñ becomes one byte in the
// generated line.
std::string aLatin1(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1().toStdString();
}
} // namespace

// Builds an 11-digit key: two-digit prefix, eight body digits (cuerpo modulo 10^8), then a mod-11
// check digit. Example: prefix 20, body 10000007 gives weighted sum 27, 27 % 11 = 5, dv = 6, so
// "20100000076".
std::string cuit(int prefijo, qint64 cuerpo) {
    static const int pesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    for (;; ++cuerpo) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d%08lld", prefijo, static_cast<long long>(cuerpo % 100000000));
        int s = 0;
        for (int i = 0; i < 10; ++i)
            s += pesos[i] * (t[i] - '0');
        const int dv = (11 - s % 11) % 11;
        // A check digit of 10 cannot be written as one digit, so the body is bumped by one and
        // tried again.
        if (dv == 10) continue;
        return std::string(t) + static_cast<char>('0' + dv);
    }
}

// A zero seed is replaced by 1 because an all-zero xorshift state stays zero forever.
Generador::Generador(const QVector<DisenioImportacion::Concepto>& disenio, const Opciones& o)
    : m_disenio(disenio), m_o(o), m_azar(o.semilla ? o.semilla : 1) {}

// Xorshift32 with shifts 13, 17, 5; deterministic for a given seed, so equal options give equal
// files.
quint32 Generador::azar() {
    m_azar ^= m_azar << 13;
    m_azar ^= m_azar >> 17;
    m_azar ^= m_azar << 5;
    return m_azar;
}

// Digit count is uniform in 1..enteros, and decimals are 0, 1 or 2 digits.
std::string Generador::cifra(int enteros, bool positiva) {
    // As many amounts of ten integer digits as of one: large amounts are where a rule on decimals breaks.
    const int n = 1 + static_cast<int>(azar() % static_cast<quint32>(enteros));
    std::string t;
    for (int i = 0; i < n; ++i) {
        // Multi-digit amounts never start with 0; a positive one-digit amount is 1..9, while a
        // non-positive one may be "0".
        const bool primera = i == 0 && (n > 1 || positiva);
        t += static_cast<char>(primera ? '1' + azar() % 9 : '0' + azar() % 10);
    }
    const int decimales = static_cast<int>(azar() % 3);
    if (decimales == 0) return t;
    // A "," delimiter leaves the point as the only decimal mark; otherwise both are written.
    t += m_o.delimitado && m_o.delimitador == ',' ? '.' : (azar() % 4 == 0 ? '.' : ',');
    for (int i = 0; i < decimales; ++i)
        t += static_cast<char>('0' + azar() % 10);
    return t;
}

std::vector<std::string> Generador::valores(Falla f) {
    // When the previous client's supplies run out, a new client is started and its key, document,
    // name and category are kept for all of its lines.
    if (m_suministrosRestantes == 0) {
        ++m_clientes;
        m_suministro = 0;
        // With cadaVariosSuministros 5, client 5 gets 2 + 1 % 2 = 3 supplies, client 10 gets 2 + 2
        // % 2 = 2, and every other client gets one.
        m_suministrosRestantes = (m_o.cadaVariosSuministros > 0 && m_clientes % m_o.cadaVariosSuministros == 0)
                                     ? 2 + static_cast<int>(m_clientes / m_o.cadaVariosSuministros % 2)
                                     : 1;
        const bool empresa = m_clientes % 7 == 0;
        // Every seventh client is a company with prefix 30 and no document; the rest alternate
        // prefixes 20 and 27.
        const qint64 cuerpo = 10000000 + m_clientes * 7;
        if (empresa) {
            m_cuit = cuit(30, cuerpo);
            m_tipoDoc.clear();
            m_doc.clear();
            m_nombre = aLatin1(kEmpresas[m_clientes % 6]);
        } else {
            m_cuit = cuit(m_clientes % 2 ? 20 : 27, cuerpo);
            m_tipoDoc = "1";
            // The document is the eight body digits of the key, so key and document always agree.
            m_doc = m_cuit.substr(2, 8);
            m_nombre = aLatin1(kApellidos[azar() % 20]) + " " + aLatin1(kNombres[azar() % 20]);
        }
        m_categ = empresa ? "01" : "05";
    }
    --m_suministrosRestantes;
    ++m_suministro;
    ++m_lineas;

    std::vector<std::string> v(kConceptos);
    // Year and period are concatenated with no padding.
    v[periodo] = std::to_string(m_o.anio) + std::to_string(m_o.periodo);
    v[tipoClave] = "1";
    v[NroClave] = m_cuit;
    v[TipoDoc] = m_tipoDoc;
    v[NroDoc] = m_doc;
    v[ApellidoyNombre] = m_nombre;
    v[CategIva] = m_categ;
    v[TipoPrestacion] = m_categ == "01" ? "02" : "01";
    v[Monto] = cifra(10, true);
    v[Facturacion] = "2";
    const bool movil = m_o.tipoServ == 6;
    const bool medido = m_o.tipoServ >= 1 && m_o.tipoServ <= 3;
    if (medido) {
        v[Consumo] = cifra(10, false);
        v[Medida] = "1";
    }
    if (m_o.tipoServ == 1) v[Conexion] = std::to_string(1 + azar() % 2);
    // Every third non-mobile line gets a parcel number of ten characters: "055", six digits from
    // 100000 to 999998, and "7".
    if (!movil && m_lineas % 3 == 0) v[PartidoPartida] = "055" + std::to_string(100000 + azar() % 899999) + "7";
    // Whole square metres over the six places of the design.
    if (!movil) v[Metros] = std::to_string(m_lineas % 4 == 0 ? azar() % 1000000 : 40 + azar() % 400);
    if (movil) v[NroCelular] = "11" + std::to_string(40000000 + m_lineas);
    // Indexing by client plus supply makes the supplies of one client fall in different places.
    const Lugar& l = kLugares[(m_clientes + m_suministro) % 6];
    // Fills one address block; base 0 is the supply address and kFacturacion the billing one.
    auto domicilio = [&](int base, bool suministro) {
        v[Calles + base] = kCalles[(m_clientes * 3 + m_suministro) % 12];
        v[Nros + base] = std::to_string(1 + (m_clientes * 13 + m_suministro * 101) % 9000);
        v[SinNros + base] = "0";
        if (m_lineas % 5 == 0) v[Pisos + base] = std::to_string(1 + m_lineas % 9);
        if (m_lineas % 5 == 0) v[Dptos + base] = std::string(1, static_cast<char>('A' + m_lineas % 6));
        v[Localidads + base] = l.localidad;
        v[Partidos + base] = "2";
        v[pcias + base] = "2";
        v[CodPostals + base] = l.cpostal;
        if (m_lineas % 2 == 0) {
            v[PrefTels + base] = "221";
            v[NroTels + base] = std::to_string(4000000 + m_lineas % 999999);
        }
        // E-mail goes only into the billing address, on every fourth line.
        if (m_lineas % 4 == 0 && !suministro)
            v[Emails + base] = "CLIENTE" + std::to_string(m_clientes) + "@CORREO.COM.AR";
    };
    // Mobile-service lines carry only a billing address.
    if (!movil) domicilio(0, true);
    domicilio(kFacturacion, false);

    // Each fault changes a single field of an otherwise valid line.
    switch (f) {
    case Falla::Ninguna:
        break;
    case Falla::PeriodoAjeno:
        v[periodo] = std::to_string(m_o.anio - 1) + std::to_string(m_o.periodo);
        break;
    case Falla::CuitErroneo:
        // Raising the last digit by one modulo 10 always breaks the check digit.
        v[NroClave].back() = static_cast<char>('0' + (v[NroClave].back() - '0' + 1) % 10);
        break;
    case Falla::MontoCero:
        v[Monto] = "0";
        break;
    case Falla::TipoInvalido:
        v[CategIva] = "XY";
        break;
    case Falla::FueraDeLista:
        v[SinNrof] = "2";
        break;
    case Falla::NombreVacio:
        v[ApellidoyNombre].clear();
        break;
    case Falla::CaracterInvalido:
        v[ApellidoyNombre] = "GOMEZ 100%";
        break;
    case Falla::ProvinciaAjena:
        v[pcias] = "3";
        break;
    }
    return v;
}

// Positions run over the design, not over v; missing values are written as empty.
std::string Generador::armo(const std::vector<std::string>& v) const {
    std::string l;
    if (m_o.delimitado) {
        // Each field, the last one too, is followed by the delimiter.
        for (int p = 0; p < static_cast<int>(m_disenio.size()); ++p) {
            if (p < static_cast<int>(v.size())) l += v[p];
            l += m_o.delimitador;
        }
        return l;
    }
    for (int p = 0; p < static_cast<int>(m_disenio.size()); ++p) {
        const DisenioImportacion::Concepto& c = m_disenio[p];
        if (c.longitud <= 0) continue;
        std::string x = p < static_cast<int>(v.size()) ? v[p] : std::string();
        if (static_cast<int>(x.size()) > c.longitud) x.resize(static_cast<size_t>(c.longitud));
        const bool numero = c.formato != QLatin1String("String") && c.formato != QLatin1String("Cuit");
        // Amounts, quantities and metres come zero-filled, or with blanks on either side.
        const bool cifra = p == Monto || p == Consumo || p == Metros;
        const size_t resto = static_cast<size_t>(c.longitud) - x.size();
        // desde is 1-based; any gap before a field's start is filled with blanks, and an earlier
        // overlong line is left as it is.
        if (l.size() < static_cast<size_t>(c.desde - 1)) l.resize(static_cast<size_t>(c.desde - 1), ' ');
        // Example with longitud 8 and "1234,5": line % 3 == 1 gives "  1234,5", == 2 gives "1234,5
        // ", otherwise a numeric field gives "001234,5". Empty values are all blanks whatever the
        // type.
        if (x.empty())
            l.append(static_cast<size_t>(c.longitud), ' ');
        else if (cifra && m_lineas % 3 == 1)
            l.append(resto, ' ').append(x);
        else if (cifra && m_lineas % 3 == 2)
            l.append(x).append(resto, ' ');
        else if (numero)
            l.append(resto, '0').append(x);
        else
            l.append(x).append(resto, ' ');
    }
    return l;
}

std::string Generador::linea(Falla f) {
    return armo(valores(f));
}

// Returns false if the file cannot be opened or a write reports an error; the file is truncated
// first.
bool escriboArchivo(const QString& path, const QVector<DisenioImportacion::Concepto>& disenio, const Opciones& o,
                    qint64 n) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    Generador g(disenio, o);
    std::string bloque;
    for (qint64 i = 0; i < n; ++i) {
        bloque += g.linea();
        bloque += "\r\n";
        // Lines are buffered and written once the block passes 1 MiB, keeping memory bounded for
        // large n.
        if (bloque.size() > (1 << 20)) {
            if (f.write(bloque.data(), static_cast<qint64>(bloque.size())) < 0) return false;
            bloque.clear();
        }
    }
    return f.write(bloque.data(), static_cast<qint64>(bloque.size())) >= 0;
}

} // namespace GeneradorImportacion
