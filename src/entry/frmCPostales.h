#pragma once

#include <QDialog>
#include <memory>

class QSqlQueryModel;

namespace Ui {
class frmCPostales;
}

// The postal codes, to look up what import files carry. Read-only.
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

private:
    std::unique_ptr<Ui::frmCPostales> ui;
    QSqlQueryModel* m_modelo = nullptr;
};
