#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/Regional.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "fines/CodigoBarras.h"
#include "fines/FormulasMulta.h"
#include "fines/GeneradorMulta.h"
#include "fines/Multas.h"
#include "generation/Empaquetado.h"
#include "generation/LiqDDJJ.h"
#include "printing/EntornoFuentes.h"
#include "printing/ErroresImpresion.h"
#include "printing/MotorInforme.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

const QString kAyuda = QStringLiteral(
    "Uso: tolv2-cli <CUIT> multa <acción> [opciones]\n\n"
    "Las multas de una declaración jurada de multas (tipo 3), como la pantalla \"Pago de Multas\".\n\n"
    "Acciones:\n"
    "  alta        registra una multa\n"
    "  modificar   cambia los datos de la multa del tipo indicado (los que no se indican quedan igual)\n"
    "  baja        elimina la multa del tipo indicado\n"
    "  listar      lista las multas de la declaración\n"
    "  formulario  imprime a PDF el formulario de pago de la multa (con --detalle, la hoja de detalle)\n"
    "  presentar   genera la presentación de la multa (archivo .zip) y, con --pdf, su formulario de pago\n\n"
    "La declaración jurada se nombra como en \"declaracion\": --servicio N --presentacion N --anio N\n"
    "--periodo N (el tipo es 3, Multa; --tipo puede omitirse).\n\n"
    "Datos de la multa:\n"
    "  --tipo-multa N       tipo de multa: 1 Deberes formales, 2 Por omisión, 3 Defraudación; elige la\n"
    "                       multa (una declaración tiene a lo sumo una multa de cada tipo)\n"
    "  --resolucion N       número de resolución (hasta 8 cifras; opcional)\n"
    "  --expediente C,T,N,A,L  número de expediente: carácter (5 cifras), tipo (0 o 1), número (7 cifras),\n"
    "                       año (1992 a 2900) y alcance (4 cifras); las partes vacías se admiten, p. ej.\n"
    "                       \"123,1,4567,2004,\" (opcional; si se da, carácter, número y año son obligatorios)\n"
    "  --fecha-pago F       fecha de pago, dd/mm/aaaa (no anterior a hoy)\n"
    "  --importe I          importe con un decimal, p. ej. 1.234,5 (los demás decimales se descartan)\n\n"
    "formulario:\n"
    "  --pdf ARCHIVO        archivo PDF a escribir (si ya existe, no se escribe)\n"
    "  --detalle            imprime la hoja de detalle de la multa en lugar del formulario de pago\n"
    "presentar:\n"
    "  --destino CARPETA    carpeta de destino (por omisión, la subcarpeta del CUIT en la carpeta del programa)\n"
    "  --sobreescribir      reemplaza los archivos generados antes para esta multa en la carpeta\n"
    "  --pdf ARCHIVO        escribe además el formulario de pago en ese PDF\n"
    "  La última línea de la salida es la ruta completa del archivo generado.\n\n"
    "Estado de salida: 0 si se hizo; 1 con el mensaje en la salida de errores si se rechazó o falló;\n"
    "2 si las opciones son incorrectas.");

struct Error {
    int estado;
};

void falla(int estado, const QString& texto) {
    Cli::err(texto);
    throw Error{estado};
}

qint64 numero(const Cli::Options& o, const QString& nombre, bool requerida) {
    qint64 n = 0;
    if (!o.number(nombre, n, requerida)) throw Error{2};
    return n;
}

// The fines declaration the options name; it must exist.
void leoDeclaracion(const Cli::Options& o) {
    DeclarationKey k;
    k.tipoDJ = QStringLiteral("3");
    k.tipoServ = numero(o, QStringLiteral("servicio"), true);
    k.tipoPresentacion = numero(o, QStringLiteral("presentacion"), true);
    k.anio = numero(o, QStringLiteral("anio"), true);
    k.periodo = numero(o, QStringLiteral("periodo"), true);
    if (o.has(QStringLiteral("tipo")) && numero(o, QStringLiteral("tipo"), true) != 3)
        falla(1, QStringLiteral("Las multas se registran en una declaración jurada de multas (tipo 3)."));
    general::setDeclaracionActual(k);
    if (!LiqDDJJ::existeDeclaracion()) falla(1, QStringLiteral("La declaración jurada indicada no existe."));
}

// The fine type named by --tipo-multa, with its text and list position.
void leoTipo(const Cli::Options& o, Multas::DatosMulta& d) {
    const qint64 codigo = numero(o, QStringLiteral("tipo-multa"), true);
    const auto tipos = Multas::tiposMulta();
    for (int i = 0; i < tipos.size(); ++i) {
        if (tipos.at(i).first == codigo) {
            d.tipo = tipos.at(i).first;
            d.posicionTipo = i;
            d.tipoTexto = tipos.at(i).second;
            return;
        }
    }
    falla(2, QStringLiteral("El tipo de multa %1 no existe.").arg(codigo));
}

// A number option within the limits its field on the screen has.
void parte(const QString& opcion, const QString& texto, qint64 minimo, qint64 maximo) {
    if (texto.trimmed().isEmpty()) return;
    const auto n = Multas::numeroDe(texto);
    if (!n || *n < minimo || *n > maximo)
        falla(2, QStringLiteral("El valor \"%1\" de --%2 no es válido (de %3 a %4).")
                     .arg(texto, opcion)
                     .arg(minimo)
                     .arg(maximo));
}

// The fine's values from the options, over `d` (the stored fine when modifying).
void leoCampos(const Cli::Options& o, Multas::DatosMulta& d) {
    if (o.has(QStringLiteral("resolucion"))) {
        d.nroRes = o.value(QStringLiteral("resolucion")).trimmed();
        parte(QStringLiteral("resolucion"), d.nroRes, 0, 99999999);
    }
    if (o.has(QStringLiteral("expediente"))) {
        const QStringList partes = o.value(QStringLiteral("expediente")).split(QLatin1Char(','));
        if (partes.size() > 5)
            falla(2, QStringLiteral("--expediente lleva a lo sumo cinco partes separadas por comas."));
        static const qint64 limites[5][2] = {{0, 99999}, {0, 1}, {0, 9999999}, {1992, 2900}, {0, 9999}};
        for (int i = 0; i < 5; ++i) {
            d.expediente[i] = i < partes.size() ? partes.at(i).trimmed() : QString();
            parte(QStringLiteral("expediente"), d.expediente[i], limites[i][0], limites[i][1]);
        }
        d.expediente[5] = QStringLiteral("00");
    }
    if (o.has(QStringLiteral("fecha-pago"))) {
        d.fechaPago = o.value(QStringLiteral("fecha-pago")).trimmed();
        if (!Regional::parseDate(d.fechaPago).isValid())
            falla(2, QStringLiteral("La fecha de --fecha-pago no es válida (dd/mm/aaaa)."));
    }
    if (o.has(QStringLiteral("importe"))) {
        d.importe = o.value(QStringLiteral("importe")).trimmed();
        if (!Multas::importeDe(d.importe)) falla(2, QStringLiteral("El importe de --importe no es un número."));
    }
}

// The checks of the accept button, in order; the first refusal ends the command.
void verifico(const Multas::DatosMulta& d, bool agregando) {
    if (d.fechaPago.isEmpty()) falla(2, QStringLiteral("Falta la opción --fecha-pago."));
    if (d.importe.isEmpty()) falla(2, QStringLiteral("Falta la opción --importe."));
    Multas::Veredicto v = Multas::verificoAceptar(d);
    if (v.ok) v = Multas::validoMulta(d, agregando, QDate::currentDate());
    if (!v.ok) {
        for (const Multas::Aviso& a : v.avisos)
            msg().ShowInfo(a.mensaje);
        throw Error{1};
    }
}

Multas::DatosMulta multaGuardada(const Cli::Options& o) {
    Multas::DatosMulta d;
    leoTipo(o, d);
    const auto guardada = Multas::leoMulta(d.tipo.toInt());
    if (!guardada) falla(1, QStringLiteral("La declaración no tiene una multa de tipo %1.").arg(d.tipo.toInt()));
    return *guardada;
}

int alta(const Cli::Options& o) {
    Multas::DatosMulta d;
    leoTipo(o, d);
    leoCampos(o, d);
    verifico(d, true);
    if (!Multas::guardoMulta(d, true)) return 1;
    Cli::out(QStringLiteral("Multa registrada."));
    return 0;
}

int modificar(const Cli::Options& o) {
    Multas::DatosMulta d = multaGuardada(o);
    leoCampos(o, d);
    verifico(d, false);
    if (!Multas::guardoMulta(d, false, d.tipo)) return 1;
    Cli::out(QStringLiteral("Multa modificada."));
    return 0;
}

int baja(const Cli::Options& o) {
    const Multas::DatosMulta d = multaGuardada(o);
    if (!Multas::eliminoMulta(d.tipo)) return 1;
    Cli::out(QStringLiteral("Multa eliminada."));
    return 0;
}

int listar(const Cli::Options&) {
    QSqlQuery q = general::OwnSession().query(QStringLiteral("select * from liqMulta where ") +
                                              general::FiltroDeclaracion + QStringLiteral(" order by Tipo"));
    Cli::out(QStringLiteral("Tipo\tNro res\tExpediente\tFecha pago\tImporte"));
    while (q.next()) {
        const Multas::DatosMulta d = Multas::datosDeFila(q.record());
        // Plain numbers, as --resolucion and --expediente take them.
        auto llano = [](const QString& t) {
            const auto n = Multas::numeroDe(t);
            return n ? QString::number(*n) : t;
        };
        QStringList exp;
        for (int i = 0; i < 5; ++i)
            exp.append(llano(d.expediente[i]));
        const bool sinExp = exp.join(QString()).isEmpty();
        Cli::out(QStringList{d.tipo.toString() + QLatin1Char(' ') + d.tipoTexto, llano(d.nroRes),
                             sinExp ? QString() : exp.join(QLatin1Char(',')), d.fechaPago, d.importe}
                     .join(QLatin1Char('\t')));
    }
    return 0;
}

// Prints the payment form (or the detail sheet) of the fine to a PDF file.
int imprimoPdf(const Multas::DatosMulta& d, const QString& pdf, bool detalle) {
    const bool fuente = Entorno::instaloFuenteBarras();
    const FormulasMulta::Datos datos = FormulasMulta::reunoDatos(d);
    QStringList formulas;
    if (detalle) {
        formulas = FormulasMulta::formulasDetalle(datos);
    } else {
        if (!fuente) return 1;
        formulas = FormulasMulta::cargoFormulas(datos, CodigoBarras::leoTabla(general::ReferenceSession()));
        if (formulas.isEmpty()) {
            msg().ShowError(QStringLiteral("No se pudo armar el código de pago de la multa (fecha o importe fuera "
                                           "de rango)."));
            return 1;
        }
    }
    MotorInforme motor;
    int r = motor.preparo(detalle ? FormulasMulta::kDetalle : FormulasMulta::kFormulario, formulas);
    if (r == 0) r = motor.aPdf(QFileInfo(pdf).absoluteFilePath());
    if (r != 0) {
        const QString texto = ErroresImpresion::mensaje(r);
        Cli::err(texto.isEmpty() ? QStringLiteral("Error de impresión %1.").arg(r) : texto);
        return 1;
    }
    Cli::out(QFileInfo(pdf).absoluteFilePath());
    return 0;
}

int formulario(const Cli::Options& o) {
    // Relative paths are the caller's, not the program folder's.
    const QString pdf = o.path(QStringLiteral("pdf"));
    if (pdf.isEmpty()) falla(2, QStringLiteral("Falta la opción --pdf."));
    return imprimoPdf(multaGuardada(o), pdf, o.has(QStringLiteral("detalle")));
}

int presentar(const Cli::Options& o) {
    const Multas::DatosMulta d = multaGuardada(o);
    const QDate pago = Multas::fechaDe(d.fechaPago);
    if (!pago.isValid() || pago < QDate::currentDate()) {
        msg().ShowWarning(QStringLiteral("La Fecha de Pago No Debe ser Anterior a la Fecha de Proceso"));
        return 1;
    }
    GeneradorMulta generador(general::OwnSession());
    generador.multa = d;
    generador.leoVencimiento();
    generador.leoDescripPresentacion();
    const QString nombre = generador.nombreSalida();

    QString ruta = o.path(QStringLiteral("destino"));
    if (ruta.isEmpty()) ruta = LiqDDJJ::carpetaPorDefecto();
    if (!QFileInfo(ruta).isDir()) falla(1, QStringLiteral("La carpeta de destino no existe: ") + ruta);
    ruta = QDir(ruta).absolutePath();
    if (!Empaquetado::archivosAnteriores(ruta, nombre).isEmpty()) {
        if (!o.has(QStringLiteral("sobreescribir"))) {
            Cli::err(Empaquetado::preguntaSobreescribir());
            falla(1, QStringLiteral("No se generó nada. Use --sobreescribir para reemplazarlo."));
        }
        Empaquetado::SobreescribirSalida = true;
    }
    const QString archivo = generador.genero(ruta, nombre);
    // The payment form follows in any case, as on the screen.
    int estado = archivo.isEmpty() ? 1 : 0;
    const QString pdf = o.path(QStringLiteral("pdf"));
    if (!pdf.isEmpty() && imprimoPdf(d, pdf, false) != 0) estado = 1;
    if (!archivo.isEmpty()) Cli::out(archivo);
    return estado;
}

int ejecuto(const QStringList& args) {
    if (args.isEmpty()) {
        Cli::err(QStringLiteral("Falta la acción: alta, modificar, baja, listar, formulario o presentar. Vea "
                                "tolv2-cli multa --help."));
        return 2;
    }
    const QString accion = args.first();
    const Cli::Options o(args.mid(1));
    QStringList conocidas = {QStringLiteral("servicio"), QStringLiteral("presentacion"), QStringLiteral("anio"),
                             QStringLiteral("periodo"),  QStringLiteral("tipo"),         QStringLiteral("rectif")};
    int (*accionar)(const Cli::Options&) = nullptr;
    if (accion == QLatin1String("alta") || accion == QLatin1String("modificar")) {
        conocidas << QStringLiteral("tipo-multa") << QStringLiteral("resolucion") << QStringLiteral("expediente")
                  << QStringLiteral("fecha-pago") << QStringLiteral("importe");
        accionar = accion == QLatin1String("alta") ? alta : modificar;
    } else if (accion == QLatin1String("baja")) {
        conocidas << QStringLiteral("tipo-multa");
        accionar = baja;
    } else if (accion == QLatin1String("listar")) {
        accionar = listar;
    } else if (accion == QLatin1String("formulario")) {
        conocidas << QStringLiteral("tipo-multa") << QStringLiteral("pdf") << QStringLiteral("detalle");
        accionar = formulario;
    } else if (accion == QLatin1String("presentar")) {
        conocidas << QStringLiteral("tipo-multa") << QStringLiteral("destino") << QStringLiteral("sobreescribir")
                  << QStringLiteral("pdf");
        accionar = presentar;
    } else {
        Cli::err(QStringLiteral("Acción desconocida: %1. Vea tolv2-cli multa --help.").arg(accion));
        return 2;
    }
    const QString desconocida = o.unknownOption(conocidas);
    if (!desconocida.isEmpty() || !o.positional().isEmpty()) {
        Cli::err(QStringLiteral("Opción desconocida: %1. Vea tolv2-cli multa --help.")
                     .arg(desconocida.isEmpty() ? o.positional().first() : QStringLiteral("--") + desconocida));
        return 2;
    }
    try {
        leoDeclaracion(o);
        return accionar(o);
    } catch (const Error& e) {
        return e.estado;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return 1;
    }
}

const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("multa"), QStringLiteral("registra, lista, imprime y presenta multas"), kAyuda, ejecuto, true});

} // namespace
