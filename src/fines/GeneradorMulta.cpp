/*
 * Produces the presentation files of one fine. Before genero, the caller sets multa,
 * fechaVencimiento (through leoVencimiento or directly), descripPresentacion (through
 * leoDescripPresentacion) and progreso. genero resets the record counters and saves the data
 * document from GenerarXmlMulta in a temporary work folder. It then hands that document to
 * Empaquetado, which asks GenerarXmlControl for the control document with the size it measured.
 * The counters in registros are shared by the record writers and REG_90's totals, so the REG calls
 * must follow a reset and come in that order. Once an archive exists, the declaration is marked
 * generated.
 */
#include "fines/GeneradorMulta.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/Regional.h"
#include "data/UiHelper.h"
#include "data/Yield.h"
#include "data/cadenaSAD.h"
#include "data/general.h"
#include "generation/Empaquetado.h"
#include "generation/GeneradorXML.h"
#include "generation/LiqDDJJ.h"

#include <QTemporaryDir>

GeneradorMulta::GeneradorMulta(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave)
    : registros(dbase, contribuyente, clave), m_dbase(dbase), m_contribuyente(contribuyente), m_clave(clave) {}

void GeneradorMulta::leoVencimiento() {
    // The due date is read from this declaration's ddjj row; with no value the lookup yields an
    // empty QVariant, which SAD::leoFecha then reads.
    const QVariant v = UiHelper::LookupValue(m_dbase, QStringLiteral("ddjj"), QStringLiteral("dj_FechaVencimiento"),
                                             general::filtroDeclaracion(m_clave), QVariant());
    fechaVencimiento = SAD::leoFecha(v);
}

void GeneradorMulta::leoDescripPresentacion() {
    // It starts as a single space, and the lookup then receives it by reference.
    descripPresentacion = QStringLiteral(" ");
    LiqDDJJ::obtenerDescripPresentacion(m_clave.tipoPresentacion, descripPresentacion);
}

QString GeneradorMulta::nombreSalida() const {
    const DeclarationKey& k = m_clave;
    // The period is padded to two digits after the year, so period 3 reads as "03" and year and
    // month form one run of digits.
    return QStringLiteral("CUIT ") + general::plainNumber(k.cuit) + QStringLiteral(" - ") + QStringLiteral("PERIODO ") +
           QString::number(k.anio) + QStringLiteral("%1").arg(k.periodo, 2, 10, QLatin1Char('0')) +
           QStringLiteral(" - ") + QStringLiteral("SERVICIO ") + LiqDDJJ::obtenerTipoServicio(k.tipoServ) +
           QStringLiteral(" - ") + QStringLiteral("PRESENTACION ") + descripPresentacion + QStringLiteral(" -MULTA ") +
           multa.tipo.toString() + QStringLiteral(" (PRES PAGO)");
}

void GeneradorMulta::agregoDatos(QDomDocument& doc, QDomElement& raiz, const QString& registro, int tipo) {
    // The record is counted under its type before it is appended, so REG_90 includes it.
    ++registros.contador[tipo];
    GeneradorXML::agregoElemento(doc, raiz, QStringLiteral("DATOS"), registro);
}

void GeneradorMulta::REG_01(QDomDocument& doc, QDomElement& raiz) {
    // The writer counts its records itself.
    registros.REG_01(RegistrosDDJJ::Registro(
        [&](const QString& r) { GeneradorXML::agregoElemento(doc, raiz, QStringLiteral("DATOS"), r); }));
}

void GeneradorMulta::REG_02(QDomDocument& doc, QDomElement& raiz) {
    registros.REG_02(RegistrosDDJJ::Registro(
        [&](const QString& r) { GeneradorXML::agregoElemento(doc, raiz, QStringLiteral("DATOS"), r); }));
}

void GeneradorMulta::REG_06(QDomDocument& doc, QDomElement& raiz) {
    agregoDatos(doc, raiz, Multas::registro06(multa), 6);
}

void GeneradorMulta::REG_90(QDomDocument& doc, QDomElement& raiz) {
    // One total record each for types 1, 2 and 6, with their counters, so this must run after the
    // three writers.
    for (const int tipo : {1, 2, 6})
        GeneradorXML::agregoElemento(doc, raiz, QStringLiteral("DATOS"),
                                     RegistrosDDJJ::registro90(tipo, registros.contador[tipo]));
}

QDomDocument GeneradorMulta::GenerarXmlMulta() {
    GeneradorXML::inicializoGenerador(m_dbase);
    QDomDocument doc = GeneradorXML::nuevoDocumento(QStringLiteral("XML_"));
    QDomElement raiz = doc.documentElement();
    GeneradorXML::agregoDatosControl(doc, raiz);
    GeneradorXML::agregoDatosAplicativo(doc, raiz);
    // A fine type that is not numeric becomes 0.
    const int tipo = multa.tipo.toInt();
    const double importe = Multas::importeDe(multa.importe).value_or(0);
    // Only the declaration's columns come from the row; every other value is bound.
    const QString sql =
        QStringLiteral("SELECT ? AS 'N-CUIT', ? AS 'C-RAZON-SOCIAL/L50D0', Dj_Anio AS 'ANIO', "
                       "Dj_Periodo AS 'PERIODO/L01D0', Dj_NroRectif AS 'N-RECTIF/L02D0', '202B' AS 'C-FORMUL/L04D0', "
                       "'002' AS 'C-CONCEP/L03D0', ? AS 'C-TIPO-MULTA/L01D0', ? AS 'C-DESCRIP-MULTA/L20D0', "
                       "? AS 'I-A-PAGAR/L15D1', Dj_TipoServ AS 'TIPO-SERVICIO/L01D0', 1 AS 'TIPO-REGIMEN/L02D0', "
                       "Dj_TipoPresentacion AS 'TIPO-PRESENTACION/L01D0', ? AS 'C-DESCRIP-PRESENT', "
                       "dj_FechaVencimiento AS 'F-VENCIM/' FROM DDJJ Where ") +
        general::filtroDeclaracion(m_clave);
    // The bound values follow the order of the placeholders: CUIT, name, fine type, its label,
    // amount, presentation description.
    GeneradorXML::agregoNodo(doc, raiz, QStringLiteral("DATOS-WEB"), sql,
                             {general::plainNumber(m_contribuyente.cuit), m_contribuyente.razonSocial, tipo,
                              Multas::etiquetaTipo(tipo), importe, descripPresentacion});
    // Progress is 0 before the records, the writer's percentages are passed on, and -1 at the end
    // puts the bar into its busy state for the packing.
    if (progreso) progreso(0);
    registros.progreso = [this](int p) {
        if (progreso) progreso(p);
    };
    REG_01(doc, raiz);
    REG_02(doc, raiz);
    REG_06(doc, raiz);
    REG_90(doc, raiz);
    if (progreso) progreso(-1);
    Yield::cedoControlAhora();
    return doc;
}

// Restates the data document's values as text fields with fixed formatting and no query, plus
// TAMANIO, the size Empaquetado measured. The name and the labels are uppercased here. An invalid
// due date prints as "00000000".
QDomDocument GeneradorMulta::GenerarXmlControl(qint64 tamanio) {
    GeneradorXML::inicializoGenerador(m_dbase);
    QDomDocument doc = GeneradorXML::nuevoDocumento(QStringLiteral("XML_"));
    QDomElement raiz = doc.documentElement();
    GeneradorXML::agregoDatosControl(doc, raiz);
    GeneradorXML::agregoDatosAplicativo(doc, raiz);
    const DeclarationKey& k = m_clave;
    const int tipo = multa.tipo.toInt();
    QDomElement web = doc.createElement(QStringLiteral("DATOS-WEB"));
    auto hijo = [&](const char* nombre, const QString& texto) {
        GeneradorXML::agregoElemento(doc, web, QString::fromLatin1(nombre), texto);
    };
    hijo("N-CUIT", general::plainNumber(m_contribuyente.cuit));
    hijo("C-RAZON-SOCIAL", SAD::mayusculas(m_contribuyente.razonSocial));
    hijo("ANIO", QString::number(k.anio));
    hijo("PERIODO", cadenaSAD(k.periodo, QStringLiteral("NUMERO"), 1, 0));
    hijo("N-RECTIF", cadenaSAD(k.nroRectif, QStringLiteral("NUMERO"), 2, 0));
    hijo("C-FORMUL", QStringLiteral("202B"));
    hijo("C-CONCEP", QStringLiteral("002"));
    hijo("C-TIPO-MULTA", QString::number(tipo));
    hijo("C-DESCRIP-MULTA", SAD::mayusculas(Multas::etiquetaTipo(tipo)));
    hijo("I-A-PAGAR", cadenaSAD(Multas::importeDe(multa.importe).value_or(0), QStringLiteral("NUMERO"), 15, 1));
    hijo("TIPO-SERVICIO", QString::number(k.tipoServ));
    hijo("TIPO-REGIMEN", cadenaSAD(1, QStringLiteral("NUMERO"), 2, 0));
    hijo("TIPO-PRESENTACION", QString::number(k.tipoPresentacion));
    hijo("C-DESCRIP-PRESENT", cadenaSAD(descripPresentacion, QStringLiteral("TEXTO"), 30, 0));
    hijo("F-VENCIM", fechaVencimiento.isValid() ? Regional::formatDate(fechaVencimiento) : QStringLiteral("00000000"));
    hijo("TAMANIO", QString::number(tamanio));
    raiz.appendChild(web);
    return doc;
}

QString GeneradorMulta::genero(const QString& ruta, const QString& nombre, bool sobreescribir) {
    // Named after this run, so a run that is killed leaves a folder the next start removes.
    QTemporaryDir trabajo(ProgramPaths::workDirTemplate());
    // A folder that cannot be created ends the run before the counters are touched or any progress
    // is sent.
    if (!trabajo.isValid()) {
        msg().ShowError(QStringLiteral("No se pudo crear la carpeta de trabajo: ") + trabajo.errorString());
        return QString();
    }
    // The counters restart at zero, so a second run on the same object does not add to the first
    // one's totals.
    registros.reseteoContadores();
    const QString nomArch = QStringLiteral("DJTOLV2.xml");
    QString error;
    try {
        const QDomDocument doc = GenerarXmlMulta();
        if (!GeneradorXML::guardoDocumento(doc, trabajo.filePath(nomArch), &error)) {
            msg().ShowError(QStringLiteral("No se pudo grabar el documento de la multa: ") + error);
            return QString();
        }
    } catch (const DbError& e) {
        if (progreso) progreso(-1);
        msg().ShowError(e.description);
        return QString();
    }
    Empaquetado::Pedido pedido;
    pedido.ruta = ruta;
    pedido.sobreescribir = sobreescribir;
    pedido.nombreSalida = nombre;
    pedido.extension = QStringLiteral(".xml");
    pedido.trabajo = trabajo.path();
    pedido.nomArch = nomArch;
    // Both callbacks run inside armoSalida. The control document is built with the size it passes,
    // and the -2 at the end hides the bar.
    pedido.control = [this](qint64 t) { return GenerarXmlControl(t); };
    pedido.alTerminar = [this] {
        if (progreso) progreso(-2);
    };
    const QString archivo = Empaquetado::armoSalida(pedido);
    // Only an archive that exists makes the declaration generated.
    if (!archivo.isEmpty() && !LiqDDJJ::marcarDDJJGenerada(m_clave, QString())) return QString();
    return archivo;
}
