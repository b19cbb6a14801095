#pragma once

#include "import/DisenioImportacion.h"
#include "import/LectorLineas.h"
#include "import/ReglasImportacion.h"
#include "import/TablaProblemas.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <string>
#include <unordered_set>

class DbSession;

// Reads an import file line by line (never the whole file in memory), cuts each line into the concepts
// of the record design, checks every value and the record's rules, and stages every line into
// ImportacionT. Problems are log entries; the reading is correct only when none was logged.
class LectorImportacion {
public:
    enum class Formato { Ninguno, Byte, Integer, Long, Single, Double, Currency, Date, Boolean, String, Cuit, Otro };
    enum class Fin { Correcto, ConErrores, Fatal, Cancelado, SinDisenio };

    struct Avance {
        qint64 registros = 0;
        qint64 bytesLeidos = 0;
        qint64 tamanio = 0;
        // The whole file is read: the staged lines are being indexed and written, for a time no count
        // measures.
        bool cerrando = false;
    };

    LectorImportacion(const DbSession& own, const QVector<DisenioImportacion::Concepto>& disenio);
    ~LectorImportacion();

    bool delimitado = false;
    char delimitador = ';';
    int longitudRegistro = 0; // fixed width: 0 takes the Hasta of the last concept
    ReglasImportacion::Maximos maximos;
    ReglasImportacion::Declaracion declaracion;

    // Each problem's log text (ended with CR LF).
    std::function<void(const QString&)> log;
    // Each problem as a row of the problems table, right after its log text.
    std::function<void(const TablaProblemas::Problema&)> problema;
    // A notice the screen shows as a message (fatal line, unknown data type).
    std::function<void(const QString&)> aviso;
    // Why the file could not be read (open or read failure), when that ended the reading.
    QString errorArchivo;
    // Called about every 30 ms while reading; true stops the reading (it was cancelled).
    std::function<bool(const Avance&)> ceder;

    // Reads and stages the file; the batch checks are separate (verificoLote).
    Fin LeerArchivo(const QString& path);
    // Reads the bytes of a whole file with every check of LeerArchivo, staging nothing and touching no
    // database (the checks alone, as a test or a fuzzer drives them).
    Fin verificoBytes(std::string_view datos);
    // The longest line the reading takes: the record length, or for a delimited file the design's
    // widths and delimiters with a wide margin.
    size_t limiteLinea() const;
    qint64 registros() const { return m_avance.registros; }
    bool todoCorrecto() const { return m_correcto; }
    // What the reading found for the batch checks.
    ReglasImportacion::Hallazgos hallazgos() const {
        return {m_posiblesDuplicados, m_postalAjeno[0], m_postalAjeno[1]};
    }

    // The data-type check of one value; `parte` gets the message part of a refusal.
    static bool Tipo_Valido(std::string_view valor, Formato formato, QString& parte);
    static Formato formatoDe(const QString& formato);

private:
    struct Campo;
    bool preparo();
    bool procesoLinea(std::string_view linea, Fin& fin);
    void lineaLarga(const LectorLineas& cortador);
    void fatal(const QString& aviso, qint64 registro, const QString& detalle);
    void leoLinea(std::string_view linea);
    void anoto(const QString& texto);
    void anotoFila(TablaProblemas::Problema& p);
    void anotoValor(const Campo& c, const QString& parte, std::string_view crudo, bool conLongitud = false);
    void stageo();

    const DbSession& m_own;
    QVector<DisenioImportacion::Concepto> m_disenio;
    std::vector<Campo> m_campos;
    ReglasImportacion::Registro m_valores;
    ReglasImportacion::Numeros m_numeros; // each value's number as staged, where known
    std::string m_crudo, m_aux;
    std::string_view m_linea; // the line being read, for the key of its problems
    std::unordered_set<std::string> m_cuits;
    // Postal code and province pairs that exist, and the lines whose supply (0) or billing (1) address
    // has a pair that does not, in file order.
    static qint64 clavePostal(qint64 cpostal, qint64 provincia) { return cpostal * 65536 + (provincia & 0xFFFF); }
    std::unordered_set<qint64> m_postales;
    std::vector<qint64> m_postalAjeno[2];
    Avance m_avance;
    QElapsedTimer m_reloj;
    bool m_correcto = true;
    bool m_posiblesDuplicados = true;
    class Staging;
    Staging* m_staging = nullptr;
};
