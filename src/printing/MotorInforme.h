#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPageLayout>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QPagedPaintDevice;
class QColor;
class QFont;
class QPainter;
class QRectF;

// The program's report engine: reads a layout file (format in resources/informes/README.md), fills it
// with the named formulas of the caller and the rows of the layout's own query, and draws its pages with
// QPainter on any paged device (PDF writer, printer, preview). Failures answer the print service's error
// numbers (ErroresImpresion).
class MotorInforme {
public:
    // The layout file: a full path, or a name looked up in the program folder (".json" may be left out).
    static QString rutaInforme(const QString& reporte);

    // Reads the layout, evaluates the formulas and runs the query. 0 or an error number.
    int preparo(const QString& reporte, const QStringList& formulas = {}, const QVariantMap& parametros = {});

    QString titulo() const { return m_titulo; }
    QPageLayout disenioPagina() const { return m_pagina; }
    int paginas() const { return static_cast<int>(m_paginas.size()); }
    // The value of a formula after preparo (the layout's default when the caller set none).
    QString formula(const QString& nombre) const { return m_formulas.value(nombre); }

    // Draws every page on the device, which gets the layout's page; 0 or an error number.
    int imprimo(QPagedPaintDevice* device);
    // Writes the report as PDF; an existing file is 20514 unless `reemplazar`.
    int aPdf(const QString& archivo, bool reemplazar = false);

private:
    struct Banda {
        double alto = 0;
        QJsonArray elementos() const;
        QJsonObject def;
        bool existe() const { return !def.isEmpty(); }
    };
    struct Ubicacion {
        const Banda* banda;
        int fila; // -1 outside the detail
        double y;
    };
    int cargoDisenio(const QJsonObject& raiz);
    int registroFuentes();
    void armoPaginas();
    void dibujoBanda(QPainter& p, const Banda& b, int fila, double y, int pagina, double escala);
    QString textoElemento(const QJsonObject& e, int fila, int pagina) const;
    static void dibujoBarras(QPainter& p, const QFont& fuente, int banderas, const QRectF& r, const QColor& color,
                             const QString& texto);

    QString m_titulo;
    QPageLayout m_pagina;
    QMap<QString, QString> m_formulas;
    QMap<QString, QString> m_familias; // font file -> registered family
    QList<QSqlRecord> m_filas;
    bool m_hayConsulta = false;
    Banda m_encInforme, m_encPagina, m_detalle, m_piePagina, m_pieInforme;
    QList<QList<Ubicacion>> m_paginas;
};
