#include "import/LectorImportacion.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/Decimales.h"
#include "data/SqliteDirecto.h"
#include "data/Validacion.h"
#include "import/HuellasEnTramos.h"
#include "import/TextoImportacion.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace TextoImportacion;
using Formato = LectorImportacion::Formato;

struct LectorImportacion::Campo {
    int pos = 0;
    QString nombre;
    Formato formato = Formato::Ninguno;
    int desde0 = 0;
    int longitud = 0;
    bool comaDecimal = false;
    bool requerido = false;
    bool esRango = false;
    bool hayMi = false, hayMa = false;
    std::string mi, miMa;
    double vMi = 0, vMa = 0;
    bool leyCuit = false, leyMail = false;
    bool ultimo = false;
    int campo = 0; // field number in a delimited line
    QString formatoTexto;
};

namespace {

enum class Tipo { Real, Entero, Texto };
struct ColumnaStaging {
    const char* nombre;
    Tipo tipo;
    int largo = 0; // texts: largest length; integers: 16 (Integer) or 32 (Long) bits
    bool vacioPermitido = false;
    bool vacioPorDefecto = false; // default '' (otherwise NULL)
};

// The columns of ImportacionT as the own database creates them: what each can take decides whether a
// staged value is kept or the column left at its default.
const std::vector<ColumnaStaging>& columnasStaging() {
    static const std::vector<ColumnaStaging> c = [] {
        std::vector<ColumnaStaging> v = {{"periodo", Tipo::Real},        {"tipoClave", Tipo::Entero, 16},
                                         {"NroClave", Tipo::Real},       {"TipoDoc", Tipo::Entero, 16},
                                         {"NroDoc", Tipo::Real},         {"ApellidoyNombre", Tipo::Texto, 50},
                                         {"CategIva", Tipo::Entero, 16}, {"TipoPrestacion", Tipo::Entero, 16},
                                         {"Monto", Tipo::Real},          {"Facturacion", Tipo::Entero, 16},
                                         {"Consumo", Tipo::Real},        {"Medida", Tipo::Entero, 16},
                                         {"Conexion", Tipo::Entero, 16}, {"PartidoPartida", Tipo::Texto, 10},
                                         {"Metros", Tipo::Real},         {"NroCelular", Tipo::Texto, 13, true}};
        for (const char* suf : {"s", "f"}) {
            const bool s = suf[0] == 's';
            auto n = [s](const char* a, const char* b) { return s ? a : b; };
            std::vector<ColumnaStaging> d = {{n("Calles", "Callef"), Tipo::Texto, 40, true},
                                             {n("Nros", "Nrof"), Tipo::Entero, 32},
                                             {n("SinNros", "SinNrof"), Tipo::Entero, 16},
                                             {n("Rutas", "Rutaf"), Tipo::Real},
                                             {n("Kms", "Kmf"), Tipo::Texto, 6, true, true},
                                             {n("Torres", "Torref"), Tipo::Texto, 3, true, true},
                                             {n("Pisos", "Pisof"), Tipo::Texto, 3, true, true},
                                             {n("Dptos", "Dptof"), Tipo::Texto, 4, true, true},
                                             {n("Manzanas", "Manzanaf"), Tipo::Texto, 3, true, true},
                                             {n("Localidads", "Localidadf"), Tipo::Texto, 40, true, true},
                                             {n("Partidos", "Partidof"), Tipo::Entero, 32},
                                             {n("pcias", "pciaf"), Tipo::Entero, 16},
                                             {n("CodPostals", "CodPostalf"), Tipo::Entero, 32},
                                             {n("PrefTels", "PrefTelf"), Tipo::Texto, 5, true, true},
                                             {n("NroTels", "NroTelf"), Tipo::Real},
                                             {n("PrefFaxs", "PrefFaxf"), Tipo::Texto, 5, true, true},
                                             {n("NroFaxs", "NroFaxf"), Tipo::Real},
                                             {n("Emails", "Emailf"), Tipo::Texto, 40, true, true},
                                             {n("Observacioness", "Observacionesf"), Tipo::Texto, 25, true, true}};
            v.insert(v.end(), d.begin(), d.end());
        }
        v.push_back({"NroLineas", Tipo::Real});
        return v;
    }();
    return c;
}

bool esDigito(char c) {
    return c >= '0' && c <= '9';
}

// A value whose number the staging works out itself.
constexpr double kSinNumero = std::numeric_limits<double>::quiet_NaN();

// One value of a line, looked at once: as read, without blanks at its ends, and that trimmed text in the
// program's number format (when it holds no ",", its first "." becomes the decimal mark); whether each
// of the two is a number in that format, and the value of the second.
struct Valor {
    std::string_view crudo, r, coma;
    bool numR = false, numC = false;
    double xC = 0;
};
Valor analizo(std::string_view crudo, bool texto, std::string& aux) {
    Valor a{crudo, recorto(crudo), {}};
    a.coma = a.r;
    if (texto) {
        // A text is never read as a number.
        a.numR = esNumericoRecortado(a.r);
        return a;
    }
    if (a.r.find(',') == std::string_view::npos) {
        const size_t p = a.r.find('.');
        if (p != std::string_view::npos) {
            aux.assign(a.r);
            aux[p] = ',';
            a.coma = aux;
        }
    }
    a.numC = esNumericoRecortado(a.coma);
    if (a.numC) a.xC = numeroSistemaRecortado(a.coma);
    a.numR = a.coma.data() == a.r.data() ? a.numC : esNumericoRecortado(a.r);
    return a;
}

// Whether a value is zero as the reading sees it: a number in the program's format (after a lone "."
// became the decimal mark) that is 0, or a text whose leading number is 0. "0,50" is not zero.
bool esCero(const Valor& a) {
    return a.numC ? a.xC == 0 : valorNumerico(a.r) == 0;
}

bool fechaValida(std::string_view v) {
    const QString t = aTexto(recorto(v));
    for (const char* f : {"d/M/yyyy", "d-M-yyyy", "d/M/yy", "d-M-yy"})
        if (QDate::fromString(t, QLatin1String(f)).isValid()) return true;
    return false;
}

// Why a file could not be read, in the user's words first and then the system's own.
QString motivoArchivo(const QFile& f) {
    QString motivo;
    switch (f.error()) {
    case QFileDevice::PermissionsError:
        motivo = QStringLiteral("no tiene permiso para leerlo");
        break;
    case QFileDevice::ReadError:
        motivo = QStringLiteral("falló la lectura del disco o del dispositivo");
        break;
    case QFileDevice::ResourceError:
        motivo = QStringLiteral("el sistema no tiene recursos libres para leerlo");
        break;
    default:
        motivo = QStringLiteral("no se pudo abrir");
        break;
    }
    const QString sistema = f.errorString();
    return sistema.isEmpty() ? motivo : motivo + QStringLiteral(" (") + sistema + QLatin1Char(')');
}

// A value echoed into the log is cut: a line may be far longer than anything worth reading there.
constexpr int kEco = 200;

// Whether a value, as the reading keeps it, can be staged unchanged in column k; `capacidad` gets the
// most characters (or digits) the column holds. Integers beyond their column's range, texts beyond its
// length and numbers with more digits than a real keeps exactly would be stored altered.
bool cabeEnColumna(int k, std::string_view v, double numero, int& capacidad) {
    const std::vector<ColumnaStaging>& cols = columnasStaging();
    if (k < 0 || k >= static_cast<int>(cols.size()) - 1) return true;
    const ColumnaStaging& c = cols[static_cast<size_t>(k)];
    v = recorto(v);
    switch (c.tipo) {
    case Tipo::Texto:
        capacidad = c.largo;
        return static_cast<int>(v.size()) <= c.largo;
    case Tipo::Entero: {
        capacidad = c.largo == 16 ? 4 : 9;
        double x = numero;
        if (std::isnan(x)) {
            if (!esNumericoRecortado(v)) return true;
            x = numeroSistemaRecortado(v);
        }
        x = std::nearbyint(x);
        const double limite = c.largo == 16 ? 32767.0 : 2147483647.0;
        return x <= limite && x >= -limite - 1;
    }
    case Tipo::Real: {
        capacidad = 15;
        // Significant digits: leading zeros do not count, nor trailing zeros after the decimal mark.
        int digitos = 0, ceros = 0;
        bool empezo = false, decimales = false;
        for (char ch : v) {
            if (ch == ',') decimales = true;
            if (!esDigito(ch)) continue;
            if (ch == '0' && !empezo) continue;
            empezo = true;
            if (ch == '0' && decimales) {
                ++ceros;
                continue;
            }
            digitos += ceros + 1;
            ceros = 0;
        }
        if (!decimales) digitos += ceros;
        return digitos <= 15;
    }
    }
    return true;
}

} // namespace

// The staging insert: one statement prepared once, bound column by column from the record's bytes.
class LectorImportacion::Staging {
public:
    explicit Staging(const DbSession& s) : m_cols(columnasStaging()) {
        const QStringList reales = s.tableColumns(QStringLiteral("ImportacionT"));
        QStringList esperadas;
        for (const ColumnaStaging& c : m_cols)
            esperadas.append(QString::fromLatin1(c.nombre));
        if (reales.size() != esperadas.size())
            throw DbError(DbErrorNumber::Generic,
                          QStringLiteral("La tabla ImportacionT no tiene las columnas esperadas."));
        for (int i = 0; i < reales.size(); ++i)
            if (reales[i].compare(esperadas[i], Qt::CaseInsensitive) != 0)
                throw DbError(DbErrorNumber::Generic,
                              QStringLiteral("La tabla ImportacionT no tiene las columnas esperadas."));
        QString sql = QStringLiteral("INSERT INTO ImportacionT VALUES (");
        for (int i = 0; i < reales.size(); ++i)
            sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        sql += QLatin1Char(')');
        m_insert = std::make_unique<SqliteDirecto::Sentencia>(s, sql);
        m_textos.resize(m_cols.size());
        m_enteros.assign(m_cols.size(), 0);
        m_agrupa.assign(m_cols.size(), false);
        for (int k : ReglasImportacion::kColumnasDuplicado)
            m_agrupa[k] = true;
    }

    // Whether two lines may be equal in the columns that make duplicates (equal fingerprints).
    bool posiblesDuplicados(const std::function<void()>& cedo) { return m_huellas.hayRepetidas(cedo); }

    // The integer staged in column k for the last line.
    qint64 enteroDe(int k) const { return m_enteros[k]; }

    // `numeros` holds the number of each value where the reading already knows it (else kSinNumero).
    void inserto(const ReglasImportacion::Registro& valores, const ReglasImportacion::Numeros& numeros, int conceptos,
                 qint64 linea) {
        const int n = static_cast<int>(m_cols.size());
        m_huella = 1469598103934665603ULL;
        for (int k = 0; k < n - 1; ++k) {
            if (k < conceptos)
                ato(k, valores[k], numeros[k]);
            else
                ato(k, std::string_view(), kSinNumero);
        }
        m_huellas.agrego(m_huella);
        m_insert->real(n, static_cast<double>(linea));
        m_insert->paso();
        m_insert->reinicio();
    }

private:
    // Mixes a value (its kind and bytes) into the line's fingerprint, eight bytes at a time.
    void mezclo(const void* p, size_t n, unsigned char marca) {
        const auto* b = static_cast<const unsigned char*>(p);
        auto mezcla = [this](quint64 w) {
            m_huella = (m_huella ^ w) * 0x9E3779B97F4A7C15ULL;
            m_huella ^= m_huella >> 29;
        };
        mezcla(marca | (static_cast<quint64>(n) << 8));
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            quint64 w;
            std::memcpy(&w, b + i, 8);
            mezcla(w);
        }
        if (i < n) {
            quint64 w = 0;
            std::memcpy(&w, b + i, n - i);
            mezcla(w);
        }
    }
    void real(int k, double x) {
        m_insert->real(k + 1, x);
        if (!m_agrupa[k]) return;
        if (x == 0) x = 0; // -0 groups with 0
        mezclo(&x, sizeof x, 1);
    }
    void entero(int k, qint64 x) {
        m_insert->entero(k + 1, x);
        m_enteros[k] = x;
        if (!m_agrupa[k]) return;
        double d = static_cast<double>(x);
        if (d == 0) d = 0;
        mezclo(&d, sizeof d, 1);
    }
    // `utf8` must stay as it is until the line is inserted.
    void texto(int k, std::string_view latin1, std::string_view utf8) {
        // An empty text is '' (a view without bytes would bind NULL).
        m_insert->texto(k + 1, utf8.data() ? utf8 : std::string_view("", 0));
        if (m_agrupa[k]) mezclo(latin1.data(), latin1.size(), 2);
    }
    void nulo(int k) {
        m_insert->nulo(k + 1);
        if (m_agrupa[k]) mezclo(nullptr, 0, 3);
    }

    void ato(int k, std::string_view v, double numero) {
        const ColumnaStaging& c = m_cols[k];
        if (c.tipo != Tipo::Texto && !std::isnan(numero)) {
            if (c.tipo == Tipo::Real) {
                real(k, numero);
            } else {
                double x = std::nearbyint(numero);
                const double limite = c.largo == 16 ? 32767.0 : 2147483647.0;
                if (x > limite || x < -limite - 1) x = 0;
                entero(k, static_cast<qint64>(x));
            }
            return;
        }
        v = recorto(v);
        switch (c.tipo) {
        case Tipo::Real:
            if (esNumericoRecortado(v)) {
                real(k, numeroSistemaRecortado(v));
            } else {
                // A CUIT written with its dashes is staged as its 11 digits.
                const std::string d = k == ReglasImportacion::NroClave ? cuitConGuiones(v) : std::string();
                real(k, d.empty() ? 0.0 : numeroSistema(d));
            }
            return;
        case Tipo::Entero: {
            double x = esNumericoRecortado(v) ? std::nearbyint(numeroSistemaRecortado(v)) : 0;
            const double limite = c.largo == 16 ? 32767.0 : 2147483647.0;
            if (x > limite || x < -limite - 1) x = 0;
            entero(k, static_cast<qint64>(x));
            return;
        }
        case Tipo::Texto:
            m_textos[k].clear();
            if (static_cast<int>(v.size()) > c.largo || (v.empty() && !c.vacioPermitido)) {
                if (c.vacioPorDefecto)
                    texto(k, std::string_view(), m_textos[k]);
                else
                    nulo(k);
                return;
            }
            // Plain ASCII is already UTF-8: the record's own bytes are bound.
            if (esAscii(v)) {
                texto(k, v, v);
            } else {
                aUtf8(v, m_textos[k]);
                texto(k, v, m_textos[k]);
            }
            return;
        }
    }

    const std::vector<ColumnaStaging>& m_cols;
    std::unique_ptr<SqliteDirecto::Sentencia> m_insert;
    std::vector<std::string> m_textos;
    std::vector<qint64> m_enteros;
    std::vector<bool> m_agrupa;
    HuellasEnTramos m_huellas;
    quint64 m_huella = 0;
};

LectorImportacion::Formato LectorImportacion::formatoDe(const QString& f) {
    static const std::pair<const char*, Formato> tabla[] = {
        {"Byte", Formato::Byte},     {"Integer", Formato::Integer}, {"Long", Formato::Long},
        {"Single", Formato::Single}, {"Double", Formato::Double},   {"Currency", Formato::Currency},
        {"Date", Formato::Date},     {"Boolean", Formato::Boolean}, {"String", Formato::String},
        {"Cuit", Formato::Cuit}};
    if (f.isEmpty() || f == QLatin1String("Null")) return Formato::Ninguno;
    for (const auto& [n, v] : tabla)
        if (f == QLatin1String(n)) return v;
    return Formato::Otro;
}

LectorImportacion::LectorImportacion(const DbSession& own, const QVector<DisenioImportacion::Concepto>& disenio)
    : m_own(own), m_disenio(disenio) {
    m_numeros.fill(kSinNumero);
}

LectorImportacion::~LectorImportacion() = default;

namespace {

bool tipoValido(const Valor& a, Formato formato, QString& parte) {
    if (formato == Formato::String || formato == Formato::Ninguno) return true;
    // A value with a decimal part, or that is no whole number at all, is no integer.
    const std::string_view t = a.r;
    double x = 0;
    bool entero = false;
    if (formato == Formato::Byte || formato == Formato::Integer || formato == Formato::Long) {
        entero = !t.empty();
        for (size_t i = 0; entero && i < t.size(); ++i)
            entero = esDigito(t[i]) || (i == 0 && (t[i] == '-' || t[i] == '+') && t.size() > 1);
        x = valorNumerico(t);
    }
    const std::string_view valor = a.crudo;
    switch (formato) {
    case Formato::Cuit:
        if (cuitValido(valor)) return true;
        parte = QStringLiteral(" deben ser CUIT ('99-99999999-9' ó '99 99999999 9')");
        return false;
    case Formato::Byte:
        if (entero && x >= 0 && x <= 255) return true;
        parte = QStringLiteral(" deben ser Enteros y estar comprendidos entre '0' y '255'");
        return false;
    case Formato::Integer:
        if (entero && x >= -32768 && x <= 32767) return true;
        parte = QStringLiteral(" deben ser Enteros y estar comprendidos entre '-32.768' y '32.767'");
        return false;
    case Formato::Long:
        if (entero && x >= -2147483648.0 && x <= 2147483647.0) return true;
        parte = QStringLiteral(" deben ser Enteros y estar comprendidos entre '-2.147.483.648' y '2.147.483.647'");
        return false;
    case Formato::Single:
    case Formato::Double:
    case Formato::Currency: {
        if (!a.numC) {
            parte = QStringLiteral(" deben ser Numéricos, o el Número NO puede contener espacios en blanco.");
            return false;
        }
        if (Decimales::significativos(a.coma) <= 2) return true;
        parte = QStringLiteral(" debe tener dos decimales");
        return false;
    }
    case Formato::Date:
        if (fechaValida(valor)) return true;
        parte = QStringLiteral(" deben ser una Fecha Válida con Formatos 'dd/mm/aaaa' o 'dd-mm-aaaa'\r\n");
        return false;
    case Formato::Boolean:
        if (valor.size() == 1 && std::string_view("01YyNnVvFfSs").find(valor[0]) != std::string_view::npos) return true;
        parte = QStringLiteral(" deben ser del Tipo 'S', 's', 'N', 'n', 'V', 'v', 'F', 'f', '0' o '1'\r\n");
        return false;
    case Formato::String:
    case Formato::Ninguno:
        return true;
    case Formato::Otro:
        parte.clear();
        return false;
    }
    return true;
}

} // namespace

bool LectorImportacion::Tipo_Valido(std::string_view valor, Formato formato, QString& parte) {
    std::string aux;
    return tipoValido(analizo(valor, formato == Formato::String, aux), formato, parte);
}

void LectorImportacion::anoto(const QString& texto) {
    m_correcto = false;
    if (log) log(texto);
}

void LectorImportacion::anotoValor(const Campo& c, const QString& parte, std::string_view crudo, bool conLongitud) {
    // Without anyone to read it, the entry is not written out.
    if (!log && !problema) {
        m_correcto = false;
        return;
    }
    const QString mensaje = QStringLiteral("los datos del campo ''") + c.nombre + parte;
    if (log) {
        QString t = QStringLiteral("Error en Registro ") + QString::number(m_avance.registros) + QStringLiteral(": ") +
                    mensaje + QStringLiteral("\r\nValor leído = ") +
                    (crudo.size() > static_cast<size_t>(kEco) ? aTexto(crudo.substr(0, kEco)) + QStringLiteral("…")
                                                              : aTexto(crudo));
        if (conLongitud) t += QStringLiteral("; Longitud leída = ") + QString::number(crudo.size());
        anoto(t + QStringLiteral("\r\n"));
    } else {
        m_correcto = false;
    }
    if (!problema) return;
    TablaProblemas::Problema p;
    p.registro = m_avance.registros;
    p.campo = &c.nombre;
    if (delimitado) {
        p.desde = p.hasta = c.campo;
    } else {
        p.desde = c.desde0 + 1;
        p.hasta = c.desde0 + c.longitud;
    }
    p.valor = crudo;
    p.conValor = true;
    p.mensaje = mensaje;
    anotoFila(p);
}

void LectorImportacion::anotoFila(TablaProblemas::Problema& p) {
    if (!problema) return;
    if (p.registro > 0 && p.registro == m_avance.registros && !m_linea.empty()) {
        // The customer key: the fiscal key, or the document where there is none.
        using namespace ReglasImportacion;
        std::string_view clave;
        for (int k : {static_cast<int>(NroClave), static_cast<int>(NroDoc)}) {
            if (k >= static_cast<int>(m_campos.size())) break;
            const Campo& c = m_campos[static_cast<size_t>(k)];
            std::string_view v;
            if (c.formato == Formato::Ninguno) {
            } else if (delimitado) {
                size_t inicio = 0;
                for (int i = 1; i < c.campo && inicio != std::string_view::npos; ++i) {
                    inicio = m_linea.find(delimitador, inicio);
                    if (inicio != std::string_view::npos) ++inicio;
                }
                if (inicio != std::string_view::npos && inicio <= m_linea.size()) {
                    const size_t fin = m_linea.find(delimitador, inicio);
                    v = m_linea.substr(inicio, fin == std::string_view::npos ? fin : fin - inicio);
                }
            } else if (c.desde0 >= 0 && static_cast<size_t>(c.desde0) < m_linea.size() && c.longitud > 0) {
                v = m_linea.substr(static_cast<size_t>(c.desde0), static_cast<size_t>(c.longitud));
            }
            v = recorto(v);
            if (!v.empty() && valorNumerico(v) != 0) {
                clave = v;
                break;
            }
        }
        p.clave = clave;
    }
    problema(p);
}

bool LectorImportacion::preparo() {
    m_correcto = true;
    errorArchivo.clear();
    m_avance = {};
    m_cuits.clear();
    m_postalAjeno[0].clear();
    m_postalAjeno[1].clear();
    if (m_disenio.isEmpty()) {
        if (log) log(QStringLiteral("Error: No hay Registros Cargados en el diseño del Archivo de Entrada.\r\n"));
        TablaProblemas::Problema p;
        p.mensaje = QStringLiteral("No hay Registros Cargados en el diseño del Archivo de Entrada.");
        anotoFila(p);
        m_correcto = false;
        return false;
    }
    const int n = static_cast<int>(m_disenio.size());
    if (!delimitado && longitudRegistro == 0) longitudRegistro = m_disenio.last().hasta;
    // The design does not change while the reader lives: its concepts are worked out once.
    if (static_cast<int>(m_campos.size()) == n) return true;
    m_campos.clear();
    int numeroCampo = 0;
    for (int p = 0; p < n; ++p) {
        const DisenioImportacion::Concepto& d = m_disenio[p];
        Campo c;
        c.pos = p;
        c.nombre = d.concepto;
        c.formato = formatoDe(d.formato);
        c.formatoTexto = d.formato.trimmed();
        c.desde0 = d.desde - 1;
        c.longitud = d.longitud;
        const QString campo = d.campo.toUpper();
        c.comaDecimal =
            campo == QLatin1String("MONTO") || campo == QLatin1String("CONSUMO") || campo == QLatin1String("METROS");
        c.requerido = d.requerido;
        c.esRango = d.esRango;
        c.hayMi = d.hayMinimo;
        c.hayMa = d.hayMaximo;
        c.mi = d.valorMi;
        c.miMa = d.valorMi + d.valorMa;
        c.vMi = valorNumerico(d.valorMi);
        c.vMa = valorNumerico(d.valorMa);
        c.leyCuit = d.leyTipo == QLatin1String("CUIT");
        c.leyMail = d.leyTipo == QLatin1String("MAIL");
        c.ultimo = p == n - 1;
        if (c.formato != Formato::Ninguno) c.campo = ++numeroCampo;
        m_campos.push_back(c);
    }
    return true;
}

size_t LectorImportacion::limiteLinea() const {
    if (!delimitado) return static_cast<size_t>(std::max(longitudRegistro, 0));
    // Blanks around values and the like are allowed for: four times every width and delimiter.
    size_t suma = 0;
    for (const DisenioImportacion::Concepto& d : m_disenio)
        suma += static_cast<size_t>(std::clamp(d.longitud, 0, 1 << 20)) + 1;
    return 4 * suma + 1024;
}

void LectorImportacion::fatal(const QString& texto, qint64 registro, const QString& detalle) {
    m_correcto = false;
    if (aviso)
        aviso(texto + QLatin1Char('\n') + QStringLiteral("Error en Registro ") + QString::number(registro) +
              QStringLiteral(": ") + detalle);
    if (problema) {
        TablaProblemas::Problema p;
        p.registro = registro;
        p.mensaje = texto + QLatin1Char(' ') + detalle;
        problema(p);
    }
}

void LectorImportacion::lineaLarga(const LectorLineas& cortador) {
    const qint64 n = cortador.lineas() + 1;
    const QString registro = QStringLiteral("longitud leída ") +
                             (cortador.largoCompleto() ? QString() : QStringLiteral("más de ")) +
                             QString::number(static_cast<qulonglong>(cortador.largoVisto()));
    if (delimitado)
        fatal(QStringLiteral("La línea es más larga de lo que admite el diseño del archivo,\n"
                             "Verifique el archivo de entrada!"),
              n,
              registro + QStringLiteral(", máximo ") + QString::number(static_cast<qulonglong>(limiteLinea())) +
                  QLatin1Char('.'));
    else
        fatal(QStringLiteral("La Longitud de Registro de este Archivo No se Corresponde con la indicada,\n"
                             "Verifique el archivo de entrada!"),
              n,
              registro + QStringLiteral(", longitud de registro ") + QString::number(longitudRegistro) +
                  QLatin1Char('.'));
}

bool LectorImportacion::procesoLinea(std::string_view linea, Fin& fin) {
    if (delimitado) {
        const int n = static_cast<int>(m_campos.size());
        qint64 cuenta = 0;
        for (char ch : linea)
            cuenta += ch == delimitador;
        if (cuenta != n) {
            fatal(QStringLiteral("No se ha encontrado la cantidad necesaria de Delimitadores,\n"
                                 "Verifique el archivo de entrada!"),
                  m_avance.registros + 1,
                  QStringLiteral("delimitadores encontrados ") + QString::number(cuenta) +
                      QStringLiteral(", esperados ") + QString::number(n) + QLatin1Char('.'));
            fin = Fin::Fatal;
            return false;
        }
    }
    m_avance.bytesLeidos += static_cast<qint64>(linea.size());
    ++m_avance.registros;
    if (m_staging && (m_avance.registros & 0xFFFF) == 0) SqliteDirecto::adelantoEscritura(m_own);
    // 20 ms, not 30: writing the changed pages comes on top before the screen's turn.
    if (ceder && m_reloj.elapsed() >= 20) {
        if (m_staging) SqliteDirecto::escriboCambios(m_own);
        const bool cancelado = ceder(m_avance);
        m_reloj.restart();
        if (cancelado) {
            fin = Fin::Cancelado;
            return false;
        }
    }
    leoLinea(linea);
    return true;
}

LectorImportacion::Fin LectorImportacion::verificoBytes(std::string_view datos) {
    if (!preparo()) return Fin::SinDisenio;
    m_staging = nullptr;
    m_reloj.start();
    Fin fin = Fin::Correcto;
    const LectorLineas::Receptor receptor = [&](std::string_view l) { return procesoLinea(l, fin); };
    LectorLineas cortador(limiteLinea());
    LectorLineas::Estado e = cortador.agrego(datos, receptor);
    if (e == LectorLineas::Estado::Sigue) e = cortador.termino(receptor);
    if (e == LectorLineas::Estado::Larga) {
        lineaLarga(cortador);
        fin = Fin::Fatal;
    }
    if (fin == Fin::Correcto && !m_correcto) fin = Fin::ConErrores;
    return fin;
}

LectorImportacion::Fin LectorImportacion::LeerArchivo(const QString& path) {
    if (!preparo()) return Fin::SinDisenio;

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Stops like a fatal line: the lines staged by an earlier reading are not checked again.
        errorArchivo = QStringLiteral("No se pudo leer el archivo ") + path + QStringLiteral(": ") + motivoArchivo(f) +
                       QLatin1Char('.');
        anoto(errorArchivo + QStringLiteral("\r\n"));
        TablaProblemas::Problema p;
        p.mensaje = errorArchivo;
        anotoFila(p);
        return Fin::Fatal;
    }
    m_avance.tamanio = f.size();
    m_reloj.start();
    // A turn for the screen where the work cannot be cancelled.
    const std::function<void()> cedo = [&] {
        if (ceder && m_reloj.elapsed() >= 30) {
            ceder(m_avance);
            m_reloj.restart();
        }
    };

    {
        // The previous lines are let go in a transaction of their own: the pages they free are then
        // reused by the new lines without first being copied to the journal. Where the engine overwrites
        // freed pages with zeros (a build option), that is left out for them: the new lines overwrite
        // them, and zeroing a million lines' pages wrote and journaled them all again (0.6 s at 500,000
        // lines). Deleted content inside pages still in use is zeroed as before.
        struct Borrado {
            const DbSession& s;
            int antes = 0;
            explicit Borrado(const DbSession& sesion) : s(sesion) {
                QSqlQuery q = s.query(QStringLiteral("PRAGMA main.secure_delete"));
                antes = q.next() ? q.value(0).toInt() : 0;
                s.query(QStringLiteral("PRAGMA main.secure_delete = FAST"));
            }
            ~Borrado() {
                try {
                    s.query(QStringLiteral("PRAGMA main.secure_delete = %1").arg(antes));
                } catch (const DbError&) {
                }
            }
        } borrado(m_own);
        TransactionGuard vacio(const_cast<DbSession&>(m_own));
        ReglasImportacion::borroIndicesImportacionT(m_own);
        m_own.Execute(QStringLiteral("DELETE FROM ImportacionT"));
        // The commit's syncs happen first on a thread of their own, while the screen keeps its turns.
        SqliteDirecto::esperoEscritura(m_own, cedo);
        vacio.commit();
    }
    // The postal codes of each province, for the check of both addresses of every line.
    m_postales.clear();
    {
        QSqlQuery q = m_own.query(QStringLiteral("SELECT Id_CPostal, Id_Provincia FROM cpostal_lnk_Provincia"));
        while (q.next())
            m_postales.insert(clavePostal(q.value(0).toLongLong(), q.value(1).toLongLong()));
    }
    TransactionGuard tx(const_cast<DbSession&>(m_own));
    Staging staging(m_own);
    m_staging = &staging;
    // Every staged value was already fitted to its column (length, range, empty text) on the way in, so
    // the engine need not test the column rules again for each row.
    const SqliteDirecto::SinReglasDeColumna sinReglas(m_own);
    struct Suelto {
        Staging*& p;
        ~Suelto() { p = nullptr; }
    } suelto{m_staging};

    const qint64 kBloque = 1 << 20;
    // One buffer for every block: a new one each time is fresh memory the system hands over page by page.
    QByteArray bloque(kBloque, Qt::Uninitialized);
    Fin fin = Fin::Correcto;
    const LectorLineas::Receptor receptor = [&](std::string_view l) { return procesoLinea(l, fin); };
    LectorLineas cortador(limiteLinea());
    LectorLineas::Estado e = LectorLineas::Estado::Sigue;
    while (e == LectorLineas::Estado::Sigue) {
        const qint64 leidos = f.read(bloque.data(), kBloque);
        if (leidos < 0) {
            // A file that cannot be read to its end is not taken for a shorter one.
            errorArchivo = QStringLiteral("No se pudo leer el archivo ") + path + QStringLiteral(" hasta el final: ") +
                           motivoArchivo(f) + QStringLiteral(". Registros leídos: ") +
                           QString::number(m_avance.registros) + QLatin1Char('.');
            anoto(errorArchivo + QStringLiteral("\r\n"));
            TablaProblemas::Problema p;
            p.mensaje = errorArchivo;
            anotoFila(p);
            fin = Fin::Fatal;
            break;
        }
        if (leidos == 0) {
            e = cortador.termino(receptor);
            break;
        }
        e = cortador.agrego(std::string_view(bloque.constData(), static_cast<size_t>(leidos)), receptor);
    }
    if (e == LectorLineas::Estado::Larga) {
        lineaLarga(cortador);
        fin = Fin::Fatal;
    }
    f.close();
    m_avance.cerrando = true;
    if (ceder) ceder(m_avance);
    if (fin == Fin::Correcto) ReglasImportacion::indexoImportacionT(m_own, declaracion.tipoServ);
    // The commit cannot yield: the pages go to disk first while the screen keeps its turns, and the
    // screen gets one more just before it.
    SqliteDirecto::esperoEscritura(m_own, cedo);
    if (ceder) ceder(m_avance);
    m_reloj.restart();
    tx.commit();
    m_posiblesDuplicados = staging.posiblesDuplicados(cedo);
    if (fin == Fin::Correcto && !m_correcto) fin = Fin::ConErrores;
    return fin;
}

void LectorImportacion::leoLinea(std::string_view linea) {
    m_linea = linea;
    size_t inicio = 0;
    for (Campo& c : m_campos) {
        // 1. The raw value.
        std::string_view crudo;
        if (c.formato == Formato::Ninguno) {
        } else if (delimitado) {
            const size_t sig = linea.find(delimitador, inicio);
            crudo = linea.substr(inicio, sig - inicio);
            inicio = sig + 1;
        } else if (c.desde0 >= 0 && static_cast<size_t>(c.desde0) < linea.size() && c.longitud > 0) {
            crudo = linea.substr(static_cast<size_t>(c.desde0), static_cast<size_t>(c.longitud));
        }
        // 2. Amounts, quantities and square metres take a lone "." as their decimal mark.
        if (c.comaDecimal) {
            m_crudo.assign(crudo);
            ComaDecimal(m_crudo);
            crudo = m_crudo;
        }
        const Valor a = analizo(crudo, c.formato == Formato::String, m_aux);
        // 3. The value kept for the record.
        std::string& v = m_valores[c.pos];
        // Its number as staged, where the reading already knows it.
        double& numero = m_numeros[c.pos];
        numero = kSinNumero;
        if (c.formato != Formato::String && esCero(a)) {
            v.assign("0", 1);
            numero = 0;
        } else {
            v = crudo;
            if (a.numR) {
                ComaDecimal(v);
                if (c.formato != Formato::String && a.numC) numero = a.xC;
            }
        }
        if (c.formato == Formato::Ninguno) continue;
        // 5. Required concepts.
        const bool blanco = a.r.empty();
        auto maximo = [&](int largo) {
            anotoValor(c,
                       QStringLiteral("'' deben tener como máximo una longitud de ") + QString::number(largo) +
                           QStringLiteral(" caracteres."),
                       crudo, true);
        };
        bool largoAnotado = false;
        if (c.requerido) {
            if (blanco) anotoValor(c, QStringLiteral("'' no pueden faltar!"), crudo);
            if (!delimitado && static_cast<int>(crudo.size()) != c.longitud && !c.ultimo)
                anotoValor(c,
                           QStringLiteral("'' deben tener una longitud de ") + QString::number(c.longitud) +
                               QStringLiteral(" caracteres."),
                           crudo, true);
            if (static_cast<int>(crudo.size()) > c.longitud && !c.ultimo) {
                maximo(c.longitud);
                largoAnotado = true;
            }
        }
        // Any concept, required or not, the last one too: a value longer than its width or than its
        // column holds would be stored altered, so the file is not taken.
        if (!largoAnotado) {
            int capacidad = c.longitud;
            // A CUIT written with its separators is stored as its 11 digits.
            const size_t largo =
                c.formato == Formato::Cuit && !cuitConGuiones(recorto(crudo)).empty() ? 11 : crudo.size();
            if (c.longitud >= 0 && largo > static_cast<size_t>(c.longitud))
                maximo(c.longitud);
            else if (!cabeEnColumna(c.pos, v, numero, capacidad))
                maximo(capacidad);
        }
        // 6. Type, legend and accepted values.
        if (!blanco) {
            QString parte;
            if (!tipoValido(a, c.formato, parte)) {
                if (c.formato == Formato::Otro && aviso)
                    aviso(QStringLiteral("Se Debe Actualizar el Aplicativo para que Acepte Tipo de Datos ") +
                          c.formatoTexto);
                anotoValor(c, QStringLiteral("'' ") + parte, crudo);
            }
            if (c.leyCuit) {
                QString ley;
                if (!cuitValido(crudo)) ley = QStringLiteral("deben ser de la forma ('99-99999999-9')");
                if (!m_cuits.insert(std::string(crudo)).second) ley = QStringLiteral("ya fué informado anteriormente");
                if (!ley.isEmpty()) anotoValor(c, QStringLiteral("'' ") + ley, crudo);
            }
            if (c.leyMail && crudo.find('@') == std::string::npos)
                anotoValor(c, QStringLiteral("'' no parecen ser válidos"), crudo);
            if (c.esRango) {
                const double x = valorNumerico(a.r);
                if (c.hayMi && c.vMi > x) anotoValor(c, QStringLiteral("'' son menores al mínimo!"), crudo);
                if (c.hayMa && c.vMa < x) anotoValor(c, QStringLiteral("'' son mayores al máximo!"), crudo);
            } else if (c.hayMi && c.miMa.find(crudo) == std::string::npos) {
                anotoValor(c,
                           QStringLiteral("'' no corresponden a los esperados (") + aTexto(c.mi) +
                               QStringLiteral(" o ") + aTexto(std::string_view(c.miMa).substr(c.mi.size())) +
                               QStringLiteral(")."),
                           crudo);
            }
        }
        // 7. Characters.
        if (!textoValido(a.r)) anotoValor(c, QStringLiteral("'' contienen caracteres invalidos!"), crudo);
    }
    // A CUIT written with its dashes counts as its 11 digits from here on.
    if (static_cast<int>(m_campos.size()) > ReglasImportacion::NroClave) {
        std::string& clave = m_valores[ReglasImportacion::NroClave];
        const std::string d = cuitConGuiones(clave);
        if (!d.empty()) {
            clave = d;
            m_numeros[ReglasImportacion::NroClave] = kSinNumero;
        }
    }
    const QString e = ReglasImportacion::Lote_Correcto(m_valores, maximos, declaracion, &m_numeros);
    if (!e.isEmpty()) {
        anoto(QStringLiteral("Error en Registro ") + QString::number(m_avance.registros) + QStringLiteral(": ") + e +
              QStringLiteral("\r\n"));
        TablaProblemas::Problema p;
        p.registro = m_avance.registros;
        p.mensaje = e;
        p.etapa = TablaProblemas::Etapa::Regla;
        anotoFila(p);
    }
    if (!m_staging) return;
    m_staging->inserto(m_valores, m_numeros, static_cast<int>(m_campos.size()), m_avance.registros);
    // The staged postal code of each address must be one of its province's (the supply address only
    // where the service has one).
    using namespace ReglasImportacion;
    for (int d = declaracion.tipoServ == 6 ? 1 : 0; d < 2; ++d) {
        const int f = d ? kFacturacion : 0;
        if (!m_postales.count(clavePostal(m_staging->enteroDe(CodPostals + f), m_staging->enteroDe(pcias + f))))
            m_postalAjeno[d].push_back(m_avance.registros);
    }
}
