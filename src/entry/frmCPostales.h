#pragma once

#include "entry/Localidades.h"

#include <QDialog>
#include <memory>

class QSqlQueryModel;

namespace Ui {
class frmCPostales;
}

// The postal codes, to look up what import files carry. Read-only. Beside the list, the towns and the
// province of the selected code, and a search by code or by town.
class frmCPostales : public QDialog {
    Q_OBJECT
public:
    explicit frmCPostales(QWidget* parent = nullptr);
    ~frmCPostales() override;

    // Loads the list and shows the screen modally; any button closes it.
    static void Ejecutar(QWidget* parent);
    // Sets up the columns and loads the list; false (error shown) when it cannot be read.
    bool inicializo();
    QSqlQueryModel* modelo() const { return m_modelo; }
    // Selects the first code that begins with `texto` or has a town containing it: from the top, or after the
    // selected code when `siguiente`.
    bool busco(const QString& texto, bool siguiente = false);
    int filaActual() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void muestroDetalle();

    std::unique_ptr<Ui::frmCPostales> ui;
    QSqlQueryModel* m_modelo = nullptr;
    QList<Localidades::Codigo> m_codigos; // in the grid's order
};
