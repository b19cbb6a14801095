#pragma once

#include "review/Revision.h"

#include "widgets/DialogoTrabajo.h"

#include <memory>

class QStandardItemModel;

namespace Ui {
class frmRevision;
}

// The review of a declaration before it is presented: the summary (the declaration compared with, the
// totals side by side, the count of each finding) and the findings in a list the clerk can sort. A long
// review shows that it works, and Escape (or "Cancelar") stops it; "Guardar…" writes every finding to a
// spreadsheet file.
class frmRevision : public DialogoTrabajo {
    Q_OBJECT
public:
    explicit frmRevision(const Declaracion& declaracion, QWidget* parent = nullptr);
    ~frmRevision() override;

    // Shows the window modally and runs the review in it.
    static void Ejecutar(QWidget* parent, const Declaracion& declaracion);

    void reviso();
    // Writes every finding (the review runs again when the list holds only the first ones); false when the
    // file could not be written or the review was cancelled.
    bool guardo(const QString& path);
    const Revision::Resultado& resultado() const { return m_resultado; }
    QStandardItemModel* modelo() const { return m_modelo; }

    // Most findings the list holds; the saved file has them all.
    static constexpr int kMaximoLista = 20000;
    // The key under which the save dialog remembers its folder (DialogoArchivo).
    static inline const QString kDialogoDetalle = QStringLiteral("revision_detalle");

private:
    void guardar();
    bool cedo();
    void agrego(const Revision::Hallazgo& h);

    std::unique_ptr<Ui::frmRevision> ui;
    const Declaracion m_declaracion;
    QStandardItemModel* m_modelo = nullptr;
    Revision::Resultado m_resultado;
    qint64 m_hallazgos = 0;
};
