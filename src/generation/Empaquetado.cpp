#include "generation/Empaquetado.h"

#include "app/ExecCmdNoFocus.h"
#include "data/MessageService.h"
#include "data/Settings.h"
#include "generation/GeneradorXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Empaquetado {

namespace {
const QString kZipInterior = QStringLiteral("DJTOLV2.zip");
const QString kZipExterior = QStringLiteral("DJTOLV.zip");

bool corroZip(const QString& trabajo, const QStringList& argumentos, QString& error) {
    const QString programa = programaZip();
    const CmdResult r = ExecCmdNoFocus(programa, argumentos, trabajo);
    if (r.ok()) return true;
    if (!r.started)
        error = QStringLiteral("No se pudo ejecutar el programa de compresión \"%1\". Verifique que esté instalado "
                               "o indique su ubicación en la configuración \"zip\".")
                    .arg(programa);
    else if (r.crashed)
        error = QStringLiteral("El programa de compresión \"%1\" terminó de forma anormal.").arg(programa);
    else
        error = QStringLiteral("El programa de compresión \"%1\" terminó con error (código %2).")
                    .arg(programa)
                    .arg(r.exitCode);
    const QString detalle = r.errorOutput.trimmed();
    if (r.started && !detalle.isEmpty()) error += QLatin1Char('\n') + detalle;
    return false;
}
} // namespace

QString programaZip() {
    const QString z = Settings::value(QStringLiteral("zip")).trimmed();
    return z.isEmpty() ? QStringLiteral("zip") : z;
}

QStringList archivosAnteriores(const QString& ruta, const QString& nombreSalida) {
    QStringList out;
    // Compared by hand rather than by a wildcard: the output name may hold wildcard characters.
    const QStringList archivos = QDir(ruta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& a : archivos)
        if (a.startsWith(nombreSalida) && a.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) out.append(a);
    return out;
}

QString preguntaSobreescribir() {
    return QStringLiteral("Ya se generó un archivo de salida para esta DDJJ.") + QLatin1Char('\n') +
           QStringLiteral("¿Desea sobreescribirlo?");
}

bool compactoArchivo(const QString& trabajo, const QString& nomArch, const QString& aControl, QString& archzip,
                     QString& error) {
    const QDir t(trabajo);
    archzip.clear();
    QFile::remove(t.filePath(kZipInterior));
    QFile::remove(t.filePath(kZipExterior));
    // -j: entries without folder names.
    if (!corroZip(trabajo, {QStringLiteral("-j"), QStringLiteral("-q"), t.filePath(kZipInterior), t.filePath(nomArch)},
                  error))
        return false;
    if (!corroZip(trabajo,
                  {QStringLiteral("-j"), QStringLiteral("-q"), t.filePath(kZipExterior), t.filePath(aControl),
                   t.filePath(kZipInterior)},
                  error))
        return false;
    if (!QFileInfo(t.filePath(kZipExterior)).isFile()) {
        error = QStringLiteral("El programa de compresión \"%1\" no generó el archivo de salida.").arg(programaZip());
        return false;
    }
    archzip = t.filePath(kZipExterior);
    return true;
}

QString armoSalida(const Pedido& p) {
    const QDir trabajo(p.trabajo);
    const QString datos = trabajo.filePath(p.nomArch);
    const qint64 tamanio = QFileInfo(datos).size();

    QString error;
    const QString control = QStringLiteral("Control.xml");
    if (!GeneradorXML::guardoDocumento(p.control(tamanio), trabajo.filePath(control), &error)) {
        msg().ShowError(QStringLiteral("No se pudo grabar el documento de control: ") + error);
        return QString();
    }
    QString archzip;
    if (!compactoArchivo(p.trabajo, p.nomArch, control, archzip, error)) {
        msg().ShowError(error + QLatin1Char('\n') +
                        QStringLiteral("No se generó el archivo de la Declaración Jurada."));
        return QString();
    }

    // base: the data file's descriptive name up to its first ".".
    const QString nombreDatos = p.nombreSalida + p.extension;
    const QString base = nombreDatos.left(nombreDatos.indexOf(QLatin1Char('.')));
    const QString finalNombre = GeneradorXML::nombreConDigesto(base + QStringLiteral(".zip"), archzip);
    if (finalNombre.isEmpty()) {
        msg().ShowError(QStringLiteral("No se pudo leer el archivo generado ") + archzip);
        return QString();
    }
    const QDir ruta(p.ruta);
    // Earlier archives go only now that the new one is complete: a failed packing keeps them.
    if (SobreescribirSalida) {
        for (const QString& viejo : archivosAnteriores(p.ruta, p.nombreSalida)) {
            if (!QFile::remove(ruta.filePath(viejo))) {
                msg().ShowError(QStringLiteral("No se pudo eliminar el archivo anterior ") + ruta.filePath(viejo));
                return QString();
            }
        }
    }
    const QString intermedio = ruta.filePath(base + QStringLiteral(".zip"));
    const QString destino = ruta.filePath(finalNombre);
    if (QFileInfo::exists(destino)) {
        msg().ShowPlain(QStringLiteral("Ya existe un archivo del contribuyente generado hoy en está carpeta."));
        return QString();
    }
    QFile::remove(intermedio);
    if (!QFile::copy(archzip, intermedio)) {
        QFile::remove(intermedio);
        msg().ShowError(QStringLiteral("No se pudo copiar el archivo generado a la carpeta ") +
                        QDir::toNativeSeparators(p.ruta));
        return QString();
    }
    if (!QFile::rename(intermedio, destino)) {
        QFile::remove(intermedio);
        msg().ShowError(QStringLiteral("No se pudo renombrar el archivo generado como ") + destino);
        return QString();
    }
    if (p.alTerminar) p.alTerminar();
    msg().ShowPlain(QStringLiteral("La Declaración Jurada ha sido generada con éxito."));
    return destino;
}

} // namespace Empaquetado
