#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The one way the screens ask for a file to open or a name to save under. Each dialog has a key; it opens
// in the folder last used with that key (kept in the settings), else in the user's home, never in the
// program folder. The first filter is the one offered; a name typed without a suffix gets the suffix of the
// chosen filter. Tests answer the dialogs through `respuesta`.
class DialogoArchivo {
public:
    enum class Modo { Abrir, Guardar };
    struct Pedido {
        Modo modo = Modo::Abrir;
        QString clave;          // names the dialog in the settings ("importacion_origen")
        QString titulo;         // window title
        QStringList filtros;    // "Archivos de texto (*.txt)", ...; the first is offered first
        QString nombreSugerido; // file name offered when saving, without a folder
    };

    // Shows the dialog; the chosen full path, or empty when cancelled. The folder is remembered.
    static QString pido(QWidget* parent, const Pedido& pedido);

    // Where the dialog opens: the remembered folder of `clave` while it exists, else the user's home.
    static QString carpetaInicial(const QString& clave);
    // `path` with the suffix of `filtro` ("*.txt" gives ".txt") when it has none; unchanged otherwise or when
    // the filter has no single suffix.
    static QString conSufijo(const QString& path, const QString& filtro);

    // Tests answer here instead of a dialog: the pedido and the folder it would open in; empty = cancelled.
    static inline std::function<QString(const Pedido&, const QString& carpeta)> respuesta;
};
