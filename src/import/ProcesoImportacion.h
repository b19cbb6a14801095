#pragma once

#include "import/LogImportacion.h"
#include "import/TablaProblemas.h"

#include "data/Declaracion.h"

#include <QString>

#include <functional>

class DbSession;

// One import as the screen and the batch command run it: the reading with its checks, the result log
// with its blocks, the cancellation and the load. Both front ends only show what this keeps.
class ProcesoImportacion {
public:
    // An import into the declaration `declaracion`.
    ProcesoImportacion(DbSession& own, DbSession& referencia, const DeclarationKey& declaracion);

    bool delimitado = false;
    char delimitador = ';';
    int longitudRegistro = 0; // fixed width; 0 until the design check or the reading sets it

    // Front-end hooks (all optional).
    std::function<void(const QString&)> aviso;  // a notice the screen shows as a message box
    std::function<void(const QString&)> estado; // status text
    // Value and maximum of the progress bar; a maximum of 0: work under way that no count measures
    // (the staged lines' indexes, the batch checks), the bar shows it is busy.
    std::function<void(qint64, qint64)> progreso;
    std::function<void(qint64 registros)> cedo; // about every 30 ms during long work: let events run

    // Reads, checks and stages the file, then writes the result block (unless cancelled).
    void LeerArchivo(const QString& path);
    // Escape during a reading: stops it and writes the cancellation block once.
    void cancelarImportacion();
    // Loads the staged lines into the declaration; true when committed. On failure the log
    // holds only the failure text and `errorCarga` the message by error number.
    bool ImportarLote();

    const LogImportacion& registro() const { return m_log; }
    // The problems of the last reading as a table, row by row beside the log. Off, nothing is kept.
    bool anotoProblemas = true;
    TablaProblemas& problemas() { return m_problemas; }
    const TablaProblemas& problemas() const { return m_problemas; }
    QString log() const { return m_log.texto(); }
    void limpioLog() { m_log.limpio(); }
    // A line of the front end's own (the batch command logs there what the screen shows in a box).
    void agregoLog(const QString& texto) { m_log.agrego(texto); }
    QString errorCarga;
    // A failure of the reading itself (the database, the disk), as the log states it.
    QString errorInterno;

    bool verificado = false;
    bool lecturaHecha = false;
    bool importado = false;
    bool cancelado = false;
    bool leyendo = false;
    qint64 lineas = 0; // lines of the last reading
    QString archivo;

    // "- Día: dd/mm/yyyy - - - - - - - - Hora:hh:mm" with its two line breaks.
    static QString encabezado();
    static const QString kFin;
    static const QString kErrorCarga;

private:
    void terminoProceso(bool ok);
    void escriboResultado(bool ok);

    DbSession& m_own;
    DbSession& m_ref;
    const DeclarationKey m_declaracion;
    LogImportacion m_log;
    TablaProblemas m_problemas;
};
