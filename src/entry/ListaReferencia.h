#pragma once

#include <QList>
#include <QString>

#include <functional>

class QDialog;
class QPushButton;
class QSqlQueryModel;
class QTableView;

// What the read-only reference lists share (provinces and districts, postal codes): a grid of rows
// filled from the reference database, one "Salir" button, placed against the right edge of the screen.
namespace ListaReferencia {

struct Columna {
    QString titulo;
    int ancho;  // twips of the original layout
    bool ceros; // a code shown with four digits, "0002"
};

// Makes the grid read-only by rows with its columns' headings, and gives the screen its button picture,
// keyboard (Enter and Escape press "Salir") and F1 page. The model belongs to the screen.
QSqlQueryModel* preparo(QDialog* form, QTableView* grilla, QPushButton* salir, const QList<Columna>& columnas,
                        int ayuda);
// Loads every row of `sql` and sizes the grid and the screen to the columns; false (error shown) when the
// list cannot be read.
bool cargo(QDialog* form, QTableView* grilla, QSqlQueryModel* modelo, const QString& sql);
// Shows a loaded screen modally at the right edge of the screen, centred vertically.
void muestro(QDialog& form);

} // namespace ListaReferencia
