#pragma once

#include <QString>
#include <QVector>

#include <string>

namespace DisenioImportacion {
struct Concepto;
}

// Import files for the tests and the benchmark, laid out by the record design: valid lines of customers
// with Spanish names and addresses, one line per supply, amounts and quantities over the whole range of
// their fields (up to ten integer digits and two decimals), and faults on request.
namespace GeneradorImportacion {

enum class Falla {
    Ninguna,
    PeriodoAjeno,     // a year other than the declaration's
    CuitErroneo,      // wrong check digit
    MontoCero,        // amount 0
    TipoInvalido,     // letters in the VAT category
    FueraDeLista,     // "sin número" flag 2 (accepted values 0 or 1)
    NombreVacio,      // required name missing
    CaracterInvalido, // a "%" in the name
    ProvinciaAjena,   // supply address outside Buenos Aires
};

struct Opciones {
    qint64 anio = 2025;
    qint64 periodo = 2;
    qint64 tipoServ = 1;
    bool delimitado = false;
    char delimitador = ';';
    // One customer in this many has several supplies (2 or 3 lines with its CUIT).
    int cadaVariosSuministros = 10;
    quint32 semilla = 1;
};

// A valid CUIT (11 digits) with the given prefix and body.
std::string cuit(int prefijo, qint64 cuerpo);

class Generador {
public:
    Generador(const QVector<DisenioImportacion::Concepto>& disenio, const Opciones& o);
    // The next line (without its line end); customers follow one another.
    std::string linea(Falla f = Falla::Ninguna);
    // The values of the next line, by concept position (before layout).
    std::vector<std::string> valores(Falla f = Falla::Ninguna);
    std::string armo(const std::vector<std::string>& valores) const;
    qint64 lineas() const { return m_lineas; }
    qint64 clientes() const { return m_clientes; }

private:
    const QVector<DisenioImportacion::Concepto>& m_disenio;
    Opciones m_o;
    quint32 m_azar;
    qint64 m_lineas = 0, m_clientes = 0;
    int m_suministrosRestantes = 0, m_suministro = 0;
    std::string m_cuit, m_doc, m_tipoDoc, m_nombre, m_categ;
    quint32 azar();
    // A figure of 1 to `enteros` integer digits and 0 to 2 decimals ("," or "."); above zero when `positiva`.
    std::string cifra(int enteros, bool positiva);
};

// Writes n lines with CR LF ends; returns false when the file cannot be written.
bool escriboArchivo(const QString& path, const QVector<DisenioImportacion::Concepto>& disenio, const Opciones& o,
                    qint64 n);

} // namespace GeneradorImportacion
