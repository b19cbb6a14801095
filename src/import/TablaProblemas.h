#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringEncoder>

#include <memory>
#include <string_view>

class QIODevice;
class QTemporaryFile;

// The problems of an import as a table for a spreadsheet: one row per problem the result log reports, in
// the log's order. UTF-8 with BOM, ";" between fields, CR LF line ends, fields quoted where needed. The
// rows of a wrong file of a million lines run to hundreds of megabytes: they go straight to a file, or are
// kept in memory only up to `limite` bytes and then in a temporary file.
class TablaProblemas {
public:
    // Aviso: a notice that does not fail the reading.
    enum class Etapa { Lectura, Regla, Lote, Aviso };
    struct Problema {
        qint64 registro = 0;    // the file's line; 0 when the problem is not of one line
        std::string_view clave; // the line's customer key, bytes as read (Windows-1252)
        QString claveTexto;     // or the key as text (batch checks)
        const QString* campo = nullptr;
        int desde = 0, hasta = 0; // positions, or the field number twice for a delimited file; 0: none
        std::string_view valor;   // the value as read (Windows-1252)
        bool conValor = false;
        QString mensaje; // the log's message without "Error en Registro N: "
        Etapa etapa = Etapa::Lectura;
    };

    explicit TablaProblemas(qsizetype limite = 4 * 1024 * 1024);
    ~TablaProblemas();
    TablaProblemas(const TablaProblemas&) = delete;
    TablaProblemas& operator=(const TablaProblemas&) = delete;

    // From here on the rows go straight to `destino`, after what it holds (its header, written by the
    // caller when the file is opened), and nothing is kept.
    void envioA(QIODevice* destino);
    void agrego(const Problema& p);
    // Writes out what is pending to the destination; false when any write failed.
    bool termino();
    void limpio();
    qint64 filas() const { return m_filas; }

    // The whole table kept (header and rows); false when a write failed.
    bool escribo(QIODevice& destino) const;

    static QByteArray cabecera();
    // One field as the table writes it: quoted when it holds ";", a quote or a line end.
    static void agregoCampo(QByteArray& fila, const char* utf8, qsizetype largo);
    // A value taken from the file (a key, a field's value): as agregoCampo, with an apostrophe before it when a
    // spreadsheet would read it as a formula (it begins with "=", "+", "@", a tab, a carriage return, or "-"
    // not followed by a digit); a negative number stays as read.
    static void agregoValor(QByteArray& fila, const char* utf8, qsizetype largo);

private:
    void vuelco(bool todo);

    qsizetype m_limite;
    QByteArray m_filasPendientes;
    std::string m_aux;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
    struct Campo {
        QString texto;
        QByteArray csv;
    };
    QHash<const QString*, Campo> m_campos; // each concept's name as written, by its place in the reader
    QIODevice* m_destino = nullptr;
    std::unique_ptr<QTemporaryFile> m_archivo;
    qint64 m_filas = 0;
    bool m_fallo = false;
};
