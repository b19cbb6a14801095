#pragma once

#include <QObject>

class QLineEdit;

// Filters the keys typed into a text field by the shared validators, so that every field of every screen
// gets the same behaviour from one place.
class FiltroTeclas : public QObject {
    Q_OBJECT
public:
    enum class Modo {
        Caracteres,        // allowed characters only, letters upper-cased
        CaracteresDigitos, // the same, and then digits only
        Numerico           // the number filter with integer and decimal limits
    };

    // Installs a filter owned by the field.
    static FiltroTeclas* instalar(QLineEdit* campo, Modo modo, int maxEnteros = 0, int maxDecimales = 0);
    // Number fields only: refuse every key that is not a digit before the number filter sees it.
    void setSoloDigitos(bool solo) { m_soloDigitos = solo; }
    void setLimites(int maxEnteros, int maxDecimales) {
        m_maxEnteros = maxEnteros;
        m_maxDecimales = maxDecimales;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FiltroTeclas(QLineEdit* campo, Modo modo, int maxEnteros, int maxDecimales);
    bool filtroCaracter(QLineEdit* campo, char16_t tecla);
    bool filtroNumerico(QLineEdit* campo, char16_t tecla);

    Modo m_modo;
    int m_maxEnteros;
    int m_maxDecimales;
    bool m_soloDigitos = false;
};
