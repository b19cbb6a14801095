#pragma once

#include "data/Declaracion.h"
#include "import/DisenioImportacion.h"

#include <QDialog>

#include <functional>
#include <memory>

class ProcesoImportacion;
class QTableWidget;

namespace Ui {
class frmImportacion;
}

// The import screen of one declaration: layout choice, design check, reading with its result
// log, record viewer and, after a correct reading, the load.
class frmImportacion : public QDialog {
    Q_OBJECT
public:
    explicit frmImportacion(const Declaracion& declaracion, QWidget* parent = nullptr);
    ~frmImportacion() override;

    // Entry from the customer screen: shows the screen modally for the declaration and discards it.
    static void Ejecutar(QWidget* parent, const Declaracion& declaracion);

    // The keys under which the two file dialogs remember their folders (DialogoArchivo).
    static inline const QString kDialogoOrigen = QStringLiteral("importacion_origen");
    static inline const QString kDialogoResultado = QStringLiteral("importacion_resultado");
    static inline const QString kDialogoProblemas = QStringLiteral("importacion_problemas");
    // The name the save dialog offers for the log of the file read: "<file>_resultado.txt".
    static QString nombreResultado(const QString& archivoLeido);
    // The name offered for its table of problems: "<file>_problemas.csv".
    static QString nombreProblemas(const QString& archivoLeido);
    // The file line a line of the log names ("Error en Registro N: ..."); 0 when it names none.
    static qint64 registroNombrado(const QString& lineaLog);
    // Printouts and reference browsers of other parts of the program; their buttons stay disabled
    // while unset.
    static inline std::function<void(QWidget*)> imprimirEstructura;
    static inline std::function<void(QWidget*)> imprimirTablas;
    static inline std::function<void(QWidget*)> abrirPciaPartidos;
    static inline std::function<void(QWidget*)> abrirCPostales;
    // Most lines of the result log shown at once (the saved log has them all).
    static inline int lineasVisibles = 20000;

    enum class Estado { Seleccion, Configuracion, Lectura, Resultado, Visor, Confirmacion };
    Estado estado() const { return m_estado; }
    QString log() const;
    const ProcesoImportacion& proceso() const { return *m_proceso; }

    void cargoDisenio();
    bool VerificoDisenio();
    // Reads the file as the file button does after its dialog.
    void leoArchivo(const QString& path);
    void cancelarImportacion();
    void muestroRegistro(int direccion);
    // The record viewer on the staged line read from file line `registro`; false when there is none.
    bool irAlRegistro(qint64 registro);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void vuelvoAlDisenio();
    void modoSeleccion(bool v);
    void cierroVisor();
    void tipoArchivo();
    void configurar();
    void cancelar();
    void importar();
    void aceptarResultado();
    void aceptar();
    void salir();
    void verRegistros();
    void guardarResultados();
    void guardarProblemas();
    // The file line named by the log around the text position (its problem's first line is looked for).
    qint64 registroEnLog(int posicion) const;
    void menuLog(const QPoint& punto);
    void muestroLog();
    void estadoTexto(const QString& texto);
    void llenoGrilla(QTableWidget* g, bool disenio);
    // The first `fijas` columns of a grid can be neither selected nor reached with the arrows.
    void fijoColumnas(QTableWidget* g, int fijas);
    void tecladoGrilla(QKeyEvent* e);
    void abro(const std::function<void(QWidget*)>& f);

    std::unique_ptr<Ui::frmImportacion> ui;
    std::unique_ptr<ProcesoImportacion> m_proceso;
    QVector<DisenioImportacion::Concepto> m_disenio;
    Estado m_estado = Estado::Seleccion;
    bool m_configurando = false;
    bool m_escapePrimero = false;
    bool m_ubicado = false;
    QString m_tituloFormato;
    // The record viewer: current row of ImportacionT by rowid, its position and the row count.
    qint64 m_rowid = 0;
    qint64 m_posicion = -1;
    qint64 m_filas = 0;
};
