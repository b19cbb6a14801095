/*
 * Checks at start-up that the configured number and date conventions behave as the program
 * expects, by formatting and parsing known values through Regional and looking at the text that
 * comes back. Each check shows one error through msg(), with its lines joined by CRLF, and returns
 * false when the result differs; what happens next is up to the caller.
 */
#include "startup/Entorno.h"

#include "data/MessageService.h"
#include "data/Regional.h"

#include <QDate>

namespace Entorno {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

bool verificoNumeros() {
    // 1500.33 written with grouping: the 2nd character is the thousands separator, the 6th the decimal one.
    const QString text = Regional::formatNumber(1500.33, 2, true);
    // The size guards give a null QChar when the formatted text is shorter than expected (no
    // grouping, say). The comparison below then fails instead of reading past the end; "1500,33"
    // gives '5' at index 1 and is refused.
    const QChar thousands = text.size() > 1 ? text.at(1) : QChar();
    const QChar decimal = text.size() > 5 ? text.at(5) : QChar();
    if (thousands == QLatin1Char('.') && decimal == QLatin1Char(',') && thousands != decimal) return true;
    msg().ShowError(
        QStringLiteral("ERROR DE CONFIGURACION DE LINUX ") + kCrLf +
        QStringLiteral("Para que el sistema funcione en las condiciones bajo las cuales ha sido creado "
                       "debe configurar el sistema numérico de Linux de la siguiente manera:") +
        kCrLf + QStringLiteral("Separador de decimales : , (coma)") + kCrLf +
        QStringLiteral("Separador de miles : . (punto)") + kCrLf +
        QStringLiteral("Para ello corrija los ajustes separador_decimal y separador_miles (tolv2.ini o variables "
                       "TOLV2_SEPARADOR_DECIMAL y TOLV2_SEPARADOR_MILES)"));
    return false;
}

bool verificoFecha() {
    // 10/12/90 is read with the short format, written back with the full one and read again, so
    // that both formats are tested together.
    const QDate read = Regional::parseShortDate(QStringLiteral("10/12/90"));
    const QString back = Regional::formatDate(read);
    const QDate again = Regional::parseDate(back);
    // A day/month/four-digit-year text is exactly 10 characters, so a two-digit year fails here.
    // Month 12 proves day-first order: a month-first setting reads 10/12 as October and fails.
    if (back.size() == 10 && back.contains(QLatin1Char('/')) && again.isValid() && again.month() == 12) return true;
    msg().ShowError(
        QStringLiteral("ERROR DE CONFIGURACION DE LINUX ") + kCrLf +
        QStringLiteral("Su sistema Linux está configurado de forma no compatible con los testeos realizados al "
                       "sistema que intenta ejecutar. Esto puede provocar errores inesperados. Como medida preventiva "
                       "le pedimos por favor cambie dicha configuración.") +
        kCrLf +
        QStringLiteral("Corrija el ajuste formato_fecha (tolv2.ini o variable TOLV2_FORMATO_FECHA) y cambie la "
                       "configuración como se indica: ") +
        kCrLf + QStringLiteral("Formato de fecha: dd/MM/aaaa") + kCrLf + QStringLiteral("Separador: /"));
    return false;
}

} // namespace Entorno
