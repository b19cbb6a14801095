/*
 * Produces one sworn declaration archive. The records come from RegistrosDDJJ in a fixed order and
 * go either straight into a streaming archiver (Empaquetado::ZipEnCurso) or into a plain file
 * inside a temporary work folder. Empaquetado::armoSalida then packs and delivers the records
 * through a Pedido whose control callback builds the control document. tamanio is shared along the
 * way: escriboRegistros sets it from the bytes written, the control callback overwrites it with
 * the size armoSalida passes, and GenerarXmlControl writes it as TAMANIO.
 */
#include "generation/GeneradorDDJJ.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/Yield.h"
#include "data/cadenaSAD.h"
#include "data/general.h"
#include "entry/Clientes.h"
#include "generation/Empaquetado.h"
#include "generation/GeneradorXML.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

GeneradorDDJJ::GeneradorDDJJ(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave)
    : registros(dbase, contribuyente, clave), m_dbase(dbase), m_contribuyente(contribuyente), m_clave(clave) {}

GeneradorDDJJ::GeneradorDDJJ(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave,
                             const LiqDDJJ::Verificacion& verificada, const QString& descrip, const QString& vence)
    : GeneradorDDJJ(dbase, contribuyente, clave) {
    // The counters are reset before the known row counts are stored, so the progress runs on the
    // customer and consumption counts the checks found.
    registros.reseteoContadores();
    registros.filasConocidas[3] = verificada.clientes;
    registros.filasConocidas[4] = verificada.consumos;
    descripPresentacion = descrip;
    fechaVence = vence;
}

QString GeneradorDDJJ::generoYMarco(const QString& ruta, const QString& nombreSalida, bool sobreescribir,
                                    bool& marcada) {
    // Set false first, so an empty result always leaves it false.
    marcada = false;
    const QString archivo = GenerarXmlTOLV(ruta, nombreSalida, sobreescribir);
    if (!archivo.isEmpty()) marcada = LiqDDJJ::marcarDDJJGenerada(m_clave, fechaVence);
    return archivo;
}

bool GeneradorDDJJ::escriboRegistros(const BloqueSalida::Vuelco& vuelco, qsizetype bloque, QString& error) {
    error.clear();
    // Counts only bytes the sink accepted; a refused block is not added.
    qint64 escritos = 0;
    BloqueSalida salida(
        [&](const char* datos, qint64 largo) {
            if (!vuelco(datos, largo)) return false;
            escritos += largo;
            return true;
        },
        bloque);
    // progreso is read at each call, so a callback set after construction still receives the
    // records' progress.
    registros.progreso = [this](int p) {
        if (progreso) progreso(p);
    };
    try {
        Yield::cedoControlAhora();
        // Rows are counted up front only when there is a progress bar to feed.
        if (progreso) registros.cuentoFilas();
        registros.REG_01(salida);
        registros.REG_02(salida);
        registros.REG_03(salida);
        registros.REG_04(salida);
        Yield::cedoControlAhora();
        registros.REG_05(salida);
        registros.REG_90(salida, 1, 5);
        salida.vacio();
    } catch (const DbError& e) {
        error = e.description;
        return false;
    }
    // Set even when the sink refused bytes; the return value says whether the output is whole.
    tamanio = escritos;
    return salida.ok();
}

bool GeneradorDDJJ::escriboRegistros(const QString& archivo) {
    QFile f(archivo);
    // Unbuffered, so each block from BloqueSalida reaches the file through its own write loop
    // without another copy in QFile's buffer.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        msg().ShowError(QStringLiteral("No se pudo crear el archivo ") + archivo + QStringLiteral(": ") +
                        f.errorString());
        return false;
    }
    QString error;
    // A short write (the disk filling up) is followed by one that fails and says why.
    auto vuelco = [&](const char* datos, qint64 largo) {
        // Writes until the block is gone. A call that writes nothing or fails stops with false,
        // and f.errorString then holds the reason.
        while (largo > 0) {
            const qint64 n = f.write(datos, largo);
            if (n <= 0) return false;
            datos += n;
            largo -= n;
        }
        return true;
    };
    // Blocks of 1 << 20 = 1,048,576 bytes.
    const bool bien = escriboRegistros(vuelco, 1 << 20, error);
    if (bien) {
        f.close();
        return true;
    }
    // The reason is read before the file is closed and removed.
    const QString motivo = f.errorString();
    f.close();
    QFile::remove(archivo);
    // A database error's text takes precedence; otherwise the message names the file and the write
    // error.
    msg().ShowError(error.isEmpty()
                        ? QStringLiteral("No se pudo escribir el archivo ") + archivo + QStringLiteral(": ") + motivo
                        : error);
    return false;
}

QString GeneradorDDJJ::GenerarXmlTOLV(const QString& ruta, const QString& nombreSalida, bool sobreescribir) {
    // Addresses and consumption left by an add that never finished have no customer: they never reach the file.
    // The screen keeps repainting while they are looked for (a whole table each).
    if (Clientes::borroHuerfanos(general::OwnSession(), m_clave, Yield::cedoControl) < 0) return QString();
    // Every intermediate file lives in a folder of this generation alone, removed when it ends.
    QTemporaryDir trabajo(ProgramPaths::workDirTemplate());
    if (!trabajo.isValid()) {
        msg().ShowError(QStringLiteral("No se pudo crear la carpeta de trabajo: ") + trabajo.errorString());
        return QString();
    }
    const QString nomArch = QStringLiteral("DJTOLV2.txt");
    Empaquetado::Pedido pedido;
    if (progreso) progreso(0);
    // The records go straight into the archiver when it can read them as they come; otherwise into a file.
    Empaquetado::ZipEnCurso zip;
    // When the pipe archiver starts, records go to it in blocks of 1 << 18 = 262,144 bytes;
    // otherwise the plain-file branch writes the data file.
    if (zip.inicio(trabajo.path(), nomArch)) {
        QString error, errorZip;
        const bool escrito = escriboRegistros(
            [&](const char* datos, qint64 largo) { return zip.escribo(datos, largo); }, 1 << 18, error);
        // After a read error the archiver is stopped, and termino is never called.
        if (!error.isEmpty()) zip.aborto();
        const bool comprimido = error.isEmpty() && zip.termino(errorZip);
        // -1 switches the bar to work without a figure while packing follows.
        if (progreso) progreso(-1);
        if (!error.isEmpty()) {
            msg().ShowError(error);
            return QString();
        }
        // A refused write with no archiver message falls back to the generic text; either way
        // nothing is delivered.
        if (!escrito || !comprimido) {
            msg().ShowError((errorZip.isEmpty() ? QStringLiteral("No se pudo entregar los registros al programa de "
                                                                 "compresión.")
                                                : errorZip) +
                            QLatin1Char('\n') + QStringLiteral("No se generó el archivo de la Declaración Jurada."));
            return QString();
        }
        // The streamed byte count stands in for the file's size, and interiorHecho tells
        // armoSalida the inner archive is already in the work folder.
        pedido.tamanio = tamanio;
        pedido.interiorHecho = true;
    } else {
        // pedido.tamanio stays -1 here, so armoSalida uses the data file's size.
        if (!escriboRegistros(trabajo.filePath(nomArch))) {
            if (progreso) progreso(-1);
            return QString();
        }
        if (progreso) progreso(-1);
    }
    if (estado) {
        estado(QStringLiteral("Generando la Declaración Jurada..."));
        estado(QStringLiteral("Generando la Declaración Jurada. Esta operación puede tardar unos minutos......"));
    }
    Yield::cedoControlAhora();

    pedido.ruta = ruta;
    pedido.sobreescribir = sobreescribir;
    pedido.nombreSalida = nombreSalida;
    pedido.extension = QStringLiteral(".txt");
    pedido.trabajo = trabajo.path();
    pedido.nomArch = nomArch;
    // Called by armoSalida once the size is known; the document is also kept in docxmlcontrol.
    pedido.control = [this](qint64 t) {
        tamanio = t;
        docxmlcontrol = GenerarXmlControl();
        return docxmlcontrol;
    };
    // Clears the status and sends -2 to hide the bar before the success message appears.
    pedido.alTerminar = [this] {
        if (estado) estado(QString());
        if (progreso) progreso(-2);
    };
    // trabajo lives until the return, so the work folder and its files exist for the whole of the
    // packing.
    const QString archivo = Empaquetado::armoSalida(pedido);
    // Cleared on both outcomes, as alTerminar only runs on success.
    if (estado) estado(QString());
    return archivo;
}

QDomDocument GeneradorDDJJ::GenerarXmlControl() {
    // Points GeneradorXML's shared session at this generation's database before any node is built
    // from a query.
    GeneradorXML::inicializoGenerador(m_dbase);
    QDomDocument doc = GeneradorXML::nuevoDocumento(QStringLiteral("TXT_"));
    QDomElement raiz = doc.documentElement();
    GeneradorXML::agregoDatosControl(doc, raiz);
    GeneradorXML::agregoDatosAplicativo(doc, raiz);

    const DeclarationKey& k = m_clave;
    QDomElement web = doc.createElement(QStringLiteral("DATOS-WEB"));
    // Each call appends a child to `web`, which is attached to the root only after all the
    // children are in place.
    auto hijo = [&](const char* nombre, const QString& texto) {
        GeneradorXML::agregoElemento(doc, web, QString::fromLatin1(nombre), texto);
    };
    hijo("N-CUIT", general::plainNumber(m_contribuyente.cuit));
    hijo("C-RAZON-SOCIAL", m_contribuyente.razonSocial);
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
    // The size the control callback just stored, i.e. the data's size as armoSalida measured or
    // was given it.
    hijo("TAMANIO", QString::number(tamanio));
    raiz.appendChild(web);
    return doc;
}
