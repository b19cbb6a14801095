/*
 * Renders a report from a JSON layout. preparo reads the page and bands, accepts caller formulas,
 * runs the layout's query with named parameters, registers the fonts it names and flows the bands
 * into pages. imprimo then paints those pages on a paged device, and aPdf writes that into a PDF
 * file that replaces its target only when complete. Each step returns an ErroresImpresion number,
 * Ninguno on success. Pages hold pointers to the engine's own band members, so preparo must
 * succeed before printing.
 */
#include "printing/MotorInforme.h"

#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/Regional.h"
#include "data/general.h"
#include "printing/EntornoFuentes.h"
#include "printing/ErroresImpresion.h"
#include "printing/Formulas.h"

#include <QColor>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

namespace {
constexpr auto kExtension = ".json";

double num(const QJsonObject& o, const char* clave, double porOmision = 0) {
    return o.value(QLatin1String(clave)).toDouble(porOmision);
}

QString txt(const QJsonObject& o, const char* clave) {
    return o.value(QLatin1String(clave)).toString();
}

// Horizontal defaults to left and vertical to centre, and unknown words fall back to these.
// Example: derecha, abajo and ajustar true give AlignRight|AlignBottom|TextWordWrap.
int alineacion(const QJsonObject& e) {
    int f = Qt::AlignLeft;
    const QString h = txt(e, "alineacion");
    if (h == QLatin1String("centro")) f = Qt::AlignHCenter;
    if (h == QLatin1String("derecha")) f = Qt::AlignRight;
    const QString v = txt(e, "vertical");
    if (v == QLatin1String("arriba"))
        f |= Qt::AlignTop;
    else if (v == QLatin1String("abajo"))
        f |= Qt::AlignBottom;
    else
        f |= Qt::AlignVCenter;
    if (e.value(QLatin1String("ajustar")).toBool()) f |= Qt::TextWordWrap;
    return f;
}

// Names match without case, in Spanish or English; any other name, including an empty one, gives
// A4.
QPageSize::PageSizeId tamanio(const QString& t) {
    if (t.compare(QLatin1String("carta"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0)
        return QPageSize::Letter;
    if (t.compare(QLatin1String("oficio"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("legal"), Qt::CaseInsensitive) == 0)
        return QPageSize::Legal;
    return QPageSize::A4;
}

// Only a reading statement may come from a layout: nothing in a layout file changes the data.
bool esLectura(const QString& sql) {
    // Trailing semicolons are dropped first. So "select 1;;" is accepted, while "select 1; delete
    // from t" is refused because a semicolon remains inside.
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    if (s.contains(QLatin1Char(';'))) return false;
    static const QRegularExpression inicio(QStringLiteral("^(select|with)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return inicio.match(s).hasMatch();
}
} // namespace

QJsonArray MotorInforme::Banda::elementos() const {
    return def.value(QLatin1String("elementos")).toArray();
}

// Absolute paths are used as they are, and a relative name is taken from the program folder. When
// that file is missing, "recibo" becomes "recibo.json" if that file exists. The path is returned
// even when nothing exists there, and preparo checks it.
QString MotorInforme::rutaInforme(const QString& reporte) {
    if (QFileInfo(reporte).isAbsolute()) return reporte;
    const QString ruta = ProgramPaths::inProgramDir(reporte);
    if (!QFileInfo::exists(ruta) && !reporte.endsWith(QLatin1String(kExtension)) &&
        QFileInfo::exists(ruta + QLatin1String(kExtension)))
        return ruta + QLatin1String(kExtension);
    return ruta;
}

int MotorInforme::preparo(const QString& reporte, const QStringList& formulas, const QVariantMap& parametros) {
    // State from a previous report is dropped first; the layout's own formulas are loaded
    // afterwards by cargoDisenio.
    m_formulas.clear();
    m_filas.clear();
    m_paginas.clear();
    const QString ruta = rutaInforme(reporte);
    QFile f(ruta);
    if (!QFileInfo(ruta).isFile()) return ErroresImpresion::InformeInexistente;
    if (!f.open(QIODevice::ReadOnly)) return ErroresImpresion::ArchivoIncorrecto;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return ErroresImpresion::ArchivoIncorrecto;
    const QJsonObject raiz = doc.object();
    if (const int e = cargoDisenio(raiz)) return e;

    // The caller may only set formulas the layout declares, each with a literal value.
    for (const QString& texto : formulas) {
        const Formulas::Formula fo = Formulas::leo(texto);
        if (!fo.ok) return ErroresImpresion::FormulaIncorrecta;
        if (!m_formulas.contains(fo.nombre)) return ErroresImpresion::FormulaInexistente;
        // A later text for the same name overwrites the earlier one.
        m_formulas[fo.nombre] = fo.valor;
    }

    const QString sql = txt(raiz, "consulta");
    m_hayConsulta = !sql.trimmed().isEmpty();
    if (m_hayConsulta) {
        if (!esLectura(sql)) return ErroresImpresion::ArchivoIncorrecto;
        // Forward-only, since the rows are read once and copied into m_filas as records.
        QSqlQuery q(general::OwnSession().database());
        q.setForwardOnly(true);
        // A preparation error whose database text says the table is missing maps to
        // TablaInexistente; any other maps to ErrorBase.
        if (!q.prepare(sql)) {
            const QString t = q.lastError().databaseText();
            return t.contains(QLatin1String("no such table"), Qt::CaseInsensitive) ? ErroresImpresion::TablaInexistente
                                                                                   : ErroresImpresion::ErrorBase;
        }
        // Each :name in the statement is bound from parametros; a name absent from the map binds a
        // default-constructed QVariant.
        static const QRegularExpression marca(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        auto it = marca.globalMatch(sql);
        while (it.hasNext()) {
            const QString nombre = it.next().captured(1);
            q.bindValue(QLatin1Char(':') + nombre, parametros.value(nombre));
        }
        if (!q.exec()) return ErroresImpresion::ErrorBase;
        while (q.next())
            m_filas.append(q.record());
    }
    // Fonts are registered before paging and drawing, so a font that will not load stops the
    // report before any page exists.
    if (const int e = registroFuentes()) return e;
    armoPaginas();
    return ErroresImpresion::Ninguno;
}

int MotorInforme::cargoDisenio(const QJsonObject& raiz) {
    if (!raiz.value(QLatin1String("bandas")).isObject()) return ErroresImpresion::ArchivoIncorrecto;
    m_titulo = txt(raiz, "titulo");
    const QJsonObject pag = raiz.value(QLatin1String("pagina")).toObject();
    const QJsonArray mg = pag.value(QLatin1String("margenes")).toArray();
    // Margins are in millimetres as left, top, right, bottom; each missing entry defaults to 10.
    const QMarginsF margenes(mg.size() > 0 ? mg.at(0).toDouble() : 10, mg.size() > 1 ? mg.at(1).toDouble() : 10,
                             mg.size() > 2 ? mg.at(2).toDouble() : 10, mg.size() > 3 ? mg.at(3).toDouble() : 10);
    m_pagina = QPageLayout(QPageSize(tamanio(txt(pag, "tamanio"))),
                           txt(pag, "orientacion") == QLatin1String("horizontal") ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait,
                           margenes, QPageLayout::Millimeter);
    const QJsonObject formulas = raiz.value(QLatin1String("formulas")).toObject();
    // These are the only names preparo lets callers set; a layout value stays when the caller
    // gives none.
    for (auto it = formulas.begin(); it != formulas.end(); ++it)
        m_formulas.insert(it.key(), it.value().toString());
    const QJsonObject bandas = raiz.value(QLatin1String("bandas")).toObject();
    // A band missing from the layout gets an empty definition and height 0.
    auto banda = [&](const char* nombre, Banda& b) {
        b.def = bandas.value(QLatin1String(nombre)).toObject();
        b.alto = num(b.def, "alto");
    };
    banda("encabezadoInforme", m_encInforme);
    banda("encabezadoPagina", m_encPagina);
    banda("detalle", m_detalle);
    banda("piePagina", m_piePagina);
    banda("pieInforme", m_pieInforme);
    // Height inside the margins. An A4 portrait page with 10 mm margins gives 297 − 20 = 277 mm.
    // With a 30 mm page header and a 20 mm footer, a 240 mm detail band (290 mm in all) is
    // refused.
    const double alto = m_pagina.paintRect(QPageLayout::Millimeter).height();
    // A page must hold its header, its footer and at least one detail band, or the flow never ends.
    if (m_encPagina.alto + m_piePagina.alto + qMax(m_detalle.alto, 0.0) > alto ||
        m_encInforme.alto + m_encPagina.alto + m_piePagina.alto > alto ||
        m_pieInforme.alto + m_encPagina.alto + m_piePagina.alto > alto)
        return ErroresImpresion::ArchivoIncorrecto;
    return ErroresImpresion::Ninguno;
}

int MotorInforme::registroFuentes() {
    m_familias.clear();
    // Each distinct font file is resolved once across all five bands and remembered by file name
    // for dibujoBanda.
    for (const Banda* b : {&m_encInforme, &m_encPagina, &m_detalle, &m_piePagina, &m_pieInforme}) {
        for (const QJsonValue& v : b->elementos()) {
            const QString archivo = txt(v.toObject().value(QLatin1String("fuente")).toObject(), "archivo");
            if (archivo.isEmpty() || m_familias.contains(archivo)) continue;
            // A barcode drawn in a substitute font would be unreadable: a font that does not load stops the report.
            const QString familia = Entorno::familiaFuente(archivo);
            if (familia.isEmpty()) return ErroresImpresion::ErrorAbrirInforme;
            m_familias.insert(archivo, familia);
        }
    }
    return ErroresImpresion::Ninguno;
}

void MotorInforme::armoPaginas() {
    const double alto = m_pagina.paintRect(QPageLayout::Millimeter).height();
    // Detail and report-footer bands may not reach below this line, where the page footer is
    // drawn.
    const double limite = alto - m_piePagina.alto;
    QList<Ubicacion> pagina;
    double y = 0;
    auto nueva = [&] {
        pagina.clear();
        y = 0;
        if (m_encPagina.existe()) {
            pagina.append({&m_encPagina, -1, y});
            y += m_encPagina.alto;
        }
    };
    auto cierro = [&] {
        if (m_piePagina.existe()) pagina.append({&m_piePagina, -1, alto - m_piePagina.alto});
        m_paginas.append(pagina);
    };
    auto coloco = [&](const Banda& b, int fila) {
        if (!b.existe()) return;
        // A tolerance of a millionth of a millimetre keeps bands that exactly fill the space from
        // being pushed over by rounding. Example: height 277, page header 20, footer 15 and detail
        // 10 give a limit of 262. Details start at 20, and the 25th would start at 260 and end at
        // 270, so 24 fit per page.
        if (y + b.alto > limite + 1e-6) {
            cierro();
            nueva();
        }
        pagina.append({&b, fila, y});
        y += b.alto;
    };
    nueva();
    if (m_encInforme.existe()) {
        // The report header goes above the first page header.
        for (Ubicacion& u : pagina)
            u.y += m_encInforme.alto;
        pagina.prepend({&m_encInforme, -1, 0});
        y += m_encInforme.alto;
    }
    // With no query the detail band is placed once with no row, so a layout of fixed texts still
    // prints a body.
    if (m_hayConsulta) {
        for (int i = 0; i < m_filas.size(); ++i)
            coloco(m_detalle, i);
    } else {
        coloco(m_detalle, -1);
    }
    // The report footer follows the last detail and opens a new page when it does not fit.
    coloco(m_pieInforme, -1);
    cierro();
}

// Texts may use {pagina} (numbered from 1), {paginas} and {fecha}. {paginas} is right because
// armoPaginas has built every page before any drawing.
QString MotorInforme::textoElemento(const QJsonObject& e, int fila, int pagina) const {
    const QString tipo = txt(e, "tipo");
    if (tipo == QLatin1String("texto")) {
        QString t = txt(e, "texto");
        t.replace(QLatin1String("{pagina}"), QString::number(pagina + 1));
        t.replace(QLatin1String("{paginas}"), QString::number(m_paginas.size()));
        t.replace(QLatin1String("{fecha}"), Regional::formatDate(QDate::currentDate()));
        return t;
    }
    // Formula and barcode elements show the current value of the named formula; an unknown name
    // shows nothing.
    if (tipo == QLatin1String("formula") || tipo == QLatin1String("barras")) return m_formulas.value(txt(e, "nombre"));
    if (tipo == QLatin1String("campo")) {
        if (fila < 0 || fila >= m_filas.size()) return QString();
        const QVariant v = m_filas.at(fila).value(txt(e, "columna"));
        if (v.isNull()) return QString();
        const QString formato = txt(e, "formato");
        // "numero:2" formats with 2 decimals through Regional; a plain "numero" has no second
        // section and gives 0 decimals.
        if (formato.startsWith(QLatin1String("numero"))) {
            const int decimales = formato.section(QLatin1Char(':'), 1, 1).toInt();
            return Regional::formatNumber(v.toDouble(), decimales, true);
        }
        // Only the first 10 characters are read as an ISO date, so a stored date-time keeps just
        // its date part.
        if (formato == QLatin1String("fecha"))
            return Regional::formatDate(QDate::fromString(v.toString().left(10), Qt::ISODate));
        QString t = v.toString();
        // A double with no format goes through general::plainNumber rather than QVariant's own
        // text.
        if (v.metaType().id() == QMetaType::Double) t = general::plainNumber(v.toDouble());
        return t;
    }
    return QString();
}

// Positions and sizes are in millimetres relative to the band's top y0, and k turns them into
// device units. Elements default to black ink and a 0.3 mm pen.
void MotorInforme::dibujoBanda(QPainter& p, const Banda& b, int fila, double y0, int pagina, double k) {
    for (const QJsonValue& v : b.elementos()) {
        const QJsonObject e = v.toObject();
        const QString tipo = txt(e, "tipo");
        const QColor color(e.value(QLatin1String("color")).toString(QStringLiteral("#000000")));
        QPen pluma(color);
        pluma.setWidthF(num(e, "grosor", 0.3) * k);
        if (tipo == QLatin1String("linea")) {
            p.setPen(pluma);
            p.drawLine(QPointF(num(e, "x1") * k, (y0 + num(e, "y1")) * k),
                       QPointF(num(e, "x2") * k, (y0 + num(e, "y2")) * k));
            continue;
        }
        const QRectF r(num(e, "x") * k, (y0 + num(e, "y")) * k, num(e, "ancho") * k, num(e, "alto") * k);
        if (tipo == QLatin1String("caja")) {
            const QString relleno = txt(e, "relleno");
            p.setBrush(relleno.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(relleno)));
            // Borde defaults to true. The brush is cleared after the box so that later boxes
            // without relleno are not filled with this one's colour.
            p.setPen(e.value(QLatin1String("borde")).toBool(true) ? pluma : QPen(Qt::NoPen));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            continue;
        }
        const QJsonObject fd = e.value(QLatin1String("fuente")).toObject();
        const QString archivo = txt(fd, "archivo");
        // A font file uses the family registroFuentes registered for it. Otherwise the layout's
        // familia is used, defaulting to DejaVu Sans, at 10 points when puntos is missing.
        QFont fuente(archivo.isEmpty() ? fd.value(QLatin1String("familia")).toString(QStringLiteral("DejaVu Sans"))
                                       : m_familias.value(archivo));
        fuente.setPointSizeF(num(fd, "puntos", 10));
        fuente.setBold(fd.value(QLatin1String("negrita")).toBool());
        fuente.setItalic(fd.value(QLatin1String("cursiva")).toBool());
        int banderas = alineacion(e);
        if (tipo == QLatin1String("barras")) {
            // Bars must keep their drawn widths: no kerning, hinting or substitute glyphs.
            fuente.setKerning(false);
            fuente.setHintingPreference(QFont::PreferNoHinting);
            fuente.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
            dibujoBarras(p, fuente, banderas, r, color, textoElemento(e, fila, pagina));
            continue;
        }
        p.setFont(fuente);
        p.setPen(QPen(color));
        p.drawText(r, banderas, textoElemento(e, fila, pagina));
    }
}

void MotorInforme::dibujoBarras(QPainter& p, const QFont& fuente, int banderas, const QRectF& r, const QColor& color,
                                const QString& texto) {
    // The glyphs are filled as outlines, not drawn as text: the bars stay sharp at any zoom of the preview
    // instead of becoming a scaled picture of glyphs. The outline is taken at a large fixed pixel size and
    // scaled to the font's size on this device, whatever its resolution.
    constexpr int kGrande = 1000;
    QFont grande = fuente;
    grande.setPixelSize(kGrande);
    const QFontMetricsF fm(grande);
    const double dpi = p.device() ? p.device()->logicalDpiY() : 72.0;
    // Example: a 12-point font on a 600 dpi device is 12 × 600 / 72 = 100 pixels, so the
    // 1000-pixel outline is scaled by 0.1. A device that cannot be reached is taken as 72 dpi.
    const double escala = fuente.pointSizeF() * dpi / 72.0 / kGrande;
    const double ancho = fm.horizontalAdvance(texto) * escala;
    const double alto = fm.height() * escala;
    double x = r.left();
    if (banderas & Qt::AlignHCenter)
        x = r.center().x() - ancho / 2;
    else if (banderas & Qt::AlignRight)
        x = r.right() - ancho;
    double y = r.top();
    if (banderas & Qt::AlignVCenter)
        y = r.center().y() - alto / 2;
    else if (banderas & Qt::AlignBottom)
        y = r.bottom() - alto;
    QPainterPath barras;
    // The path has its baseline at 0, so the translation adds the scaled ascent to put the text's
    // top at y.
    barras.addText(0, 0, grande, texto);
    p.save();
    p.translate(x, y + fm.ascent() * escala);
    p.scale(escala, escala);
    p.fillPath(barras, color);
    p.restore();
}

int MotorInforme::imprimo(QPagedPaintDevice* device) {
    if (!device) return ErroresImpresion::Interno;
    device->setPageLayout(m_pagina);
    QPainter p;
    if (!p.begin(device)) return ErroresImpresion::ErrorArchivoSalida;
    // Device units per millimetre: at the PDF's 600 dpi, k is about 23.6.
    const double k = device->logicalDpiY() / 25.4;
    for (int i = 0; i < m_paginas.size(); ++i) {
        // A new page is started between pages, not before the first; on failure the painter is
        // ended before returning.
        if (i > 0 && !device->newPage()) {
            p.end();
            return ErroresImpresion::ErrorArchivoSalida;
        }
        for (const Ubicacion& u : m_paginas.at(i))
            dibujoBanda(p, *u.banda, u.fila, u.y, i, k);
    }
    return p.end() ? ErroresImpresion::Ninguno : ErroresImpresion::ErrorArchivoSalida;
}

int MotorInforme::aPdf(const QString& archivo, bool reemplazar) {
    // An empty or blank name fails, and an existing file is kept unless reemplazar is true.
    if (archivo.trimmed().isEmpty()) return ErroresImpresion::ErrorArchivoSalida;
    if (QFileInfo::exists(archivo) && !reemplazar) return ErroresImpresion::ArchivoSalidaExiste;
    // Written beside the target and moved over it only when complete.
    QSaveFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly)) return ErroresImpresion::ErrorArchivoSalida;
    int r = ErroresImpresion::Ninguno;
    {
        QPdfWriter pdf(&salida);
        pdf.setResolution(600);
        pdf.setTitle(m_titulo);
        pdf.setCreator(QStringLiteral("TOLV2"));
        r = imprimo(&pdf);
    }
    if (r != ErroresImpresion::Ninguno) {
        salida.cancelWriting();
        return r;
    }
    if (!salida.commit()) {
        // A failed commit is reported as DiscoLleno when the target's volume has less than 1 MiB
        // free, and otherwise as ErrorArchivoSalida.
        const QStorageInfo disco(QFileInfo(archivo).absolutePath());
        return disco.isValid() && disco.bytesAvailable() < 1024 * 1024 ? ErroresImpresion::DiscoLleno
                                                                       : ErroresImpresion::ErrorArchivoSalida;
    }
    return ErroresImpresion::Ninguno;
}
