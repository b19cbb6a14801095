/*
 * Turns a print failure number into the Spanish message shown to the user, through one switch with
 * no state. Several numbers share one text. Any number the switch does not list yields an empty
 * string, including Ninguno (0) and gaps such as 20516, 20518, 20519, 20523 and 20528, and callers
 * can use that to tell there is no message.
 */
#include "printing/ErroresImpresion.h"

namespace ErroresImpresion {

// The result depends only on the number, so the same failure always produces the same text.
QString mensaje(int numero) {
    switch (numero) {
    case 20500:
        return QStringLiteral("No hay memoria disponible para completar la llamada.");
    // Eight numbers, Interno among them, fall through to one generic text, so these failures
    // cannot be told apart by their message alone; compare the numbers instead.
    case 20501:
    case 20503:
    case 20508:
    case 20511:
    case 20512:
    case 20517:
    case 20538:
    case 20999:
        return QStringLiteral("Error interno.");
    case 20502:
        return QStringLiteral("Ha especificado un controlador de ventana no válido o ha especificado un formulario MDI "
                              "como primario de la ventana de impresión.");
    case 20504:
        return QStringLiteral("Ha especificado un informe que no existe.");
    case 20505:
        return QStringLiteral("La propiedad Destination debe tener el valor 0, 1 ó 2. Ha especificado un valor de "
                              "destino diferente.");
    case 20506:
        return QStringLiteral("Ha intentado establecer un nombre de archivo Nth, y éste se encuentra fuera de rango:   "
                              "  0< =  archivoN < N archivos.");
    case 20507:
        return QStringLiteral("El archivo especificado es incorrecto.");
    case 20509:
        return QStringLiteral("Ha especificado un campo de la base de datos no válido como campo de ordenación. El "
                              "programa no puede agregar el campo de ordenación especificado.");
    case 20510:
        return QStringLiteral("El nombre del fórmula especificado no es válido o no existe.");
    case 20513:
        return QStringLiteral("No se encuentra el controlador de impresora que ha especificado.");
    case 20514:
        return QStringLiteral(
            "El nombre especificado para la impresión a archivo ya existe. Debe eliminar el archivo e "
            "imprimir otra vez o especificar otro diferente.");
    case 20515:
        return QStringLiteral("Hay un error en el texto reemplazado en la fórmula. Revise la sintaxis y repítala.");
    case 20520:
        return QStringLiteral(
            "Está intentando iniciar un trabajo de impresión que ya está iniciado. Esto puede suceder "
            "si el usuario comienza una impresión e intenta iniciar otra antes de que la actual haya "
            "terminado.");
    case 20521:
        return QStringLiteral(
            "El campo de resumen especificado como campo de orden de grupo no es válido o no existe.");
    case 20522:
        return QStringLiteral("No quedan recursos del sistema en Linux para procesar la función.");
    case 20524:
        return QStringLiteral("Ha intentado iniciar una impresión mientras Crystal Reports está imprimiendo otro "
                              "trabajo.");
    // ErrorAbrirInforme is also what the report engine returns when a font named by a layout fails
    // to load, and it is shown with this generic opening text.
    case 20525:
        return QStringLiteral("Error al intentar abrir el informe.");
    case 20526:
        return QStringLiteral("No ha especificado una impresora predeterminada. Especifique una en la configuración "
                              "de impresoras del sistema.");
    case 20527:
        return QStringLiteral("Ha ocurrido un problema al conectarse con el servidor SQL.");
    case 20529:
        return QStringLiteral("Cuando se imprime a archivo o al ordenar, el programa requiere más espacio libre en "
                              "disco.");
    case 20530:
        return QStringLiteral("Al intentar imprimir a archivo, el programa ha encontrado un problema además del disco "
                              "lleno.");
    case 20531:
        return QStringLiteral("La contraseña especificada es incorrecta.");
    // 20532 and 20534 fall through to the same database-library text.
    case 20532:
    case 20534:
        return QStringLiteral("La DLL de la base de datos está dañada.");
    case 20533:
        return QStringLiteral("Algo ha ido mal con la base de datos que ha especificado. Necesita verificarla con el "
                              "comando Base de datos|Verificar.");
    // 20535 and 20536 have nearly identical texts that differ only in naming session or login
    // parameters.
    case 20535:
        return QStringLiteral("Ha intentado conectarse utilizando parámetros de sesión incompletos o incorrectos.");
    case 20536:
        return QStringLiteral("Ha intentado conectarse utilizando parámetros de inicio de sesión incompletos o "
                              "incorrectos.");
    case 20537:
        return QStringLiteral("La tabla especificada no se encuentra.");
    // An empty result is the signal for an unknown number; a caller that wants a fallback text
    // must supply it.
    default:
        return QString();
    }
}

} // namespace ErroresImpresion
