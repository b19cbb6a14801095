/*
 * Checks the record lines of an archive as its bytes arrive in chunks, and reports each finding
 * through the m_aviso callback as a Hallazgo. agrego splits the bytes into lines and holds a
 * partial line between chunks. linea takes off the line end, and registro reads the record type,
 * its order and its length. For a record of the right length, campos checks the characters of each
 * field and then reglas applies the rules of its type. clave tracks the customer keys of 03, 04
 * and 05, and cierre collects the 90 records. termino must be called after the last chunk: it
 * finishes the held line and compares the 90 counts with what was read.
 */
#include "verification/VerificadorRegistros.h"

#include "data/Validacion.h"
#include "data/cadenaSAD.h"
#include "generation/LiqDDJJ.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <optional>

using DisenioRegistros::Campo;
using DisenioRegistros::Clase;

namespace {
// What a position takes: a digit, or a text character (a capital of the code page, no control).
constexpr unsigned char kDigito = 1;
constexpr unsigned char kTexto = 2;
constexpr unsigned char kUtf8 = 4; // "Â" or "Ã": may begin a UTF-8 sequence read as the code page

// A table with one entry per byte value, holding the classes that byte may take. A byte is text
// when the code page maps it to a printable character outside the C0 and C1 control ranges, and
// SAD::byteMayuscula of that character gives back the same byte.
struct Acepta {
    unsigned char bits[256];
    Acepta() {
        for (int b = 0; b < 256; ++b) {
            unsigned char v = 0;
            if (b >= '0' && b <= '9') v |= kDigito;
            const char32_t c = SAD::caracterCp1252(static_cast<unsigned char>(b));
            if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) &&
                static_cast<unsigned char>(SAD::byteMayuscula(c)) == b)
                v |= kTexto;
            // 0xC2 and 0xC3 are flagged so that campos can tell texturaUtf8 whether a closer look
            // is worth it.
            if (b == 0xC2 || b == 0xC3) v |= kUtf8;
            bits[b] = v;
        }
    }
};
// A function-local static, built on first use and shared by every verifier afterwards.
const Acepta& acepta() {
    static const Acepta a;
    return a;
}

// Tells a byte refused as text that is a control character or unmapped (a result of 0) apart from
// one refused only for being lowercase.
bool fueraDePagina(unsigned char b) {
    const char32_t c = SAD::caracterCp1252(b);
    return c == 0 || c < 0x20 || c == 0x7F;
}

// Byte-wise check using an unsigned wrap: anything below '0' turns into a large value and fails
// the "> 9" test. A span of length 0 passes.
bool digitos(const char* r, int desde, int largo) {
    for (int i = 0; i < largo; ++i)
        if (static_cast<unsigned>(r[desde + i] - '0') > 9) return false;
    return true;
}

// Assumes digitos has already accepted the same span. Example: "0042" gives 42.
quint64 numero(const char* r, int desde, int largo) {
    quint64 v = 0;
    for (int i = 0; i < largo; ++i)
        v = v * 10 + static_cast<unsigned>(r[desde + i] - '0');
    return v;
}

// The bytes as the code page shows them, for a message.
QString texto(const char* r, qint64 n) {
    // Non-printable characters become "?", so a message never carries control bytes.
    QString s;
    s.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        const char32_t c = SAD::caracterCp1252(static_cast<unsigned char>(r[i]));
        s += c >= 0x20 && c != 0x7F ? QString::fromUcs4(&c, 1) : QStringLiteral("?");
    }
    return s;
}

// A field of one character shows its position alone; a longer field shows its position and fin()
// joined by a dash.
QString posiciones(const Campo& c) {
    return c.largo() == 1 ? QString::number(c.posicion) : QStringLiteral("%1-%2").arg(c.posicion).arg(c.fin());
}

// Pads the record type to two digits, so 1 becomes "01" and 90 stays "90".
QString dosDigitos(int tipo) {
    return QStringLiteral("%1").arg(tipo, 2, 10, QLatin1Char('0'));
}

// i indexes the type's layout as DisenioRegistros::disenio returns it.
const Campo& campo(int tipo, int i) {
    return DisenioRegistros::disenio(tipo)[static_cast<size_t>(i)];
}
} // namespace

// For each record type, joins adjacent fields of the same character class into spans (Tramo), so
// campos can scan long runs with no per-field work. Each span's start is 0-based. Example: a digit
// field at positions 3-6 followed by one at 7-8 becomes a single span that starts at 2 and has
// length 6.
VerificadorRegistros::VerificadorRegistros(Clase clase, QString lugar, Aviso aviso, const CodigosReferencia* codigos)
    : m_clase(clase), m_codigos(codigos), m_lugar(std::move(lugar)), m_aviso(std::move(aviso)) {
    for (const int tipo : {1, 2, 3, 4, 5, 6, 90}) {
        std::vector<Tramo>& tramos = m_tramos[static_cast<size_t>(tipo)];
        for (const Campo& c : DisenioRegistros::disenio(tipo)) {
            unsigned char v = 0;
            if (c.clase == DisenioRegistros::Clase::Texto)
                v = kTexto;
            else if (c.clase != DisenioRegistros::Clase::Fijo)
                v = kDigito;
            // Fixed fields get no span, because campos compares them whole. Every other non-text
            // class is checked as digits.
            if (v == 0) continue;
            // A span only grows when the new field has the same class and begins exactly where the
            // span ends.
            if (!tramos.empty() && tramos.back().clase == v && tramos.back().inicio + tramos.back().largo == c.posicion - 1)
                tramos.back().largo += c.largo();
            else
                tramos.push_back({c.posicion - 1, c.largo(), v});
        }
    }
}

// Type 0 stands for a finding about the file or a line rather than a record, and leaves the type
// text empty.
void VerificadorRegistros::avisa(qint64 linea, int tipo, const QString& pos, const QString& mensaje) {
    m_aviso(Hallazgo{m_lugar, linea, tipo > 0 ? dosDigitos(tipo) : QString(), pos, mensaje});
}

void VerificadorRegistros::avisa(qint64 linea, int tipo, const Campo& c, const QString& mensaje) {
    avisa(linea, tipo, posiciones(c), mensaje);
}

// Same as avisa, but sets the Hallazgo's final flag to true, which is what separates these notices
// from problems.
void VerificadorRegistros::nota(qint64 linea, int tipo, const QString& pos, const QString& mensaje) {
    m_aviso(Hallazgo{m_lugar, linea, tipo > 0 ? dosDigitos(tipo) : QString(), pos, mensaje, true});
}

// The rank of a type in the order this class of archive expects, or -1 when the class does not
// carry the type. Example: in a declaration 90 ranks 5; in a fine, 06 ranks 2 and 03 ranks -1.
int VerificadorRegistros::fase(int tipo) const {
    if (m_clase == Clase::Declaracion) {
        if (tipo >= 1 && tipo <= 5) return tipo - 1;
        if (tipo == 90) return 5;
    } else {
        if (tipo == 1 || tipo == 2) return tipo - 1;
        if (tipo == 6) return 2;
        if (tipo == 90) return 3;
    }
    return -1;
}

// Bytes past kMaxLinea are not stored but are counted in m_sobrante, so the full length can still
// be reported. Example: with kMaxLinea-10 bytes already held and 50 arriving, 10 are kept and 40
// are counted.
void VerificadorRegistros::guardo(const char* d, qint64 n) {
    // A damaged file may hold no line end for a long stretch: only the start of such a line is kept.
    const qint64 cabe = qMin<qint64>(n, qMax<qint64>(0, kMaxLinea - m_resto.size()));
    m_resto.append(d, cabe);
    m_sobrante += n - cabe;
}

// Both pieces of holding state are emptied before the line is handled, ready for the next one. A
// line that was cut short is reported only by its length and is never read as a record.
void VerificadorRegistros::completoResto() {
    const QByteArray r = std::exchange(m_resto, QByteArray());
    const qint64 sobrante = std::exchange(m_sobrante, 0);
    if (sobrante == 0) {
        linea(r.constData(), r.size());
        return;
    }
    // linea is not called on this path, so the line number has to advance here.
    ++m_linea;
    avisa(m_linea, 0, QString(),
          QStringLiteral("Una línea de %1 caracteres: ningún registro es tan largo (¿falta un fin de línea?).")
              .arg(r.size() + sobrante));
}

// A chunk may end anywhere inside a line. The first newline completes the held line, each full
// line after it is checked straight from the chunk without copying, and whatever trails after the
// last newline is held for the next call.
void VerificadorRegistros::agrego(const char* datos, qint64 n) {
    const char* p = datos;
    const char* fin = datos + n;
    if (!m_resto.isEmpty() || m_sobrante > 0) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(n)));
        if (!nl) {
            guardo(p, n);
            return;
        }
        // The newline is stored too, so that linea sees the LF and does not report the line as
        // unterminated.
        guardo(p, nl - p + 1);
        p = nl + 1;
        completoResto();
    }
    while (p < fin) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(fin - p)));
        if (!nl) {
            guardo(p, fin - p);
            return;
        }
        linea(p, nl - p + 1);
        p = nl + 1;
    }
}

// One line with its end.
void VerificadorRegistros::linea(const char* r, qint64 n) {
    // Line numbers start at 1, and every line counts, including empty or unreadable ones.
    ++m_linea;
    qint64 largo = n;
    const bool conLF = largo > 0 && r[largo - 1] == '\n';
    if (conLF) --largo;
    const bool conCR = largo > 0 && r[largo - 1] == '\r';
    if (conCR) --largo;
    // A line with no LF can only arrive from termino, as the file's last line. Either missing part
    // gives a single finding, and the record is still checked.
    if (!conLF || !conCR)
        avisa(m_linea, 0, QString(),
              conLF ? QStringLiteral("El registro no termina con CR LF (solo LF).")
                    : QStringLiteral("El último registro no termina con CR LF."));
    registro(r, largo, m_linea);
}

void VerificadorRegistros::registro(const char* r, qint64 n, qint64 linea) {
    int tipo = -1;
    // The first two characters must both be digits to name a type. Example: "05…" gives 5; "A5…"
    // or a one-character line gives -1.
    if (n >= 2 && static_cast<unsigned>(r[0] - '0') <= 9 && static_cast<unsigned>(r[1] - '0') <= 9)
        tipo = (r[0] - '0') * 10 + (r[1] - '0');
    const int f = tipo >= 0 ? fase(tipo) : -1;
    // An unknown type is reported once and is neither counted nor checked any further.
    if (f < 0) {
        const QString visto =
            n == 0 ? QStringLiteral("un registro vacío") : QStringLiteral("\"%1\"").arg(texto(r, qMin<qint64>(n, 2)));
        avisa(linea, 0, n >= 2 ? QStringLiteral("1-2") : QString(),
              QStringLiteral("Tipo de registro desconocido: %1. %2")
                  .arg(visto, m_clase == Clase::Declaracion
                                  ? QStringLiteral("Una declaración lleva los tipos 01, 02, 03, 04, 05 y 90.")
                                  : QStringLiteral("Una presentación de multa lleva los tipos 01, 02, 06 y 90.")));
        return;
    }
    // Counted before the length check, so the 90 totals include records of the wrong length.
    ++cantidad[static_cast<size_t>(tipo)];
    // Types 01, 02 and 06 may appear only once; 03 to 05 may repeat.
    if ((tipo == 1 || tipo == 2 || tipo == 6) && cantidad[static_cast<size_t>(tipo)] > 1)
        avisa(linea, tipo, QString(),
              QStringLiteral("Registro %1 repetido: debe haber uno solo.").arg(dosDigitos(tipo)));
    // m_fase is the highest rank seen so far. Example: in a declaration, a 03 after a 04 has rank
    // 2 against 3 and is reported.
    if (f < m_fase)
        avisa(linea, tipo, QString(),
              QStringLiteral("Registro %1 fuera de orden: los tipos van en el orden %2.")
                  .arg(dosDigitos(tipo), m_clase == Clase::Declaracion ? QStringLiteral("01, 02, 03, 04, 05, 90")
                                                                       : QStringLiteral("01, 02, 06, 90")));
    m_fase = qMax(m_fase, f);
    // Only the first copy of each single record is kept; a repeat is reported but does not replace
    // it.
    if (tipo == 1 && registro01.isEmpty()) registro01 = QByteArray(r, n);
    if (tipo == 2 && registro02.isEmpty()) registro02 = QByteArray(r, n);
    if (tipo == 6 && registro06.isEmpty()) registro06 = QByteArray(r, n);

    const int esperado = DisenioRegistros::largo(tipo);
    // With the wrong length the field positions cannot be trusted, so the character checks and the
    // type rules are skipped.
    if (n != esperado) {
        avisa(linea, tipo, QString(),
              QStringLiteral("El registro %1 tiene %2 caracteres y debe tener %3.")
                  .arg(dosDigitos(tipo))
                  .arg(n)
                  .arg(esperado));
    } else {
        campos(r, tipo, linea);
        reglas(r, tipo, linea);
    }
    // A record of the wrong length still names its customer or count when it is long enough to hold it.
    if (tipo >= 3 && tipo <= 5 && n >= (tipo == 3 ? campo(3, 5).fin() : campo(tipo, tipo == 4 ? 2 : 3).fin()))
        clave(r, tipo, linea);
    // The count of a 90 record is read whenever the record reaches past its count field, even if
    // its length is wrong.
    if (tipo == 90 && n >= campo(90, 2).fin()) cierre(r, linea);
}

// malo collects which classes (digit, text) failed somewhere in the record, and only those drive
// the per-field pass below.
void VerificadorRegistros::campos(const char* r, int tipo, qint64 linea) {
    const unsigned char* a = acepta().bits;
    // One pass over the bytes; the fields are looked at one by one only when something is wrong. Digits
    // and plain ASCII text are told by comparisons the compiler runs many bytes at a time; a stretch of
    // text with a byte beyond ASCII goes through the code page's table.
    unsigned char malo = 0;
    unsigned char visto = 0; // with kUtf8: an "Ã" or "Â" somewhere, and the text fields get a closer look
    const auto* b = reinterpret_cast<const unsigned char*>(r);
    for (const Tramo& t : m_tramos[static_cast<size_t>(tipo)]) {
        const unsigned char* p = b + t.inicio;
        unsigned char fuera = 0;
        // The bad-digit flags are OR-ed together without branching; the failing field is found in
        // the second pass.
        if (t.clase == kDigito) {
            for (int i = 0; i < t.largo; ++i)
                fuera |= static_cast<unsigned char>(static_cast<unsigned char>(p[i] - '0') > 9);
            if (fuera) malo |= kDigito;
            continue;
        }
        // Plain ASCII is accepted unless it is a control character, DEL or a lowercase a-z. A span
        // holding any byte of 0x80 or above is checked again, byte by byte, through the code page
        // table.
        unsigned char alto = 0;
        for (int i = 0; i < t.largo; ++i) {
            const unsigned char c = p[i];
            alto |= static_cast<unsigned char>(c >= 0x80);
            fuera |= static_cast<unsigned char>((c < 0x20) | (c == 0x7F) | (static_cast<unsigned char>(c - 'a') < 26));
        }
        if (fuera) malo |= kTexto;
        if (alto)
            for (int i = 0; i < t.largo; ++i) {
                const unsigned char ab = a[p[i]];
                // Any byte in that span without the text bit marks the record's text as bad.
                malo |= static_cast<unsigned char>(kTexto & ~ab);
                visto |= ab;
            }
    }
    // texturaUtf8 reads this flag. reglas runs right after campos for the same record, so the flag
    // always belongs to the current record.
    m_quizasUtf8 = (visto & kUtf8) != 0;
    const auto disenio = DisenioRegistros::disenio(tipo);
    for (const Campo& c : disenio) {
        // With every character right, only flags, dates and fillers have more to check.
        if (!malo && (c.clase == DisenioRegistros::Clase::Numero || c.clase == DisenioRegistros::Clase::Texto ||
                      c.clase == DisenioRegistros::Clase::Cuit || c.posicion == 1))
            continue;
        const char* v = r + c.posicion - 1;
        // The text is built only when a message may need it; dates always need it for QDate.
        const QString valor = malo || c.clase == DisenioRegistros::Clase::Fecha ? texto(v, c.largo()) : QString();
        switch (c.clase) {
        case DisenioRegistros::Clase::Fijo:
            // The field at position 1 is the record type, which registro has already read.
            if (c.posicion > 1 && std::memcmp(v, c.fijo, static_cast<size_t>(c.largo())) != 0)
                avisa(linea, tipo, c,
                      QStringLiteral("El campo %1 debe ser \"%2\" y es \"%3\".")
                          .arg(QString::fromUtf8(c.nombre), QString::fromLatin1(c.fijo), texto(v, c.largo())));
            break;
        case DisenioRegistros::Clase::Texto:
            // Only searched when some text span failed. A character out of the code page or a
            // control character takes precedence in the message over a lowercase one.
            if (malo & kTexto) {
                bool fuera = false, minuscula = false;
                for (int i = 0; i < c.largo(); ++i) {
                    const auto b = static_cast<unsigned char>(v[i]);
                    if (a[b] & kTexto) continue;
                    if (fueraDePagina(b))
                        fuera = true;
                    else
                        minuscula = true;
                }
                if (fuera)
                    avisa(linea, tipo, c,
                          QStringLiteral("El campo de texto %1 tiene caracteres fuera de la página de códigos "
                                         "Windows-1252 o de control: \"%2\".")
                              .arg(QString::fromUtf8(c.nombre), valor));
                else if (minuscula)
                    avisa(linea, tipo, c,
                          QStringLiteral("El campo de texto %1 tiene minúsculas: \"%2\".")
                              .arg(QString::fromUtf8(c.nombre), valor));
            }
            break;
        default:
            // A non-digit field gets one finding, and the flag and date checks on it are skipped.
            if ((malo & kDigito) && !digitos(v, 0, c.largo())) {
                avisa(linea, tipo, c,
                      QStringLiteral("El campo numérico %1 tiene caracteres que no son dígitos: \"%2\".")
                          .arg(QString::fromUtf8(c.nombre), valor));
                break;
            }
            if (c.clase == DisenioRegistros::Clase::Marca && v[0] != '0' && v[0] != '1')
                avisa(linea, tipo, c,
                      QStringLiteral("El campo %1 debe ser 0 o 1 y es \"%2\".")
                          .arg(QString::fromUtf8(c.nombre), texto(v, 1)));
            // "00000000" is allowed as an empty date. Any other value must be a real calendar day,
            // so a day that its month does not have is rejected.
            if (c.clase == DisenioRegistros::Clase::Fecha && valor != QLatin1String("00000000") &&
                !QDate::fromString(valor, QStringLiteral("yyyyMMdd")).isValid())
                avisa(linea, tipo, c,
                      QStringLiteral("El campo %1 no es una fecha que exista: \"%2\".")
                          .arg(QString::fromUtf8(c.nombre), valor));
            break;
        }
    }
}

// m_claves holds the 03 customers in the order they were read; m_enOrden turns false when one
// arrives smaller than the last. Only the 03 records read so far can be found.
bool VerificadorRegistros::tieneCliente(quint64 clave) {
    if (!m_enOrden) {
        // Customers out of order: sorted once, in place (a later 03 would only come out of the types'
        // order, which is a problem of its own).
        std::sort(m_claves.begin(), m_claves.end());
        m_enOrden = true;
        m_cursor = 0;
    }
    // Consumption and addresses usually come in key order: walking on finds the customer; going back (the
    // addresses begin again from the first customer, or come in any order) searches.
    const size_t n = m_claves.size();
    // Example: with customers 5, 8 and 12 and the cursor at 0, looking up 8 walks the cursor to 1.
    // Looking up 5 next finds 8 > 5 and jumps back with lower_bound to 0.
    if (m_cursor < n && m_claves[m_cursor] > clave)
        m_cursor = static_cast<size_t>(std::lower_bound(m_claves.begin(), m_claves.end(), clave) - m_claves.begin());
    else
        while (m_cursor < n && m_claves[m_cursor] < clave)
            ++m_cursor;
    return m_cursor < n && m_claves[m_cursor] == clave;
}

// Builds one number per record to compare against the previous record of the same type. Example: a
// 04 with customer 123 and address 7 gives 1230007; a 05 with customer 123, class 2 and address 7
// gives (1230+2)*10000+7 = 12320007.
void VerificadorRegistros::clave(const char* r, int tipo, qint64 linea) {
    quint64 cliente = 0;
    quint64 domicilio = 0;
    quint64 clase = 0;
    quint64 orden = 0;
    if (tipo == 3) {
        const Campo& documento = campo(3, 3);
        const Campo& tipoFiscal = campo(3, 4);
        const Campo& fiscal = campo(3, 5);
        // The customer's key is the fiscal key when there is one, otherwise the document.
        if (!digitos(r, tipoFiscal.posicion - 1, tipoFiscal.largo() + fiscal.largo()) ||
            !digitos(r, documento.posicion - 1, documento.largo()))
            return;
        cliente = numero(r, fiscal.posicion - 1, fiscal.largo());
        // The document stands in as the key only when the fiscal type's first character is '0' and
        // the fiscal key is zero.
        if (r[tipoFiscal.posicion - 1] == '0' && cliente == 0)
            cliente = numero(r, documento.posicion - 1, documento.largo());
        orden = cliente;
    } else {
        const Campo& c = campo(tipo, 1);
        const Campo& nro = campo(tipo, 2);
        // For 05 the run reaches one character further, to the class digit that is read below.
        if (!digitos(r, c.posicion - 1, c.largo() + nro.largo() + (tipo == 5 ? 1 : 0))) return;
        cliente = numero(r, c.posicion - 1, c.largo());
        domicilio = numero(r, nro.posicion - 1, nro.largo());
        if (tipo == 4) {
            orden = cliente * 10000 + domicilio;
        } else {
            clase = numero(r, campo(5, 3).posicion - 1, 1);
            orden = (cliente * 10 + clase) * 10000 + domicilio;
        }
    }
    // Said only when something is wrong: the loop runs once per record.
    auto donde = [&] {
        if (tipo == 3) return QStringLiteral("cliente %1").arg(cliente);
        if (tipo == 4) return QStringLiteral("cliente %1, domicilio %2").arg(cliente).arg(domicilio);
        return QStringLiteral("cliente %1, domicilio %2 de tipo %3").arg(cliente).arg(domicilio).arg(clase);
    };
    const auto t = static_cast<size_t>(tipo);
    // Only a repeat of the record just before is caught here. Repeats further apart among the 03
    // records are found in termino, once the keys are known to be out of order.
    if (m_hayClave[t] && orden == m_ultimaClave[t]) {
        avisa(linea, tipo, QString(),
              tipo == 3 ? QStringLiteral("La clave de cliente %1 está repetida.").arg(cliente)
                        : QStringLiteral("Registro %1 repetido (%2).").arg(dosDigitos(tipo), donde()));
    } else if (m_hayClave[t] && orden < m_ultimaClave[t]) {
        // Any order is allowed; the first record out of order is told once per type.
        if (!m_desordenado[t])
            nota(linea, tipo, QString(),
                 QStringLiteral("Los registros %1 no vienen en el orden de la clave desde este (%2): se aceptan en "
                                "cualquier orden.")
                     .arg(dosDigitos(tipo), donde()));
        m_desordenado[t] = true;
        // This makes termino sort the customers and search them for repeats.
        if (tipo == 3) m_clavesOrdenadas = false;
    }
    m_ultimaClave[t] = orden;
    m_hayClave[t] = true;
    if (tipo == 3) {
        // Keeps tieneCliente from running a cursor walk over an unsorted list.
        if (!m_claves.empty() && cliente < m_claves.back()) m_enOrden = false;
        m_claves.push_back(cliente);
    } else if (!tieneCliente(cliente)) {
        avisa(linea, tipo, posiciones(campo(tipo, 1)),
              QStringLiteral("El cliente %1 del registro %2 no tiene registro 03.").arg(cliente).arg(dosDigitos(tipo)));
    }
}

// The type is read at 0-based offsets 2-3 and the count at 4-10. Example: "900300001234" gives
// type 3 and count 1234. If any of these nine characters is not a digit, the 90 is ignored here.
void VerificadorRegistros::cierre(const char* r, qint64 linea) {
    if (!digitos(r, 2, 9)) return;
    m_cierres.push_back({static_cast<int>(numero(r, 2, 2)), static_cast<qint64>(numero(r, 4, 7)), linea});
}

// Must be called once, after the last agrego, or the final line and every whole-file check are
// lost.
void VerificadorRegistros::termino() {
    if (!m_resto.isEmpty() || m_sobrante > 0) completoResto();
    // An empty declaration gets a single finding. An empty fine goes on to report every missing
    // record instead.
    if (m_clase == Clase::Declaracion && m_linea == 0) {
        avisa(0, 0, QString(), QStringLiteral("El archivo de registros está vacío."));
        return;
    }
    const std::vector<int> contados =
        m_clase == Clase::Declaracion ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{1, 2, 6};
    // A declaration may be generated before its signer is entered: the authority's side asks for him, so
    // the archive is not wrong, but the company should know.
    if (cantidad[1] == 0)
        nota(0, 1, QString(), LiqDDJJ::avisoSinFirmante());
    // 02 is required in both classes and 06 only in a fine; a missing 01 was only a notice above.
    for (const int tipo : {2, 6}) {
        if (tipo == 6 && m_clase == Clase::Declaracion) continue;
        if (cantidad[static_cast<size_t>(tipo)] == 0)
            avisa(0, tipo, QString(), QStringLiteral("Falta el registro %1.").arg(dosDigitos(tipo)));
    }
    const Campo& cuenta = campo(90, 2);
    std::vector<bool> visto(contados.size(), false);
    // The i-th 90 record in the file must count the i-th counted type. Example: in a declaration,
    // 90 records for 01, 03 and 02 leave the 03 and the 02 out of order.
    for (size_t i = 0; i < m_cierres.size(); ++i) {
        const Cierre& c = m_cierres[i];
        const auto it = std::find(contados.begin(), contados.end(), c.tipo);
        if (it == contados.end()) {
            avisa(c.linea, 90, posiciones(campo(90, 1)),
                  QStringLiteral("Registro 90 de un tipo que no se cuenta: %1.").arg(dosDigitos(c.tipo)));
            continue;
        }
        const auto k = static_cast<size_t>(it - contados.begin());
        if (visto[k]) {
            avisa(c.linea, 90, posiciones(campo(90, 1)),
                  QStringLiteral("Registro 90 del tipo %1 repetido.").arg(dosDigitos(c.tipo)));
            continue;
        }
        visto[k] = true;
        if (k != i)
            avisa(c.linea, 90, posiciones(campo(90, 1)),
                  QStringLiteral("Registro 90 del tipo %1 fuera de orden: van en el orden de los tipos %2.")
                      .arg(dosDigitos(c.tipo),
                           m_clase == Clase::Declaracion ? QStringLiteral("01 a 05") : QStringLiteral("01, 02 y 06")));
        const qint64 hay = cantidad[static_cast<size_t>(c.tipo)];
        if (c.cantidad != hay)
            avisa(c.linea, 90, posiciones(cuenta),
                  QStringLiteral("El registro 90 del tipo %1 cuenta %2 registros y el archivo tiene %3.")
                      .arg(dosDigitos(c.tipo))
                      .arg(c.cantidad)
                      .arg(hay));
    }
    for (size_t k = 0; k < contados.size(); ++k)
        if (!visto[k])
            avisa(0, 90, QString(), QStringLiteral("Falta el registro 90 del tipo %1.").arg(dosDigitos(contados[k])));
    if (!m_clavesOrdenadas) {
        // Out of order, a repeated key need not come right after its twin.
        std::vector<quint64>& c = m_claves;
        std::sort(c.begin(), c.end());
        // After sorting, each repeated key is reported once, at its first repeat. Example: 7, 7, 7
        // gives a single finding.
        for (size_t i = 1; i < c.size(); ++i)
            if (c[i] == c[i - 1] && (i < 2 || c[i - 2] != c[i]))
                avisa(0, 3, QString(), QStringLiteral("La clave de cliente %1 está repetida.").arg(c[i]));
    }
}

void VerificadorRegistros::codigo(qint64 valor, qint64 linea, int tipo, int indice, const char* que) {
    avisa(linea, tipo, campo(tipo, indice),
          QStringLiteral("El código %1 de %2 no figura en las tablas de referencia del programa.")
              .arg(valor)
              .arg(QString::fromUtf8(que)));
}

// Text written as UTF-8 and read back as Windows-1252 shows as "Ã" or "Â" followed by a byte of 0x80-0xBF:
// the authority would file the name garbled.
void VerificadorRegistros::texturaUtf8(const char* r, int tipo, int indice, qint64 linea) {
    // The bytes are searched only when campos saw a 0xC2 or 0xC3 in a text span of this record.
    if (!m_quizasUtf8) return;
    const Campo& c = campo(tipo, indice);
    const auto* v = reinterpret_cast<const unsigned char*>(r + c.posicion - 1);
    // Looks for a lead byte followed by a continuation byte of 0x80-0xBF, such as 0xC3 followed by
    // 0x89. Each field gets at most one notice.
    for (int i = 0; i + 1 < c.largo(); ++i)
        if ((v[i] == 0xC3 || v[i] == 0xC2) && v[i + 1] >= 0x80 && v[i + 1] <= 0xBF) {
            nota(linea, tipo, posiciones(c),
                 QStringLiteral("El texto de %1 parece escrito en UTF-8 y leído como Windows-1252: \"%2\".")
                     .arg(QString::fromUtf8(c.nombre), texto(r + c.posicion - 1, c.largo()).trimmed()));
            return;
        }
}

// The rules a record of the right length must keep beyond its characters.
void VerificadorRegistros::reglas(const char* r, int tipo, qint64 linea) {
    // Returns nullopt for a field that is not all digits; campos has already reported it.
    auto valor = [r, tipo](int indice) -> std::optional<qint64> {
        const Campo& c = campo(tipo, indice);
        if (!digitos(r, c.posicion - 1, c.largo())) return std::nullopt;
        return static_cast<qint64>(numero(r, c.posicion - 1, c.largo()));
    };
    auto cero = [](const std::optional<qint64>& v) { return v && *v == 0; };
    const CodigosReferencia* k = m_codigos;
    // A code that is 0 was not given; one that was given must be in its table.
    auto tabla = [&](int indice, const auto& t, const char* que, bool ceroVale = true) {
        const auto v = valor(indice);
        if (!k || !v || (ceroVale && *v == 0)) return;
        if (*v < 0 || *v >= static_cast<qint64>(t.size()) || !t[static_cast<size_t>(*v)])
            codigo(*v, linea, tipo, indice, que);
    };
    switch (tipo) {
    case 1:
        texturaUtf8(r, 1, 2, linea);
        texturaUtf8(r, 1, 3, linea);
        break;
    case 2: {
        const Campo& cTipo = campo(2, 1);
        const char t = r[cTipo.posicion - 1];
        const auto rectif = valor(2);
        // Only the first broken rule of this chain is reported: a type outside 1-3, a type that
        // does not fit the archive's class, and then a rectification number that does not fit the
        // type.
        if (t < '1' || t > '3') {
            avisa(linea, 2, cTipo,
                  QStringLiteral("El tipo de declaración debe ser 1 (original), 2 (rectificativa) o 3 (multa) y es "
                                 "\"%1\".")
                      .arg(texto(&t, 1)));
        } else if (m_clase == Clase::Declaracion && t == '3') {
            avisa(linea, 2, cTipo,
                  QStringLiteral("Una declaración jurada (registros 03 a 05) no puede ser de tipo 3: ese es el tipo de "
                                 "una presentación de multa."));
        } else if (m_clase == Clase::Multa && t != '3') {
            avisa(linea, 2, cTipo,
                  QStringLiteral("Una presentación de multa debe ser de tipo 3 y el registro dice %1.").arg(t));
        } else if (rectif && t != '2' && *rectif != 0) {
            avisa(linea, 2, campo(2, 2),
                  QStringLiteral("Una declaración %1 lleva el número de rectificación 00 y el registro dice %2.")
                      .arg(t == '1' ? QStringLiteral("original") : QStringLiteral("de multa"))
                      .arg(*rectif, 2, 10, QLatin1Char('0')));
        } else if (t == '2' && cero(rectif)) {
            avisa(linea, 2, campo(2, 2),
                  QStringLiteral("Una rectificativa lleva un número de rectificación de 01 a 99 y el registro dice "
                                 "00."));
        }
        const auto servicio = valor(5);
        // The service is remembered for the 04 and 05 records that follow, which pick their unit
        // table and address rule by it.
        if (servicio) m_servicio = static_cast<int>(*servicio);
        if (k) {
            tabla(5, k->servicio, "tipo de servicio", false);
            tabla(7, k->presentacion, "tipo de presentación", false);
        }
        const auto periodo = valor(4);
        const auto presentacion = valor(7);
        // The period is checked against the presentation type's own table, only when that type is
        // a known one.
        if (k && periodo && presentacion && k->presentacion[static_cast<size_t>(*presentacion)] &&
            !k->periodo[static_cast<size_t>(*presentacion)][static_cast<size_t>(*periodo)])
            avisa(linea, 2, campo(2, 4),
                  QStringLiteral("El período %1 no corresponde a una presentación de tipo %2.")
                      .arg(*periodo)
                      .arg(*presentacion));
        break;
    }
    case 3: {
        const Campo& nombre = campo(3, 1);
        // A name made only of spaces counts as blank.
        if (std::all_of(r + nombre.posicion - 1, r + nombre.fin(), [](char c) { return c == ' '; }))
            avisa(linea, 3, nombre, QStringLiteral("El nombre del cliente está en blanco."));
        const auto documento = valor(3);
        const auto fiscal = valor(5);
        // A customer needs a document or a fiscal key; only one that is a readable zero counts as
        // missing.
        if (cero(documento) && cero(fiscal))
            avisa(linea, 3, QString(),
                  QStringLiteral("El registro 03 no identifica al cliente: el número de documento y la clave fiscal "
                                 "son cero."));
        // Only a non-zero fiscal key is checked for its CUIT prefix and check digit.
        if (fiscal && *fiscal != 0) {
            const Campo& c = campo(3, 5);
            const std::string_view cuit(r + c.posicion - 1, static_cast<size_t>(c.largo()));
            if (!Validacion::prefijoYDigitoCuit(cuit))
                avisa(linea, 3, c,
                      QStringLiteral("La clave fiscal %1 no es un CUIT válido (prefijo o dígito verificador).")
                          .arg(QString::fromLatin1(cuit.data(), c.largo())));
        }
        if (k) {
            tabla(2, k->tipoDocumento, "tipo de documento");
            tabla(4, k->tipoClave, "tipo de clave fiscal");
            tabla(6, k->categoriaIva, "categoría de IVA");
        }
        texturaUtf8(r, 3, 1, linea);
        break;
    }
    case 4:
        if (k) {
            tabla(3, k->prestacion, "tipo de prestación");
            tabla(5, k->facturacion, "facturación");
            // The unit table is chosen by the service from the 02. With no usable service read
            // yet, or one outside 0-9, the unit is not checked.
            if (m_servicio >= 0 && m_servicio < 10)
                tabla(7, k->medida[static_cast<size_t>(m_servicio)], "unidad de medida");
            tabla(9, k->conexion, "tipo de conexión");
        }
        break;
    case 5: {
        const auto tipoDomicilio = valor(3);
        // The address type must be 1 or 2, and service 6 (mobile telephony) admits only billing
        // addresses.
        if (tipoDomicilio && *tipoDomicilio != 1 && *tipoDomicilio != 2)
            avisa(linea, 5, campo(5, 3),
                  QStringLiteral("El tipo de domicilio debe ser 1 (suministro) o 2 (facturación) y es %1.")
                      .arg(*tipoDomicilio));
        else if (tipoDomicilio && *tipoDomicilio == 1 && m_servicio == 6)
            avisa(linea, 5, campo(5, 3),
                  QStringLiteral("Una declaración de telefonía móvil no lleva domicilios de suministro: solo de "
                                 "facturación."));
        if (k) tabla(15, k->provincia, "provincia");
        texturaUtf8(r, 5, 4, linea);
        texturaUtf8(r, 5, 13, linea);
        break;
    }
    case 6:
        // The fine type must be in its table even when it is 0.
        if (k) tabla(1, k->tipoMulta, "tipo de multa", false);
        break;
    default:
        break;
    }
}
