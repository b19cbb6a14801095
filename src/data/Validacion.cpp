/*
 * Character, number-field and CUIT checks on Windows-1252 codes. mayuscula and permitido decide
 * which codes a field may hold. Filtrar_Numerico rebuilds a number field's text as the key would
 * leave it, and keeps it only within the digit limits. The CUIT checks reduce the text to digits
 * before a weighted modulus-11 test, and CantidadDomicilios counts addresses through OwnSession,
 * filtered by the declaration's key.
 */
#include "data/Validacion.h"

#include "data/DbSession.h"
#include "data/Regional.h"
#include "data/UiHelper.h"
#include "data/general.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace Validacion {

namespace {
// Upper case of the Windows-1252 page: a-z and the accented small letters of Latin-1.
quint16 mayuscula(quint16 c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // The upper half of Latin-1 keeps each capital 32 below its small letter, as ASCII does; 247
    // is the one code in this range that is no letter, so it stays as it is.
    if (c >= 224 && c <= 254 && c != 247) return c - 32;
    return c;
}

bool permitido(quint16 c, bool conPesos) {
    // Allowed codes are a few single ones, three ranges and the seven codes in the switch. All
    // others are refused, including every small letter, so callers upper-case first.
    if (c == 32 || c == 35 || c == 92 || c == 95) return true;
    if (c == 36) return conPesos;
    if ((c >= 38 && c <= 41) || (c >= 44 && c <= 59) || (c >= 64 && c <= 90)) return true;
    switch (c) {
    case 193:
    case 201:
    case 205:
    case 209:
    case 211:
    case 218:
    case 220:
        return true;
    default:
        return false;
    }
}

bool esDigito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

const int kPesos[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
const char* const kPrefijos[] = {"20", "23", "24", "27", "30", "33", "34"};
} // namespace

quint16 Caracter_Valido(quint16& codigo) {
    codigo = mayuscula(codigo);
    return permitido(codigo, false) ? codigo : 0;
}

bool Texto_Valido(const QString& texto) {
    // Only blanks are trimmed, so a leading blank shifts the tested part of the text.
    int desde = 0, hasta = texto.size();
    while (desde < hasta && texto.at(desde) == QLatin1Char(' '))
        ++desde;
    while (hasta > desde && texto.at(hasta - 1) == QLatin1Char(' '))
        --hasta;
    const int n = hasta - desde;
    for (int i = 0; i < n; ++i) {
        const char16_t u = texto.at(i).unicode();
        if (u > 255 || !permitido(mayuscula(u), true)) return false;
    }
    return true;
}

bool Es_Numerico(const QString& texto, int n) {
    if (n > texto.size()) return false;
    for (int i = 0; i < n; ++i)
        if (!esDigito(texto.at(i))) return false;
    return true;
}

void Filtrar_Numerico(CampoNumerico& campo, quint16& codigo, int maxEnteros, int maxDecimales) {
    const QString t = campo.texto;
    const int s = campo.inicio;
    const int l = campo.largoSeleccion;
    const bool retroceso = codigo == kBackspace;
    const QString ch = QString(QChar(codigo));
    QString c;
    int p = 1;
    if (l == t.size()) {
        c = ch;
    } else {
        // With the caret at the end, the key is appended, or backspace drops the last character; a
        // one-character text becomes empty.
        if (s == t.size()) {
            if (!retroceso)
                c = t + ch;
            else
                c = t.size() < 2 ? QString() : t.left(t.size() - 1);
        } else if (s > 0 && s < t.size()) {
            // With the caret inside, backspace removes the character before the caret together
            // with any selection, and a key replaces the selection. Example: "1234", caret 2, no
            // selection, key "9" gives "12934" with the caret at 3.
            if (retroceso)
                c = t.left(s - 1) + t.mid(s + l);
            else
                c = t.left(s) + ch + t.mid(s + l);
        } else {
            c = retroceso ? t : ch + t;
        }
        p = retroceso ? s - 1 : s + 1;
        p = qBound(0, p, int(c.size()));
    }
    // The key is consumed whatever the outcome, so the control never inserts it itself; only an
    // accepted text below changes the field.
    codigo = 0;

    const QChar marca = Regional::decimalSeparator();
    int enteros = 0, decimales = 0, marcas = 0;
    bool invalido = false;
    if (maxDecimales == 0) {
        // A whole number (a document number): "," and "." are taken as typed and count like digits, so
        // the limit is one of length.
        const QString numericos = QStringLiteral("0123456789,.");
        for (QChar x : c) {
            if (numericos.contains(x))
                ++enteros;
            else
                invalido = true;
        }
    } else {
        // An amount: digits count on their side of the decimal mark; thousands separators count nothing,
        // so "1.234.567,5" fits seven integer digits.
        const QChar miles = Regional::thousandsSeparator();
        for (QChar x : c) {
            if (esDigito(x)) {
                if (marcas == 0)
                    ++enteros;
                else
                    ++decimales;
            } else if (x == marca) {
                ++marcas;
            } else if (x != miles || marcas > 0) {
                invalido = true;
            }
        }
    }
    // With "," as decimal mark, "." for thousands and limits 7 and 2: "1.234.567,5" gives 7, 1 and
    // one mark and is kept; "12,345" has 3 decimals, so the field keeps its old text and caret.
    const bool acepto = enteros <= maxEnteros && decimales <= maxDecimales && marcas < 2 &&
                        (maxDecimales != 0 || marcas == 0) && !invalido;
    if (acepto) {
        campo.texto = c;
        campo.inicio = p;
        campo.largoSeleccion = 0;
    }
}

bool prefijoYDigitoCuit(std::string_view s) {
    bool prefijo = false;
    // The first two characters must equal one of the listed prefixes; a text shorter than two
    // compares only its own characters and fails.
    for (const char* p : kPrefijos)
        prefijo = prefijo || s.substr(0, 2) == p;
    if (!prefijo) return false;
    int suma = 0;
    // Weighted sum over the first 11 characters. The last weight, 1, takes the check digit, so a
    // valid number sums to a multiple of 11. Example: 20123456788 gives 168 + 8 = 176 = 16 × 11.
    for (size_t i = 0; i < 11 && i < s.size(); ++i)
        if (s[i] >= '0' && s[i] <= '9') suma += kPesos[i] * (s[i] - '0');
    return suma % 11 == 0;
}

bool Verificar_Cuit(const QString& texto) {
    qsizetype desde = 0, hasta = texto.size();
    while (desde < hasta && texto.at(desde) == QLatin1Char(' '))
        ++desde;
    while (hasta > desde && texto.at(hasta - 1) == QLatin1Char(' '))
        --hasta;
    // A character outside Latin-1 becomes '?', which counts as 0 like any other non-digit.
    const QByteArray bytes = texto.mid(desde, hasta - desde).toLatin1();
    return prefijoYDigitoCuit(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool Cuit_Valido(const QString& cuit) {
    return Verificar_Cuit(UiHelper::StripCuit(cuit));
}

double valorNumerico(const QString& texto) {
    QString s;
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s.append(c);
    int i = 0;
    QString leido;
    // Blanks, tabs and line ends are removed everywhere first, so "1 2.5" reads 12.5. Reading
    // stops at the first other character: "-12.5abc" gives -12.5 and "1,5" gives 1.
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) leido.append(s.at(i++));
    bool punto = false, digitos = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (esDigito(c)) {
            leido.append(c);
            digitos = true;
        } else if (c == QLatin1Char('.') && !punto) {
            leido.append(c);
            punto = true;
        } else {
            break;
        }
    }
    if (!digitos) return 0;
    return leido.toDouble();
}

bool cuitAceptado(const QString& cuit, const TiposCuit& tipos) {
    const QString d = general::soloDigitos(cuit);
    // StripCuit must leave exactly the 11 digits, so a text in which it keeps any character
    // besides digits is refused.
    if (d.size() != 11 || d != UiHelper::StripCuit(cuit) || !Verificar_Cuit(d)) return false;
    if (d.startsWith(QLatin1Char('2'))) return tipos.nacPF || tipos.extPF;
    return tipos.nacPJ || tipos.extPJ;
}

QString formatoCuit(const QString& texto) {
    // Example: "20 1234" gives the digits 201234 and shows "20-1234"; the second dash appears only
    // with the eleventh digit.
    const QString d = general::soloDigitos(texto).left(11);
    QString out = d.left(2);
    if (d.size() > 2) out += QLatin1Char('-') + d.mid(2, 8);
    if (d.size() > 10) out += QLatin1Char('-') + d.mid(10, 1);
    return out;
}

bool emailValido(const QString& texto) {
    // An empty field is accepted; otherwise the domain needs at least one dot and no empty part,
    // so "a@b" and "a@b..c" fail.
    if (texto.isEmpty()) return true;
    static const QRegularExpression re(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    return re.match(texto).hasMatch();
}

int CantidadDomicilios(const DeclarationKey& declaracion, double claveDoc) {
    // Any DbError from the query gives 0, so Tiene_Domicilios reads a failure as no addresses.
    try {
        QSqlQuery q =
            general::OwnSession().query(QStringLiteral("select count(*) from domicilio where Djc_claveDoc=? and ") +
                                            general::filtroDeclaracion(declaracion),
                                        {claveDoc});
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const DbError&) {
        return 0;
    }
}

bool Tiene_Domicilios(const DeclarationKey& declaracion, double claveDoc) {
    return CantidadDomicilios(declaracion, claveDoc) > 0;
}

} // namespace Validacion
