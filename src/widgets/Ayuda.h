#pragma once

#include <QString>

class QWidget;

// The program's help: Spanish pages in the program folder's ayuda/ folder. A context number names a
// page through ayuda/contextos.txt ("number=page.html" lines); 0 is the contents.
namespace Ayuda {
QString paginaDeContexto(int context);
void mostrar(QWidget* parent, int context = 0);
} // namespace Ayuda
