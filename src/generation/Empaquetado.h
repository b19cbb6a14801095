#pragma once

#include <QDomDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// Packing of a generation's output: the data file and "Control.xml" become one archive in the
// destination folder named after the declaration and the digest of its bytes. The archive command works
// only on fixed names in a private work folder; the destination only ever receives a finished archive.
namespace Empaquetado {

// The remembered setting (Settings::remembered) that holds the folder the last finished generation
// delivered its archive to.
inline const QString kUltimaCarpeta = QStringLiteral("ultima_generacion");

// The archive program: the setting "zip" (TOLV2_ZIP) or "zip" from PATH.
QString programaZip();

// The archives of this declaration already in `ruta`: names that begin with the output name and end in
// ".zip", whatever their digest.
QStringList archivosAnteriores(const QString& ruta, const QString& nombreSalida);
QString preguntaSobreescribir();

// Packs `trabajo`/`nomArch` ("DJTOLV2.txt" or "DJTOLV2.xml") into "DJTOLV2.zip" and that, with
// `trabajo`/`aControl`, into the outer archive; `archzip` receives its path. False with a message in
// `error` when the archive program fails or is missing; nothing is left behind but the work folder.
// `interiorHecho`: "DJTOLV2.zip" was already made while the data was written (ZipEnCurso).
bool compactoArchivo(const QString& trabajo, const QString& nomArch, const QString& aControl, QString& archzip,
                     QString& error, bool interiorHecho = false);

// The inner archive made while the records are written: the data file is a named pipe in the work folder
// that the archive program reads as it is fed, so compressing runs beside writing and the records never
// reach the disk. When it cannot start (no named pipes, an archiver that does not read them, one that
// fails at once) the caller writes a plain file instead.
class ZipEnCurso {
public:
    ZipEnCurso() = default;
    ~ZipEnCurso();
    ZipEnCurso(const ZipEnCurso&) = delete;
    ZipEnCurso& operator=(const ZipEnCurso&) = delete;

    bool inicio(const QString& trabajo, const QString& nomArch);
    bool escribo(const char* datos, qint64 largo);
    // Closes the pipe and waits for the archiver; false with its message in `error`.
    bool termino(QString& error);
    // Stops the archiver and removes the pipe.
    void aborto();

private:
    QProcess m_proceso;
    QString m_programa;
    QString m_tuberia;
    int m_fd = -1;
};

// Moves the finished archive `archzip` into `ruta` as base + "_" + its digest + ".zip". On the same file
// system it is renamed into place; otherwise it is copied under nombreTemporal (hashing on the way) and
// then renamed, so the destination never shows a half archive under a final name. `copiar` forces the
// copy. `antesDeNombrar` runs once the bytes are in place, right before the name is taken (the earlier
// archives are removed there, so a copy that fails keeps them); it is told the copy's own path in the
// destination (empty when renamed) so as to spare it; false from it, with `error` set, stops.
// Empty with `yaExiste` when that name is taken, or with the reason in `error`.
QString entregoArchivo(const QString& archzip, const QString& ruta, const QString& nombreSalida, const QString& base,
                       QString& error, bool& yaExiste, bool copiar = false,
                       const std::function<bool(const QString& copia, QString& error)>& antesDeNombrar = {});
// The name a copy has in the destination until it is complete; archivosAnteriores finds it.
QString nombreTemporal(const QString& nombreSalida);

struct Pedido {
    QString ruta;               // destination folder
    QString nombreSalida;       // descriptive base name (ends in a space for a declaration)
    QString extension;          // ".txt" or ".xml": the data file's name is nombreSalida + extension
    QString trabajo;            // private work folder holding the data file
    QString nomArch;            // the data file's name in `trabajo`
    qint64 tamanio = -1;        // the data's size; -1: the size of the data file
    bool interiorHecho = false; // the inner archive is already in `trabajo`
    bool sobreescribir = false; // the user's answer to the overwrite question: earlier archives are replaced
    // Builds the control document once the data file's size is known.
    std::function<QDomDocument(qint64 tamanio)> control;
    // Runs right before the success message (the screen hides its status and progress).
    std::function<void()> alTerminar;
};

// Finishes a generation: control document, packing, digest name, delivery into the destination
// (replacing earlier archives when `sobreescribir`). Shows the outcome through the messages and
// returns the archive's full path, or an empty text on failure.
QString armoSalida(const Pedido& pedido);

} // namespace Empaquetado
