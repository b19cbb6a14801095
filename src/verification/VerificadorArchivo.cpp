/*
 * Checks one submitted archive by reading it once from front to back. A single source closure
 * feeds every LectorZip, the outer one and the one nested in DJTOLV2.zip, so the MD5 digest, the
 * progress calls and cancelling all see each byte exactly once and in file order. The entries are
 * read first, then each reader's central directory, then the rest of the file for the digest; only
 * after that are the name, the records gathered by VerificadorRegistros, Control.xml and the fines
 * document compared with each other. Every finding goes through Hallazgos into the Resultado,
 * which lineas, csv and json then render.
 */
#include "verification/VerificadorArchivo.h"

#include "data/ProgramPaths.h"
#include "data/cadenaSAD.h"
#include "fines/CodigoBarras.h"
#include "generation/DisenioRegistros.h"
#include "verification/CodigosReferencia.h"
#include "verification/LectorZip.h"
#include "verification/VerificadorRegistros.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>
#include <optional>
#include <vector>

namespace {
// Entry names are compared as raw bytes, exactly and case-sensitively, with the names the zip
// headers carry.
const QByteArray kControl = QByteArrayLiteral("Control.xml");
const QByteArray kInterior = QByteArrayLiteral("DJTOLV2.zip");
const QByteArray kTxt = QByteArrayLiteral("DJTOLV2.txt");
const QByteArray kXml = QByteArrayLiteral("DJTOLV2.xml");
// Places used in findings about the archive's name and about the outer zip as a whole.
const QString kNombre = QStringLiteral("nombre del archivo");
const QString kZip = QStringLiteral("archivo zip");
// 64 << 20 = 67,108,864 bytes: the cap for Control.xml and the fines XML, which are held whole in
// memory; the record text is streamed instead and has no cap.
constexpr qint64 kMaxDocumento = 64 << 20;

// The position in this list gives the service code: index + 1, so "Gas" is 3. The alternation in
// leoNombre lists the same words, so a matched name always finds its word here.
const QStringList& servicios() {
    static const QStringList s = {QStringLiteral("Energia"), QStringLiteral("Agua"),
                                  QStringLiteral("Gas"),     QStringLiteral("Telefonia por Red"),
                                  QStringLiteral("TV"),      QStringLiteral("Telefonia Movil")};
    return s;
}

// What the archive's name says.
struct Nombre {
    VerificadorArchivo::Tipo tipo = VerificadorArchivo::Tipo::Desconocido;
    QString cuit;
    int anio = 0;
    int periodo = 0;
    int servicio = 0;
    QString presentacion;
    QString tipoDJ;
    int rectif = 0;
    int tipoMulta = 0;
    QString digesto;
};

// Tries the declaration pattern, then the fine pattern, then only the digest suffix; Tipo stays
// Desconocido unless one of the first two matches. For "CUIT" + 11 digits + " - PERIODO 202403 -
// SERVICIO Gas - PRESENTACION Mensual - TIPODJ Original _" + 32 hex digits + ".zip", it gives anio
// 2024, periodo 3, servicio 3, presentacion "Mensual", tipoDJ "Original" and rectif 0.
Nombre leoNombre(const QString& nombre) {
    static const QString servicio = QStringLiteral("(Energia|Agua|Gas|Telefonia por Red|TV|Telefonia Movil)");
    // The digest must be uppercase hex here, and " - RECT n" is optional; the underscore follows
    // the TIPODJ word (or the RECT number) after one space.
    static const QRegularExpression declaracion(
        QStringLiteral("^CUIT (\\d{11}) - PERIODO (\\d{4})(\\d{2}) - SERVICIO %1 - PRESENTACION (.+) - TIPODJ "
                       "([^ ]+)(?: - RECT (\\d+))? _([0-9A-F]{32})\\.zip$")
            .arg(servicio));
    // Here "-MULTA" has no space before it and the fine type is a single digit.
    static const QRegularExpression multa(
        QStringLiteral("^CUIT (\\d{11}) - PERIODO (\\d{4})(\\d{2}) - SERVICIO %1 - PRESENTACION (.+) -MULTA (\\d) "
                       "\\(PRES PAGO\\)_([0-9A-F]{32})\\.zip$")
            .arg(servicio));
    // Fallback for any other name: a trailing "_" + 32 hex digits in either case, so the digest
    // can still be checked.
    static const QRegularExpression digesto(QStringLiteral("_([0-9A-Fa-f]{32})\\.zip$"));
    Nombre n;
    // Groups 1 to 5 sit at the same places in both full patterns, so one lambda fills the shared
    // fields.
    auto comun = [&](const QRegularExpressionMatch& m) {
        n.cuit = m.captured(1);
        n.anio = m.captured(2).toInt();
        n.periodo = m.captured(3).toInt();
        n.servicio = static_cast<int>(servicios().indexOf(m.captured(4))) + 1;
        // The greedy (.+) can keep spaces next to " - ", so they are trimmed here.
        n.presentacion = m.captured(5).trimmed();
    };
    if (const auto m = declaracion.match(nombre); m.hasMatch()) {
        n.tipo = VerificadorArchivo::Tipo::Declaracion;
        comun(m);
        n.tipoDJ = m.captured(6);
        // With no RECT group the capture is empty and toInt() gives 0, so an original declaration
        // has rectif 0.
        n.rectif = m.captured(7).toInt();
        n.digesto = m.captured(8);
    } else if (const auto m2 = multa.match(nombre); m2.hasMatch()) {
        n.tipo = VerificadorArchivo::Tipo::Multa;
        comun(m2);
        n.tipoMulta = m2.captured(6).toInt();
        n.digesto = m2.captured(7);
    } else if (const auto m3 = digesto.match(nombre); m3.hasMatch()) {
        // Upper-cased so it compares with the uppercase hex digest computed later; the full
        // patterns accept only uppercase.
        n.digesto = m3.captured(1).toUpper();
    }
    return n;
}

// An XML document as the checks need it.
struct Documento {
    // Set only when the reader reported an error; the other fields may still hold what was read
    // before it.
    QString error; // not well-formed
    // The encoding named in the XML declaration, empty when there is none.
    QString codificacion;
    QString raiz;
    // The TipoXml attribute of the root element.
    QString tipoXml;
    // Names of the root's children, in document order, repeats included.
    QStringList secciones;
    // Children of DATOS-WEB by name; a repeated name keeps its last text.
    QMap<QString, QString> web;
    // Every DATOS-WEB child name in order, repeats included, so a repeat still fails the order
    // check.
    QStringList ordenWeb;
    // Each DATOS element's full text with its 1-based ordinal, which findings report as its line.
    QList<QPair<QString, qint64>> datos; // DATOS texts and their order
};

// Walks the document keeping the element depth in nivel: 1 is the root, 2 its sections, 3 the
// fields of DATOS-WEB.
Documento leoDocumento(const QByteArray& bytes) {
    Documento d;
    QXmlStreamReader x(bytes);
    int nivel = 0;
    QString seccion;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartDocument:
            d.codificacion = x.documentEncoding().toString();
            break;
        case QXmlStreamReader::StartElement:
            ++nivel;
            if (nivel == 1) {
                d.raiz = x.name().toString();
                d.tipoXml = x.attributes().value(QStringLiteral("TipoXml")).toString();
            } else if (nivel == 2) {
                seccion = x.name().toString();
                d.secciones.append(seccion);
                if (seccion == QLatin1String("DATOS")) {
                    const qint64 orden = d.datos.size() + 1;
                    // readElementText consumes through the element's end tag, so no EndElement
                    // event arrives for it; nivel is lowered by hand to keep the depth right.
                    d.datos.append({x.readElementText(QXmlStreamReader::IncludeChildElements), orden});
                    --nivel;
                }
            } else if (nivel == 3 && seccion == QLatin1String("DATOS-WEB")) {
                const QString nombre = x.name().toString();
                d.ordenWeb.append(nombre);
                // Same as for DATOS: the text is read whole and the depth restored by hand.
                d.web.insert(nombre, x.readElementText(QXmlStreamReader::IncludeChildElements));
                --nivel;
            }
            break;
        case QXmlStreamReader::EndElement:
            --nivel;
            break;
        default:
            break;
        }
    }
    // Checked after the loop, since atEnd() also becomes true on an error.
    if (x.hasError())
        d.error = QStringLiteral("no es un documento XML bien formado (línea %1, columna %2: %3).")
                      .arg(x.lineNumber())
                      .arg(x.columnNumber())
                      .arg(x.errorString());
    return d;
}

// Two digits at least, zero-padded: 3 gives "03", 90 gives "90", 123 stays "123".
QString dos(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// A field of a record, when the record has its length and the field its digits.
std::optional<qint64> campoNumero(const QByteArray& r, int tipo, int indice) {
    // A record of any other length, an empty one from a missing record included, gives no value.
    // Positions are 1-based: a field at position 5 with length 3 reads bytes 4 to 6 of the array;
    // "007" gives 7 and "0a1" gives nothing.
    if (r.size() != DisenioRegistros::largo(tipo)) return std::nullopt;
    const auto& c = DisenioRegistros::disenio(tipo)[static_cast<size_t>(indice)];
    qint64 v = 0;
    for (int i = 0; i < c.largo(); ++i) {
        const char ch = r.at(c.posicion - 1 + i);
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

QString campoTexto(const QByteArray& r, int tipo, int indice) {
    // The null QString for a record of the wrong length makes the comparisons below skip the
    // field.
    if (r.size() != DisenioRegistros::largo(tipo)) return QString();
    const auto& c = DisenioRegistros::disenio(tipo)[static_cast<size_t>(indice)];
    return QString::fromLatin1(r.mid(c.posicion - 1, c.largo()));
}

// Counts every problem and keeps the first kMaxListados of them in the result.
class Hallazgos {
public:
    // Keeps a reference to the result, so it must not outlive it.
    explicit Hallazgos(VerificadorArchivo::Resultado& r) : m_r(r) {}

    // Warnings (aviso) and problems are counted apart; each list keeps only the first kMaxListados
    // entries, while the counts go on, so cierreTexto can say how many were left out.
    void avisa(const Hallazgo& h) {
        if (h.aviso) {
            ++m_r.cantidadAvisos;
            if (m_r.avisos.size() < VerificadorArchivo::kMaxListados) m_r.avisos.append(h);
            return;
        }
        ++m_r.problemas;
        if (m_r.hallazgos.size() < VerificadorArchivo::kMaxListados) m_r.hallazgos.append(h);
    }
    void avisa(const QString& lugar, const QString& mensaje) {
        avisa(Hallazgo{lugar, 0, QString(), QString(), mensaje});
    }
    // The same as avisa but marked as a warning, which counts in cantidadAvisos instead of
    // problemas.
    void nota(const QString& lugar, const QString& mensaje) {
        avisa(Hallazgo{lugar, 0, QString(), QString(), mensaje, true});
    }

    VerificadorArchivo::Resultado& m_r;
};
} // namespace

namespace {
// A character of the fines document's records: one byte of the code page, and no C1 control (a
// character 0x80-0x9F stands for itself in the document, not for the code page's character of that byte).
bool enPagina(char32_t c) {
    // ASCII, and 0xA0 to 0xFF, where Latin-1 and Windows-1252 give the same character.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    // What remains below 0xA0 is 0x80 to 0x9F, the C1 controls, which are rejected.
    if (c < 0xA0) return false;
    // Above 0xFF a character counts only when Windows-1252 gives it for one of the bytes 0x80 to
    // 0x9F.
    for (int b = 0x80; b < 0xA0; ++b)
        if (SAD::caracterCp1252(static_cast<unsigned char>(b)) == c) return true;
    return false;
}

// 1 and 2 have their own text and every other value gets the third, so callers check the range
// themselves.
QString descripcionMulta(qint64 tipo) {
    return tipo == 1 ? QStringLiteral("DEBERES FORMALES")
           : tipo == 2 ? QStringLiteral("POR OMISION")
                       : QStringLiteral("DEFRAUDACION");
}
} // namespace

// The first candidate that exists as a file, in this order; an empty string when none does.
QString VerificadorArchivo::buscoReferencia() {
    const QString nombre = QStringLiteral("Sistema.db");
    QStringList lugares = {ProgramPaths::referenceDatabase()};
    // applicationDirPath needs an application object, so that candidate is added only when one
    // exists.
    if (QCoreApplication::instance()) lugares.append(QCoreApplication::applicationDirPath() + QLatin1Char('/') + nombre);
    lugares.append(QStringLiteral("/usr/lib/tolv2/") + nombre);
    for (const QString& l : lugares)
        if (QFileInfo(l).isFile()) return l;
    return QString();
}

// The result fills in step by step: a file that cannot be opened or read sets legible false, and
// cancelling returns at once with the findings made so far.
VerificadorArchivo::Resultado VerificadorArchivo::verifico(const QString& archivo) {
    Resultado r;
    r.archivo = archivo;
    QFile f(archivo);
    const QFileInfo info(archivo);
    // A missing path, a folder or an open failure ends here with no findings, only errorLectura.
    if (!info.exists() || info.isDir() || !f.open(QIODevice::ReadOnly)) {
        r.legible = false;
        r.errorLectura = !info.exists() ? QStringLiteral("No existe el archivo.")
                         : info.isDir() ? QStringLiteral("Es una carpeta, no un archivo.")
                                        : QStringLiteral("No se puede leer el archivo: ") + f.errorString();
        return r;
    }
    Hallazgos v(r);
    // Codes preset in codigosLeidos are used as they are; otherwise they are read from referencia.
    // k is null when neither is available, and then the code checks are skipped and a note is
    // added at the end.
    const std::optional<CodigosReferencia> codigos =
        codigosLeidos ? std::nullopt : CodigosReferencia::leo(referencia);
    const CodigosReferencia* k = codigosLeidos ? codigosLeidos : codigos ? &*codigos : nullptr;

    // The name.
    const Nombre nombre = leoNombre(info.fileName());
    // An unknown name is reported but the contents are still checked; only a digest suffix may
    // have been taken from it.
    if (nombre.tipo == Tipo::Desconocido)
        v.avisa(kNombre, QStringLiteral("El nombre no sigue el formato de una declaración jurada (\"CUIT … - PERIODO "
                                        "… - SERVICIO … - PRESENTACION … - TIPODJ … _DIGESTO.zip\") ni el de una "
                                        "presentación de multa (\"… -MULTA n (PRES PAGO)_DIGESTO.zip\")."));
    r.tipo = nombre.tipo;

    // The file, read once from front to back: digest, progress, cancelling.
    const qint64 total = f.size();
    QCryptographicHash md5(QCryptographicHash::Md5);
    qint64 leidos = 0;
    bool falloLectura = false;
    // Every read of the file goes through here. Once cancelled or failed it keeps answering -1, so
    // every reader above it stops too, and the caller tells the two apart by r.cancelado and
    // falloLectura.
    LectorZip::Fuente fuente = [&](char* datos, qint64 n) -> qint64 {
        if (r.cancelado || falloLectura) return -1;
        // Cancelling is polled before each read, so it takes effect between blocks.
        if (cancelar && cancelar()) {
            r.cancelado = true;
            return -1;
        }
        const qint64 k = f.read(datos, n);
        if (k < 0) {
            falloLectura = true;
            return -1;
        }
        // Only the bytes actually read go into the digest, in order, so it covers the file exactly
        // when the final drain reaches its end.
        md5.addData(QByteArrayView(datos, k));
        leidos += k;
        if (progreso) progreso(leidos, total);
        return k;
    };

    QByteArray control;
    QByteArray documentoMulta;
    // -1 until the data entry was read cleanly to its end; then its inflated size, compared with
    // TAMANIO.
    qint64 tamanioDatos = -1;
    std::unique_ptr<VerificadorRegistros> registros;
    Tipo tipoInterior = Tipo::Desconocido;
    // Findings of the record verifier go into the same counters and lists.
    auto avisoRegistro = [&v](const Hallazgo& h) { v.avisa(h); };

    LectorZip zip(fuente);
    LectorZip::Entrada e;
    QList<QByteArray> entradas;
    int controles = 0, interiores = 0;
    // Reads the current entry into destino. True only at a clean end (leo gives 0); false on a
    // reader failure (-1) or when the next block would pass maximo. With 64 KiB blocks and a 64
    // MiB cap, 1,024 full blocks still fit and the 1,025th fails. Callers tell the two false cases
    // apart by whether the reader's error() is empty.
    auto leoTodo = [](LectorZip& z, QByteArray& destino, qint64 maximo) {
        destino.clear();
        QByteArray bloque(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 k = z.leo(bloque.data(), bloque.size());
            if (k <= 0) return k == 0;
            if (destino.size() + k > maximo) return false;
            destino.append(bloque.constData(), k);
        }
    };
    while (zip.siguiente(e)) {
        // Every name goes in, repeats included, so the comparison with the central directory
        // covers all entries.
        entradas.append(e.nombre);
        if (e.nombre == kControl) {
            // Only the first Control.xml is read and checked; a repeat is reported and left to
            // siguiente.
            if (++controles > 1) {
                v.avisa(kZip, QStringLiteral("La entrada Control.xml está repetida."));
                continue;
            }
            // A reader failure is not reported here; it surfaces afterwards through zip.error().
            if (!leoTodo(zip, control, kMaxDocumento) && zip.error().isEmpty())
                v.avisa(QString::fromLatin1(kControl), QStringLiteral("El documento de control es demasiado grande."));
        } else if (e.nombre == kInterior) {
            if (++interiores > 1) {
                v.avisa(kZip, QStringLiteral("La entrada DJTOLV2.zip está repetida."));
                continue;
            }
            // The nested reader's source is the outer reader's data for this entry, so DJTOLV2.zip
            // is inflated on the fly and never stored. It must be finished before the outer
            // siguiente() is called again.
            LectorZip interior([&zip](char* datos, qint64 n) { return zip.leo(datos, n); });
            LectorZip::Entrada ie;
            QList<QByteArray> internas;
            // Only the first .txt or .xml counts as the data; any later one is reported like a
            // foreign entry.
            bool hayDatos = false;
            while (interior.siguiente(ie)) {
                internas.append(ie.nombre);
                const bool txt = ie.nombre == kTxt;
                const bool xml = ie.nombre == kXml;
                if ((!txt && !xml) || hayDatos) {
                    v.avisa(QString::fromLatin1(kInterior),
                            QStringLiteral("DJTOLV2.zip tiene una entrada que no corresponde: %1.")
                                .arg(QString::fromLatin1(ie.nombre)));
                    continue;
                }
                hayDatos = true;
                // The entry's name, not the archive's name, decides this type; the two are
                // compared further down.
                tipoInterior = txt ? Tipo::Declaracion : Tipo::Multa;
                if (txt) {
                    registros = std::make_unique<VerificadorRegistros>(VerificadorRegistros::Clase::Declaracion,
                                                                       QString::fromLatin1(kTxt), avisoRegistro, k);
                    // The records are fed to the verifier in 1 MiB blocks, never held whole.
                    QByteArray bloque(1 << 20, Qt::Uninitialized);
                    qint64 k = 0;
                    while ((k = interior.leo(bloque.data(), bloque.size())) > 0)
                        registros->agrego(bloque.constData(), k);
                    // Only a clean end closes the verifier and sets the size; after -1
                    // tamanioDatos stays -1, so the size check is skipped.
                    if (k == 0) {
                        registros->termino();
                        // The inflated bytes the reader gave, which is DJTOLV2.txt's size.
                        tamanioDatos = static_cast<qint64>(interior.entregados());
                    }
                } else if (leoTodo(interior, documentoMulta, kMaxDocumento)) {
                    tamanioDatos = documentoMulta.size();
                } else if (interior.error().isEmpty()) {
                    v.avisa(QString::fromLatin1(kXml), QStringLiteral("El documento de la multa es demasiado grande."));
                }
            }
            // A failure of the outer reader ends the loop; it is reported after the loop.
            if (!zip.error().isEmpty()) break;
            if (!interior.error().isEmpty()) {
                // A failure of the inner reader's source belongs to the outer reader or the file
                // and is reported from there, so it is not reported twice.
                if (!interior.fuenteFallo())
                    v.avisa(QString::fromLatin1(kInterior), interior.noEsZip()
                                                                ? QStringLiteral("DJTOLV2.zip no es un archivo zip.")
                                                                : interior.error());
            } else {
                // Read only when siguiente() answered false with no error, as LectorZip requires.
                QList<QByteArray> directorio;
                if (!interior.directorio(directorio))
                    v.avisa(QString::fromLatin1(kInterior), interior.error());
                else if (directorio != internas)
                    v.avisa(QString::fromLatin1(kInterior),
                            QStringLiteral("El directorio de DJTOLV2.zip no coincide con sus entradas."));
                // A missing data entry is reported only for an inner archive that read cleanly to
                // its directory.
                if (!hayDatos)
                    v.avisa(QString::fromLatin1(kInterior),
                            QStringLiteral("DJTOLV2.zip no tiene la entrada DJTOLV2.txt (declaración) ni DJTOLV2.xml "
                                           "(multa)."));
            }
        } else {
            v.avisa(kZip, QStringLiteral("El archivo tiene una entrada que no corresponde: %1.")
                              .arg(QString::fromLatin1(e.nombre)));
        }
    }
    // False when the outer archive failed to read; the checks that need every entry to have been
    // seen then stay off.
    bool zipLegible = true;
    if (!zip.error().isEmpty()) {
        zipLegible = false;
        // A read failure of the file turns the whole result into unreadable; findings about the
        // archive would be meaningless.
        if (falloLectura) {
            r.legible = false;
            r.errorLectura = QStringLiteral("No se puede leer el archivo: ") + f.errorString();
            return r;
        }
        // A cancelled reading returns quietly, with no finding for the failure it caused.
        if (r.cancelado) return r;
        v.avisa(kZip, zip.error());
    } else {
        QList<QByteArray> directorio;
        // Reading the directory also reads the file, so cancelling may show up here as well.
        if (!zip.directorio(directorio)) {
            if (r.cancelado) return r;
            v.avisa(kZip, zip.error());
        } else if (directorio != entradas) {
            v.avisa(kZip, QStringLiteral("El directorio del archivo zip no coincide con sus entradas."));
        }
    }
    // The reader's error was already reported above; with no archive there is no digest comparison
    // either.
    if (zip.noEsZip()) {
        // Nothing inside to look at: the name is all that can be told besides.
        return r;
    }
    // A broken archive may stop before its entries, so their absence is reported only when it read
    // cleanly.
    if (zipLegible) {
        if (controles == 0) v.avisa(kZip, QStringLiteral("Falta la entrada Control.xml."));
        if (interiores == 0) v.avisa(kZip, QStringLiteral("Falta la entrada DJTOLV2.zip."));
    }

    // The rest of the file for the digest.
    {
        // Drains whatever follows through fuente, in 256 KiB blocks, so the digest covers the
        // whole file; the loop stops at the end (0) or at -1.
        QByteArray bloque(1 << 18, Qt::Uninitialized);
        while (fuente(bloque.data(), bloque.size()) > 0) {
        }
        if (r.cancelado) return r;
        if (falloLectura) {
            r.legible = false;
            r.errorLectura = QStringLiteral("No se puede leer el archivo: ") + f.errorString();
            return r;
        }
    }
    // Uppercase hex, the same form the name patterns accept.
    const QString digesto = QString::fromLatin1(md5.result().toHex().toUpper());
    // A name in neither full format and without a digest gets the computed digest in a finding
    // instead.
    if (!nombre.digesto.isEmpty() && nombre.digesto != digesto)
        v.avisa(kNombre, QStringLiteral("El digesto del nombre (%1) no es el del archivo (%2): el archivo fue "
                                        "modificado o renombrado.")
                             .arg(nombre.digesto, digesto));
    else if (nombre.digesto.isEmpty() && nombre.tipo == Tipo::Desconocido)
        v.avisa(kNombre, QStringLiteral("El nombre no lleva el digesto del archivo (%1).").arg(digesto));

    // The name decides the type when it can; otherwise the inner entry's name does.
    if (r.tipo == Tipo::Desconocido) r.tipo = tipoInterior;
    // Reported only when both sides name a type and they differ.
    if (nombre.tipo != Tipo::Desconocido && tipoInterior != Tipo::Desconocido && nombre.tipo != tipoInterior)
        v.avisa(QString::fromLatin1(kInterior),
                nombre.tipo == Tipo::Declaracion
                    ? QStringLiteral("El nombre es el de una declaración jurada pero DJTOLV2.zip lleva DJTOLV2.xml "
                                     "(una presentación de multa).")
                    : QStringLiteral("El nombre es el de una presentación de multa pero DJTOLV2.zip lleva "
                                     "DJTOLV2.txt (una declaración jurada)."));

    // The fines data document: its records as the elements DATOS.
    Documento datosMulta;
    // Parsed only when DJTOLV2.xml was read whole and within the cap.
    if (tipoInterior == Tipo::Multa && tamanioDatos >= 0) {
        const QString lugar = QString::fromLatin1(kXml);
        datosMulta = leoDocumento(documentoMulta);
        // For a fines archive the records are the DATOS texts, so the verifier is built here
        // rather than while reading.
        registros =
            std::make_unique<VerificadorRegistros>(VerificadorRegistros::Clase::Multa, lugar, avisoRegistro, k);
        if (!datosMulta.error.isEmpty()) {
            v.avisa(lugar, QStringLiteral("El documento de la multa ") + datosMulta.error);
        } else {
            if (datosMulta.codificacion.compare(QLatin1String("iso-8859-1"), Qt::CaseInsensitive) != 0)
                v.avisa(lugar, QStringLiteral("El documento de la multa no declara la codificación ISO-8859-1 (declara "
                                              "\"%1\").")
                                   .arg(datosMulta.codificacion));
            if (datosMulta.raiz != QLatin1String("DDJJ-TOLV2") || datosMulta.tipoXml != QLatin1String("XML_"))
                v.avisa(lugar, QStringLiteral("El documento de la multa debe tener la raíz DDJJ-TOLV2 con "
                                              "TipoXml=\"XML_\"."));
            // Each DATOS element is one record; its ordinal stands as the line in findings.
            for (const auto& [texto, linea] : datosMulta.datos) {
                const QList<uint> caracteres = texto.toUcs4();
                const auto fuera = std::find_if(caracteres.cbegin(), caracteres.cend(),
                                                [](uint c) { return !enPagina(static_cast<char32_t>(c)); });
                if (fuera != caracteres.cend()) {
                    // The record's first two characters go in as its registro; the code point is
                    // written as at least four uppercase hex digits, so 0x81 shows as U+0081.
                    v.avisa(Hallazgo{lugar, linea, texto.left(2), QString(),
                                     QStringLiteral("El registro tiene el carácter U+%1, que no es un carácter de la "
                                                    "página de códigos Windows-1252 (o es de control).")
                                         .arg(QString::number(*fuera, 16).toUpper().rightJustified(4, QLatin1Char('0')))});
                }
                // Back to the record file's bytes: characters of the code page beyond Latin-1 travel as
                // character references.
                const QByteArray bytes = SAD::aLatin1(texto);
                // The record is still checked after a bad character, so its other findings also
                // appear.
                registros->registro(bytes.constData(), bytes.size(), linea);
            }
            // Closed only for a well-formed document; a malformed one leaves all counts at zero.
            registros->termino();
        }
    }
    if (registros) r.cantidad = registros->cantidad;
    // Empty when no record of that type was kept, and then every field read from it comes out
    // empty and its comparison is skipped.
    const QByteArray reg01 = registros ? registros->registro01 : QByteArray();
    const QByteArray reg02 = registros ? registros->registro02 : QByteArray();
    const QByteArray reg06 = registros ? registros->registro06 : QByteArray();
    // Follows r.tipo, so the name's type wins over the inner entry's when both are known.
    const bool multa = r.tipo == Tipo::Multa;
    const QString lugarDatos = QString::fromLatin1(multa ? kXml : kTxt);

    // The name against the records.
    auto comparo = [&](const QString& lugar, const QString& que, const QString& visto, const QString& esperado) {
        if (!visto.isNull() && !esperado.isNull() && visto != esperado)
            v.avisa(lugar, QStringLiteral("%1: %2 dice \"%3\" y los registros \"%4\".")
                               .arg(que, lugar == kNombre ? QStringLiteral("el nombre") : lugar, visto, esperado));
    };
    // No value gives a null string, which makes comparo and dato skip. ancho pads with zeros: 3
    // with ancho 2 gives "03", with ancho 0 "3".
    auto numeroDe = [](const std::optional<qint64>& n, int ancho = 0) {
        return n ? (ancho ? QStringLiteral("%1").arg(*n, ancho, 10, QLatin1Char('0')) : QString::number(*n))
                 : QString();
    };
    const QString cuit01 = reg01.size() == DisenioRegistros::largo(1) ? campoTexto(reg01, 1, 1) : QString();
    const auto rectif = campoNumero(reg02, 2, 2);
    const auto anio = campoNumero(reg02, 2, 3);
    const auto periodo = campoNumero(reg02, 2, 4);
    const auto servicio = campoNumero(reg02, 2, 5);
    const auto regimen = campoNumero(reg02, 2, 6);
    const auto presentacion = campoNumero(reg02, 2, 7);
    const QString tipoDJ = reg02.size() == DisenioRegistros::largo(2) ? campoTexto(reg02, 2, 1) : QString();
    const auto tipoMulta = campoNumero(reg06, 6, 1);
    const auto importe = campoNumero(reg06, 6, 10);
    if (nombre.tipo != Tipo::Desconocido) {
        comparo(kNombre, QStringLiteral("CUIT"), nombre.cuit, cuit01);
        comparo(kNombre, QStringLiteral("Año"), QString::number(nombre.anio), numeroDe(anio));
        // Both sides as two digits: period 3 in the name and 3 in the record both give "03".
        comparo(kNombre, QStringLiteral("Período"), dos(nombre.periodo), numeroDe(periodo, 2));
        comparo(kNombre, QStringLiteral("Servicio"), QString::number(nombre.servicio), numeroDe(servicio));
        if (nombre.tipo == Tipo::Declaracion) {
            comparo(kNombre, QStringLiteral("Rectificación"), QString::number(nombre.rectif), numeroDe(rectif));
            static const QStringList tipos = {QStringLiteral("Original"), QStringLiteral("Rectificativa"),
                                              QStringLiteral("Multa")};
            // The word maps to its place + 1: "Original" gives "1", "Multa" 3; an unknown word is
            // compared as written.
            const int t = static_cast<int>(tipos.indexOf(nombre.tipoDJ)) + 1;
            comparo(kNombre, QStringLiteral("Tipo de declaración"), t > 0 ? QString::number(t) : nombre.tipoDJ, tipoDJ);
        } else {
            comparo(kNombre, QStringLiteral("Tipo de multa"), QString::number(nombre.tipoMulta), numeroDe(tipoMulta));
        }
    }

    // The control document.
    if (controles > 0 && zipLegible) {
        const QString lugar = QString::fromLatin1(kControl);
        const Documento c = leoDocumento(control);
        if (!c.error.isEmpty()) {
            v.avisa(lugar, QStringLiteral("El documento de control ") + c.error);
        } else {
            if (c.codificacion.compare(QLatin1String("iso-8859-1"), Qt::CaseInsensitive) != 0)
                v.avisa(lugar, QStringLiteral("El documento de control no declara la codificación ISO-8859-1 "
                                              "(declara \"%1\").")
                                   .arg(c.codificacion));
            // The expected TipoXml follows the type decided above.
            const QString tipoXml = multa ? QStringLiteral("XML_") : QStringLiteral("TXT_");
            if (c.raiz != QLatin1String("DDJJ-TOLV2"))
                v.avisa(lugar,
                        QStringLiteral("La raíz del documento de control debe ser DDJJ-TOLV2 y es %1.").arg(c.raiz));
            else if (r.tipo != Tipo::Desconocido && c.tipoXml != tipoXml)
                v.avisa(lugar, QStringLiteral("TipoXml debe ser \"%1\" y es \"%2\".").arg(tipoXml, c.tipoXml));
            const QStringList secciones = {QStringLiteral("DATOS-CONTROL"), QStringLiteral("DATOS-APLICATIVO"),
                                           QStringLiteral("DATOS-WEB")};
            // Exactly these three sections, in this order, with nothing more.
            if (c.secciones != secciones)
                v.avisa(lugar, QStringLiteral("El documento de control debe tener las secciones DATOS-CONTROL, "
                                              "DATOS-APLICATIVO y DATOS-WEB en ese orden."));
            static const QStringList campos = {"N-CUIT",
                                               "C-RAZON-SOCIAL",
                                               "ANIO",
                                               "PERIODO",
                                               "N-RECTIF",
                                               "C-FORMUL",
                                               "C-CONCEP",
                                               "C-TIPO-MULTA",
                                               "C-DESCRIP-MULTA",
                                               "I-A-PAGAR",
                                               "TIPO-SERVICIO",
                                               "TIPO-REGIMEN",
                                               "TIPO-PRESENTACION",
                                               "C-DESCRIP-PRESENT",
                                               "F-VENCIM",
                                               "TAMANIO"};
            // Without DATOS-WEB the section check above has already reported it.
            if (c.secciones.contains(QStringLiteral("DATOS-WEB")) && c.ordenWeb != campos)
                v.avisa(lugar, QStringLiteral("DATOS-WEB debe tener, en este orden, %1.").arg(campos.join(", ")));
            auto web = [&](const char* n) {
                const auto it = c.web.constFind(QString::fromLatin1(n));
                return it == c.web.cend() ? QString() : it.value();
            };
            // Skips when nothing is expected or the field is absent, since an absent field already
            // fails the order check.
            auto dato = [&](const char* n, const QString& esperado, const QString& de) {
                const QString visto = web(n);
                if (esperado.isNull() || !c.web.contains(QString::fromLatin1(n))) return;
                if (visto != esperado)
                    v.avisa(
                        lugar,
                        QStringLiteral("%1 dice \"%2\" y %3 \"%4\".").arg(QString::fromLatin1(n), visto, de, esperado));
            };
            const QString registrosDe = QStringLiteral("los registros");
            // Compared with the name's CUIT when it has one, else with the records'; the next line
            // compares with the records too, so a CUIT can be reported against both.
            dato("N-CUIT", nombre.cuit.isEmpty() ? cuit01 : nombre.cuit,
                 nombre.cuit.isEmpty() ? registrosDe : QStringLiteral("el nombre"));
            dato("N-CUIT", cuit01, registrosDe);
            dato("ANIO", numeroDe(anio), registrosDe);
            // PERIODO without padding (3 gives "3"), while N-RECTIF and TIPO-REGIMEN take two
            // digits (0 gives "00").
            dato("PERIODO", numeroDe(periodo, 1), registrosDe);
            dato("N-RECTIF", numeroDe(rectif, 2), registrosDe);
            dato("TIPO-SERVICIO", numeroDe(servicio), registrosDe);
            dato("TIPO-REGIMEN", numeroDe(regimen, 2), registrosDe);
            dato("TIPO-PRESENTACION", numeroDe(presentacion), registrosDe);
            if (r.tipo != Tipo::Desconocido) {
                dato("C-FORMUL", multa ? QStringLiteral("202B") : QStringLiteral("201B"), QStringLiteral("el tipo"));
                dato("C-CONCEP", multa ? QStringLiteral("002") : QStringLiteral("001"), QStringLiteral("el tipo"));
            }
            // The upper-cased name is compared with the trimmed field; the message shows the name
            // as written.
            if (!nombre.presentacion.isEmpty() && c.web.contains(QStringLiteral("C-DESCRIP-PRESENT")) &&
                web("C-DESCRIP-PRESENT").trimmed() != nombre.presentacion.toUpper())
                v.avisa(lugar, QStringLiteral("C-DESCRIP-PRESENT dice \"%1\" y el nombre \"%2\".")
                                   .arg(web("C-DESCRIP-PRESENT").trimmed(), nombre.presentacion));
            // The inflated size of the data entry in decimal, not its compressed size.
            if (tamanioDatos >= 0)
                dato("TAMANIO", QString::number(tamanioDatos),
                     QStringLiteral("el tamaño de ") + lugarDatos + QStringLiteral(" es"));
            const QString vence = web("F-VENCIM");
            // The date must exist: "31/02/2024" fails. A fines archive may instead carry
            // "00000000".
            if (c.web.contains(QStringLiteral("F-VENCIM")) &&
                !QDate::fromString(vence, QStringLiteral("dd/MM/yyyy")).isValid() &&
                !(multa && vence == QLatin1String("00000000")))
                v.avisa(lugar, QStringLiteral("F-VENCIM no es una fecha que exista (dd/mm/aaaa): \"%1\".").arg(vence));
            if (multa) {
                dato("C-TIPO-MULTA", numeroDe(tipoMulta), registrosDe);
                // The description is checked only when the record's fine type could be read.
                if (tipoMulta)
                    dato("C-DESCRIP-MULTA", descripcionMulta(*tipoMulta), QStringLiteral("el tipo de multa"));
                // Here the amount is padded to 16 digits; the fines document's own copy is
                // compared with 15 below.
                dato("I-A-PAGAR", numeroDe(importe, 16), registrosDe);
            } else if (r.tipo == Tipo::Declaracion) {
                // A declaration carries no fine: type "0" and an amount of sixteen zeros.
                dato("C-TIPO-MULTA", QStringLiteral("0"), QStringLiteral("una declaración"));
                dato("I-A-PAGAR", QString(16, QLatin1Char('0')), QStringLiteral("una declaración"));
            }
        }
    }

    // The fines data document's web section against its records, and the payment number.
    if (multa && tamanioDatos >= 0 && datosMulta.error.isEmpty() && !datosMulta.raiz.isEmpty()) {
        // Unlike the control document's check, an absent field reads as empty and is reported
        // whenever a value is expected.
        auto dato = [&](const char* n, const QString& esperado) {
            const QString visto = datosMulta.web.value(QString::fromLatin1(n));
            if (!esperado.isNull() && visto != esperado)
                v.avisa(lugarDatos, QStringLiteral("DATOS-WEB/%1 dice \"%2\" y los registros \"%3\".")
                                        .arg(QString::fromLatin1(n), visto, esperado));
        };
        dato("N-CUIT", cuit01);
        dato("ANIO", numeroDe(anio));
        dato("PERIODO", numeroDe(periodo, 1));
        dato("N-RECTIF", numeroDe(rectif, 2));
        dato("C-TIPO-MULTA", numeroDe(tipoMulta));
        dato("I-A-PAGAR", numeroDe(importe, 15));
        dato("TIPO-SERVICIO", numeroDe(servicio));
        dato("TIPO-PRESENTACION", numeroDe(presentacion));
        // The description goes with the type code, as in the control document.
        bool codigoWeb = false;
        // The document's own type code, used for the description when the records give none.
        const qint64 tipoWeb = datosMulta.web.value(QStringLiteral("C-TIPO-MULTA")).toLongLong(&codigoWeb);
        if (tipoMulta || codigoWeb) {
            const QString visto = datosMulta.web.value(QStringLiteral("C-DESCRIP-MULTA"));
            // The records' type wins over the document's when both are present.
            const QString esperado = descripcionMulta(tipoMulta ? *tipoMulta : tipoWeb);
            if (visto != esperado)
                v.avisa(lugarDatos, QStringLiteral("DATOS-WEB/C-DESCRIP-MULTA dice \"%1\" y el tipo de multa \"%2\".")
                                        .arg(visto, esperado));
        }
        const QString vence = datosMulta.web.value(QStringLiteral("F-VENCIM"));
        // An absent field reads as empty, which is no date, so it is reported too.
        if (!QDate::fromString(vence, QStringLiteral("dd/MM/yyyy")).isValid() && vence != QLatin1String("00000000"))
            v.avisa(lugarDatos,
                    QStringLiteral("DATOS-WEB/F-VENCIM no es una fecha que exista (dd/mm/aaaa): \"%1\".").arg(vence));
        // Every input must be known and the CUIT 11 characters long before a payment number is
        // formed.
        if (tipoMulta && importe && anio && periodo && cuit01.size() == 11) {
            // The payment date is field 2 of record 06 as yyyyMMdd; a text that is no date gives a
            // null QDate.
            const QDate pago = QDate::fromString(campoTexto(reg06, 6, 2), QStringLiteral("yyyyMMdd"));
            // The fine types are listed by code from 1, and the payment kind follows the type's place.
            const QString numero = CodigoBarras::numeroPago(cuit01, *importe / 10.0, *importe / 10.0, pago, pago,
                                                            *periodo, *anio, static_cast<int>(*tipoMulta) + 1);
            // The number must have 50 characters and the type must lie in 1 to 3; then its last
            // digit must equal the check digit of the first 49. Only a number that passes both is
            // kept in the result.
            if (numero.size() != 50 || *tipoMulta < 1 || *tipoMulta > 3)
                v.avisa(lugarDatos, QStringLiteral("Con estos datos no se puede formar el número de pago de la multa "
                                                   "(tipo de multa, fecha de pago o importe fuera de lo posible)."));
            else if (numero.at(49).digitValue() != CodigoBarras::darDigitoVerificador(numero.left(49)))
                v.avisa(lugarDatos,
                        QStringLiteral("El dígito verificador del número de pago no es el que corresponde."));
            else
                r.numeroPago = numero;
        }
    }
    // Records were checked without the reference codes, so the code checks did not run; this is a
    // warning, not a problem.
    if (registros && !k)
        v.nota(lugarDatos, QStringLiteral("No se verificaron los códigos (tipos de documento, categorías de IVA, "
                                          "unidades, conexiones, prestaciones, provincias, tipos de multa y el "
                                          "período de la presentación): no se encontró la base de referencia del "
                                          "programa (Sistema.db)."));
    return r;
}

// Builds "archivo: lugar[ línea N][, registro R][, posición P]: [aviso: ]mensaje", with
// "posiciones" when P holds a range such as "5-8".
QString VerificadorArchivo::lineaTexto(const QString& archivo, const Hallazgo& h) {
    QString lugar = h.lugar;
    // The fines document holds one record per element, all on one line.
    if (h.linea > 0)
        lugar += (h.lugar == QLatin1String("DJTOLV2.xml") ? QStringLiteral(" elemento DATOS %1")
                                                          : QStringLiteral(" línea %1"))
                     .arg(h.linea);
    if (!h.registro.isEmpty()) lugar += QStringLiteral(", registro ") + h.registro;
    if (!h.posiciones.isEmpty())
        lugar += (h.posiciones.contains(QLatin1Char('-')) ? QStringLiteral(", posiciones ")
                                                          : QStringLiteral(", posición ")) +
                 h.posiciones;
    return archivo + QStringLiteral(": ") + lugar + (h.aviso ? QStringLiteral(": aviso: ") : QStringLiteral(": ")) +
           h.mensaje;
}

namespace {
// Empty when there are no warnings, so the closing line is left as it is.
QString avisosTexto(const VerificadorArchivo::Resultado& r) {
    if (r.cantidadAvisos == 0) return QString();
    return QStringLiteral(" Avisos: %1 (no son problemas).").arg(r.cantidadAvisos);
}
} // namespace

// Unreadable and cancelled results come first. With problems it gives their count, saying how many
// are shown when the list was capped; otherwise the record counts by type: 01, 02, 06 and 90 for a
// fine, 01 to 05 and 90 for anything else. Every branch begins with the archive and ": ", which
// csv and json strip.
QString VerificadorArchivo::cierreTexto(const Resultado& r) {
    if (!r.legible) return r.archivo + QStringLiteral(": ") + r.errorLectura;
    if (r.cancelado) return r.archivo + QStringLiteral(": verificación cancelada.");
    const QString que = r.tipo == Tipo::Multa         ? QStringLiteral("presentación de multa")
                        : r.tipo == Tipo::Declaracion ? QStringLiteral("declaración jurada")
                                                      : QString();
    if (r.problemas > 0) {
        QString t = r.archivo + QStringLiteral(": ") +
                    (r.problemas == 1 ? QStringLiteral("1 problema") : QStringLiteral("%1 problemas").arg(r.problemas));
        if (r.problemas > r.hallazgos.size())
            t += QStringLiteral(" (se muestran los primeros %1)").arg(r.hallazgos.size());
        return t + QLatin1Char('.') + avisosTexto(r);
    }
    QStringList cuentas;
    const std::vector<int> tipos =
        r.tipo == Tipo::Multa ? std::vector<int>{1, 2, 6, 90} : std::vector<int>{1, 2, 3, 4, 5, 90};
    for (const int t : tipos)
        cuentas.append(QStringLiteral("%1: %2").arg(dos(t)).arg(r.cantidad[static_cast<size_t>(t)]));
    QString t = r.archivo + QStringLiteral(": correcto (") + que + QStringLiteral("). Registros ") +
                cuentas.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!r.numeroPago.isEmpty()) t += QStringLiteral(" Número de pago: ") + r.numeroPago + QLatin1Char('.');
    return t + avisosTexto(r);
}

// Problems first, then warnings, then the closing line.
QStringList VerificadorArchivo::lineas(const Resultado& r) {
    QStringList out;
    for (const Hallazgo& h : r.hallazgos)
        out.append(lineaTexto(r.archivo, h));
    for (const Hallazgo& h : r.avisos)
        out.append(lineaTexto(r.archivo, h));
    out.append(cierreTexto(r));
    return out;
}

namespace {
// Quoted only when it holds ';', '"', CR or LF, with inner quotes doubled: a"b becomes "a""b".
QByteArray celda(const QString& v) {
    QByteArray b = v.toUtf8();
    if (b.contains(';') || b.contains('"') || b.contains('\n') || b.contains('\r'))
        b = '"' + b.replace("\"", "\"\"") + '"';
    return b;
}
} // namespace

// The output starts with the UTF-8 byte order mark, and each row ends with CRLF.
QByteArray VerificadorArchivo::csv(const QList<Resultado>& resultados) {
    // The kind is the last column, so a reader of the first six finds them where they always were.
    QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF") + "archivo;lugar;linea;registro;posiciones;mensaje;clase\r\n";
    for (const Resultado& r : resultados) {
        for (const QList<Hallazgo>* lista : {&r.hallazgos, &r.avisos})
            for (const Hallazgo& h : *lista)
                out += celda(r.archivo) + ';' + celda(h.lugar) + ';' +
                       (h.linea > 0 ? QByteArray::number(h.linea) : "") + ';' + celda(h.registro) + ';' +
                       celda(h.posiciones) + ';' + celda(h.mensaje) + (h.aviso ? ";aviso" : ";problema") + "\r\n";
        // The closing line, with no place: the archive's verdict.
        const QString cierre = cierreTexto(r).mid(r.archivo.size() + 2);
        // Five separators leave lugar, linea, registro and posiciones empty on the closing row.
        out += celda(r.archivo) + ";;;;;" + celda(cierre) + ";resultado\r\n";
    }
    return out;
}

// One object per result; findings hold problems then warnings, each marked by clase, and resumen
// is the closing line without the archive name.
QByteArray VerificadorArchivo::json(const QList<Resultado>& resultados) {
    QJsonArray todos;
    for (const Resultado& r : resultados) {
        QJsonObject o;
        o.insert(QStringLiteral("archivo"), r.archivo);
        o.insert(QStringLiteral("correcto"), r.correcto());
        o.insert(QStringLiteral("legible"), r.legible);
        if (r.cancelado) o.insert(QStringLiteral("cancelado"), true);
        o.insert(QStringLiteral("tipo"), r.tipo == Tipo::Multa         ? QStringLiteral("multa")
                                         : r.tipo == Tipo::Declaracion ? QStringLiteral("declaracion")
                                                                       : QString());
        o.insert(QStringLiteral("problemas"), r.problemas);
        o.insert(QStringLiteral("avisos"), r.cantidadAvisos);
        QJsonObject cuentas;
        // Every record type is looked at, but only types with records appear.
        for (const int t : {1, 2, 3, 4, 5, 6, 90})
            if (r.cantidad[static_cast<size_t>(t)] > 0) cuentas.insert(dos(t), r.cantidad[static_cast<size_t>(t)]);
        o.insert(QStringLiteral("registros"), cuentas);
        if (!r.numeroPago.isEmpty()) o.insert(QStringLiteral("numeroPago"), r.numeroPago);
        QJsonArray hs;
        for (const Hallazgo& h : r.hallazgos + r.avisos) {
            QJsonObject j;
            j.insert(QStringLiteral("clase"), h.aviso ? QStringLiteral("aviso") : QStringLiteral("problema"));
            j.insert(QStringLiteral("lugar"), h.lugar);
            if (h.linea > 0) j.insert(QStringLiteral("linea"), h.linea);
            if (!h.registro.isEmpty()) j.insert(QStringLiteral("registro"), h.registro);
            if (!h.posiciones.isEmpty()) j.insert(QStringLiteral("posiciones"), h.posiciones);
            j.insert(QStringLiteral("mensaje"), h.mensaje);
            hs.append(j);
        }
        o.insert(QStringLiteral("hallazgos"), hs);
        o.insert(QStringLiteral("resumen"), cierreTexto(r).mid(r.archivo.size() + 2));
        todos.append(o);
    }
    return QJsonDocument(todos).toJson(QJsonDocument::Indented);
}
