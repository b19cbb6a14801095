#pragma once

#include "verification/Hallazgo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Checks an output archive (a sworn declaration or a fines presentation, made here or elsewhere) the way
// the receiving side reads it: its name and digest, its entries, the records against their layouts, the
// control document and how they all agree. It only reads the file, front to back, once.
struct CodigosReferencia;

class VerificadorArchivo {
public:
    enum class Tipo { Desconocido, Declaracion, Multa };

    struct Resultado {
        QString archivo;     // as it was given
        bool legible = true; // false: the file could not be read at all (errorLectura says why)
        QString errorLectura;
        bool cancelado = false;
        Tipo tipo = Tipo::Desconocido;
        QList<Hallazgo> hallazgos; // the first kMaxListados problems
        qint64 problemas = 0;      // all of them
        QList<Hallazgo> avisos;    // the first kMaxListados notices
        qint64 cantidadAvisos = 0; // all of them
        std::array<qint64, 91> cantidad{};
        QString numeroPago; // a fine's payment number, when it can be formed
        bool correcto() const { return legible && !cancelado && problemas == 0; }
    };

    // A badly damaged archive of a million records must not fill the screen or the memory.
    static constexpr int kMaxListados = 1000;

    // Bytes read of the archive so far, and its size.
    std::function<void(qint64 leidos, qint64 total)> progreso;
    // Asked as the archive is read; true stops the reading.
    std::function<bool()> cancelar;

    // The program's reference database, to check the records' codes against; empty: the codes are not
    // checked, and a notice says so.
    QString referencia;
    // The codes already read (many archives checked in a row): used instead of reading `referencia`.
    const CodigosReferencia* codigosLeidos = nullptr;
    // Where the reference database is at hand: the program folder, beside the running program, installed.
    static QString buscoReferencia();

    Resultado verifico(const QString& archivo);

    // The findings (problems, then notices) and the closing line, one text line each.
    static QString lineaTexto(const QString& archivo, const Hallazgo& h);
    static QString cierreTexto(const Resultado& r);
    static QStringList lineas(const Resultado& r);
    // The same findings for other programs: CSV (UTF-8 with BOM, ";") and JSON.
    static QByteArray csv(const QList<Resultado>& resultados);
    static QByteArray json(const QList<Resultado>& resultados);
};
