#include "generation/GeneradorDDJJ.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/Yield.h"
#include "data/general.h"
#include "entry/Clientes.h"
#include "generation/Empaquetado.h"
#include "generation/GeneradorXML.h"
#include "generation/cadenaSAD.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// Records go out through one buffer of this size, so a million rows cost a few thousand writes.
constexpr qsizetype kBuffer = 1 << 16;
} // namespace

GeneradorDDJJ::GeneradorDDJJ(const DbSession& dbase) : registros(dbase), m_dbase(dbase) {}

bool GeneradorDDJJ::escriboRegistros(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        msg().ShowError(QStringLiteral("No se pudo crear el archivo ") + archivo + QStringLiteral(": ") +
                        f.errorString());
        return false;
    }
    QByteArray buffer;
    buffer.reserve(kBuffer + 1024);
    bool escrito = true;
    auto vuelco = [&] {
        if (!buffer.isEmpty() && f.write(buffer) != buffer.size()) escrito = false;
        buffer.clear();
    };
    const RegistrosDDJJ::Salida salida = [&](const QString& registro) {
        buffer.append(SAD::aLatin1(registro));
        buffer.append("\r\n", 2);
        if (buffer.size() >= kBuffer) vuelco();
    };
    registros.progreso = [this](int p) {
        if (progreso) progreso(p);
    };
    try {
        Yield::cedoControlAhora();
        registros.REG_01(salida);
        registros.REG_02(salida);
        registros.REG_03(salida);
        registros.REG_04(salida);
        Yield::cedoControlAhora();
        registros.REG_05(salida);
        registros.REG_90(salida, 1, 5);
        vuelco();
    } catch (const DbError& e) {
        f.close();
        QFile::remove(archivo);
        msg().ShowError(e.description);
        return false;
    }
    if (!escrito || !f.flush()) {
        const QString motivo = f.errorString();
        f.close();
        QFile::remove(archivo);
        msg().ShowError(QStringLiteral("No se pudo escribir el archivo ") + archivo + QStringLiteral(": ") + motivo);
        return false;
    }
    f.close();
    tamanio = QFileInfo(archivo).size();
    return true;
}

QString GeneradorDDJJ::GenerarXmlTOLV(const QString& ruta, const QString& nombreSalida) {
    // Addresses and consumption left by an add that never finished have no customer: they never reach the file.
    if (Clientes::borroHuerfanos(general::OwnSession()) < 0) return QString();
    // Every intermediate file lives in a folder of this generation alone, removed when it ends.
    QTemporaryDir trabajo;
    if (!trabajo.isValid()) {
        msg().ShowError(QStringLiteral("No se pudo crear la carpeta de trabajo: ") + trabajo.errorString());
        return QString();
    }
    const QString nomArch = QStringLiteral("DJTOLV2.txt");
    if (progreso) progreso(0);
    if (!escriboRegistros(trabajo.filePath(nomArch))) {
        if (progreso) progreso(-1);
        return QString();
    }
    if (progreso) progreso(-1);
    if (estado) {
        estado(QStringLiteral("Generando la Declaración Jurada..."));
        estado(QStringLiteral("Generando la Declaración Jurada. Esta operación puede tardar unos minutos......"));
    }
    Yield::cedoControlAhora();

    Empaquetado::Pedido pedido;
    pedido.ruta = ruta;
    pedido.nombreSalida = nombreSalida;
    pedido.extension = QStringLiteral(".txt");
    pedido.trabajo = trabajo.path();
    pedido.nomArch = nomArch;
    pedido.control = [this](qint64 t) {
        tamanio = t;
        docxmlcontrol = GenerarXmlControl();
        return docxmlcontrol;
    };
    pedido.alTerminar = [this] {
        if (estado) estado(QString());
        if (progreso) progreso(-1);
    };
    const QString archivo = Empaquetado::armoSalida(pedido);
    if (estado) estado(QString());
    return archivo;
}

QDomDocument GeneradorDDJJ::GenerarXmlControl() {
    GeneradorXML::inicializoGenerador(m_dbase);
    QDomDocument doc = GeneradorXML::nuevoDocumento(QStringLiteral("TXT_"));
    QDomElement raiz = doc.documentElement();
    GeneradorXML::agregoDatosControl(doc, raiz);
    GeneradorXML::agregoDatosAplicativo(doc, raiz);

    const DeclarationKey& k = general::DeclaracionActual;
    QDomElement web = doc.createElement(QStringLiteral("DATOS-WEB"));
    auto hijo = [&](const char* nombre, const QString& texto) {
        GeneradorXML::agregoElemento(doc, web, QString::fromLatin1(nombre), texto);
    };
    hijo("N-CUIT", general::plainNumber(general::CuitContribuyente));
    hijo("C-RAZON-SOCIAL", general::RazonSocialContribuyente);
    hijo("ANIO", QString::number(k.anio));
    hijo("PERIODO", cadenaSAD(k.periodo, QStringLiteral("NUMERO"), 1, 0));
    hijo("N-RECTIF", cadenaSAD(k.nroRectif, QStringLiteral("NUMERO"), 2, 0));
    hijo("C-FORMUL", QStringLiteral("201B"));
    hijo("C-CONCEP", QStringLiteral("001"));
    hijo("C-TIPO-MULTA", QStringLiteral("0"));
    hijo("C-DESCRIP-MULTA", QString());
    hijo("I-A-PAGAR", cadenaSAD(0, QStringLiteral("NUMERO"), 15, 1));
    hijo("TIPO-SERVICIO", QString::number(k.tipoServ));
    hijo("TIPO-REGIMEN", cadenaSAD(1, QStringLiteral("NUMERO"), 2, 0));
    hijo("TIPO-PRESENTACION", QString::number(k.tipoPresentacion));
    hijo("C-DESCRIP-PRESENT", cadenaSAD(descripPresentacion, QStringLiteral("TEXTO"), 30, 0));
    hijo("F-VENCIM", fechaVence);
    hijo("TAMANIO", QString::number(tamanio));
    raiz.appendChild(web);
    return doc;
}
