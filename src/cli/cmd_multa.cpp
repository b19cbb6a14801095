/*
 * Registers the "multa" subcommand with six actions over the fines of a type 3 declaration.
 * enDeclaracion wraps each action, reads and checks the declaration with leoDeclaracion, and
 * passes its key on. alta and modificar build a DatosMulta from the options through leoTipo and
 * leoCampos, over an empty or stored fine, run the screen's checks in verifico and save. baja,
 * formulario and presentar find the stored fine by --tipo-multa through multaGuardada. formulario
 * prints through imprimoPdf, and presentar builds the zip with GeneradorMulta and can also print
 * through imprimoPdf. Refusals go through Cli::corto with an exit status and a message, or through
 * a thrown Cli::Corte.
 */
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

constexpr Cli::Opcion kTipoMulta{"tipo-multa", Cli::Toma::Valor, "N",
                                 "tipo de multa: 1 Deberes formales, 2 Por omisión, 3 Defraudación; elige la\n"
                                 "multa (una declaración tiene a lo sumo una multa de cada tipo)"};
constexpr Cli::Opcion kResolucion{"resolucion", Cli::Toma::Valor, "N",
                                  "número de resolución (hasta 8 cifras; opcional)"};
constexpr Cli::Opcion kExpediente{"expediente", Cli::Toma::Valor, "C,T,N,A,L",
                                  "número de expediente: carácter (5 cifras), tipo (0 o 1), número (7 cifras),\n"
                                  "año (1992 a 2900) y alcance (4 cifras); las partes vacías se admiten, p. ej.\n"
                                  "\"123,1,4567,2004,\" (opcional; si se da, carácter, número y año son obligatorios)"};
constexpr Cli::Opcion kFechaPago{"fecha-pago", Cli::Toma::Valor, "F", "fecha de pago, dd/mm/aaaa (no anterior a hoy)"};
constexpr Cli::Opcion kImporte{"importe", Cli::Toma::Valor, "I",
                               "importe con un decimal, p. ej. 1.234,5 (los demás decimales se descartan)"};
constexpr Cli::Opcion kPdf{"pdf", Cli::Toma::Valor, "ARCHIVO", "archivo PDF a escribir (si ya existe, no se escribe)"};
constexpr Cli::Opcion kDetalle{"detalle", Cli::Toma::Nada, "",
                               "imprime la hoja de detalle de la multa en lugar del formulario de pago"};
constexpr Cli::Opcion kDestino{"destino", Cli::Toma::Valor, "CARPETA",
                               "carpeta de destino (por omisión, la subcarpeta del CUIT en la carpeta del programa\n"
                               "o, instalado, en Documentos/tolv2 del usuario)"};
constexpr Cli::Opcion kSobreescribir{"sobreescribir", Cli::Toma::Nada, "",
                                     "reemplaza los archivos generados antes para esta multa en la carpeta"};
// Same option name as kPdf but with other help text. In presentar --pdf is optional, while
// formulario refuses to run without it.
constexpr Cli::Opcion kPdfPresentar = kPdf.con("ARCHIVO", "escribe además el formulario de pago en ese PDF");

// The groups are kept apart so the help lists them in sections and each action in the registration
// combines only the groups it takes.
const Cli::Tabla kDeclaracion = Cli::opcionesDeclaracion();
const Cli::Tabla kDatos = {kTipoMulta, kResolucion, kExpediente, kFechaPago, kImporte};
const Cli::Tabla kFormulario = {kPdf, kDetalle};
const Cli::Tabla kPresentar = {kDestino, kSobreescribir, kPdfPresentar};

const QString kAyuda =
    QStringLiteral(
        "Uso: tolv2-cli <CUIT> multa <acción> [opciones]\n\n"
        "Las multas de una declaración jurada de multas (tipo 3), como la pantalla \"Pago de Multas\".\n\n"
        "Acciones:\n"
        "  alta        registra una multa\n"
        "  modificar   cambia los datos de la multa del tipo indicado (los que no se indican quedan igual)\n"
        "  baja        elimina la multa del tipo indicado\n"
        "  listar      lista las multas de la declaración\n"
        "  formulario  imprime a PDF el formulario de pago de la multa (con --detalle, la hoja de detalle)\n"
        "  presentar   genera la presentación de la multa (archivo .zip) y, con --pdf, su formulario de pago\n\n"
        "La declaración jurada se nombra como en \"declaracion\":\n  ") +
    Cli::lineaDeclaracion() +
    QStringLiteral("\n(el tipo es 3, Multa: --tipo puede omitirse, y --rectif, si se da, es 0).\n\n"
                   "Datos de la multa:\n") +
    Cli::ayudaDe(kDatos, 23) + QStringLiteral("\nformulario:\n") + Cli::ayudaDe(kFormulario, 23) +
    QStringLiteral("presentar:\n") + Cli::ayudaDe(kPresentar, 23) +
    QStringLiteral("  La última línea de la salida es la ruta completa del archivo generado.\n\n"
                   "Estado de salida: 0 si se hizo; 1 con el mensaje en la salida de errores si se rechazó o falló;\n"
                   "2 si las opciones son incorrectas.");

// The fines declaration the options name; it must exist.
DeclarationKey leoDeclaracion(const Cli::Options& o) {
    // declaration(3) lets --tipo be left out, as the help says. An explicit type other than 3 is
    // refused on the next line.
    const DeclarationKey k = o.declaration(3);
    if (k.tipoDJ != QLatin1String("3"))
        Cli::corto(Cli::kRechazo,
                   QStringLiteral("Las multas se registran en una declaración jurada de multas (tipo 3)."));
    if (!LiqDDJJ::existeDeclaracion(k))
        Cli::corto(Cli::kRechazo, QStringLiteral("La declaración jurada indicada no existe."));
    return k;
}

// The fine type named by --tipo-multa, with its text and list position.
void leoTipo(const Cli::Options& o, Multas::DatosMulta& d) {
    // The code is matched against the first member of each pair, and the index becomes
    // posicionTipo. If tiposMulta lists codes 1, 2, 3, code 2 gives posicionTipo 1.
    const qint64 codigo = o.number(kTipoMulta);
    const auto tipos = Multas::tiposMulta();
    for (int i = 0; i < tipos.size(); ++i) {
        if (tipos.at(i).first == codigo) {
            d.tipo = tipos.at(i).first;
            d.posicionTipo = i;
            d.tipoTexto = tipos.at(i).second;
            return;
        }
    }
    // Reached only when no listed code matches, and handled as an option error rather than a
    // refusal.
    Cli::corto(Cli::kOpcionesIncorrectas, QStringLiteral("El tipo de multa %1 no existe.").arg(codigo));
}

// A number option within the limits its field on the screen has.
void parte(const QString& opcion, const QString& texto, qint64 minimo, qint64 maximo) {
    // Blank values are accepted without a range check, so an empty expediente part passes.
    if (texto.trimmed().isEmpty()) return;
    const auto n = Multas::numeroDe(texto);
    // Bounds are inclusive. A year part of 1991 fails with "(de 1992 a 2900)", and text that
    // numeroDe cannot read fails the same way.
    if (!n || *n < minimo || *n > maximo)
        Cli::corto(Cli::kOpcionesIncorrectas, QStringLiteral("El valor \"%1\" de --%2 no es válido (de %3 a %4).")
                                                  .arg(texto, opcion)
                                                  .arg(minimo)
                                                  .arg(maximo));
}

// The fine's values from the options, over `d` (the stored fine when modifying).
void leoCampos(const Cli::Options& o, Multas::DatosMulta& d) {
    if (o.has(kResolucion)) {
        d.nroRes = o.value(kResolucion).trimmed();
        // The trimmed text is stored, not the parsed number.
        parte(kResolucion.nombreCompleto(), d.nroRes, 0, 99999999);
    }
    if (o.has(kExpediente)) {
        // split keeps empty parts, so "123,1,4567,2004," gives five parts with the last one empty.
        // Fewer than five parts leave the rest empty, and more than five are refused.
        const QStringList partes = o.value(kExpediente).split(QLatin1Char(','));
        if (partes.size() > 5)
            Cli::corto(Cli::kOpcionesIncorrectas,
                       QStringLiteral("--expediente lleva a lo sumo cinco partes separadas por comas."));
        // Per-part minimum and maximum, in the order of the parts in --expediente.
        static const qint64 limites[5][2] = {{0, 99999}, {0, 1}, {0, 9999999}, {1992, 2900}, {0, 9999}};
        for (int i = 0; i < 5; ++i) {
            d.expediente[i] = i < partes.size() ? partes.at(i).trimmed() : QString();
            parte(kExpediente.nombreCompleto(), d.expediente[i], limites[i][0], limites[i][1]);
        }
        // The sixth element is set to "00" whenever --expediente is given.
        d.expediente[5] = QStringLiteral("00");
    }
    if (o.has(kFechaPago)) {
        d.fechaPago = o.value(kFechaPago).trimmed();
        // Only the format is checked here. The comparison with today happens in verifico, which
        // passes QDate::currentDate() to validoMulta.
        if (!Regional::parseDate(d.fechaPago).isValid())
            Cli::corto(Cli::kOpcionesIncorrectas,
                       QStringLiteral("La fecha de --fecha-pago no es válida (dd/mm/aaaa)."));
    }
    if (o.has(kImporte)) {
        d.importe = o.value(kImporte).trimmed();
        // importeDe only has to read the text. d.importe keeps the text as given.
        if (!Multas::importeDe(d.importe))
            Cli::corto(Cli::kOpcionesIncorrectas, QStringLiteral("El importe de --importe no es un número."));
    }
}

// The checks of the accept button, in order; the first refusal ends the command.
void verifico(const DeclarationKey& k, const Multas::DatosMulta& d, bool agregando) {
    // When modifying, these come from the stored fine unless overridden, so they are missing only
    // if they are missing in both.
    if (d.fechaPago.isEmpty()) Cli::corto(Cli::kOpcionesIncorrectas, QStringLiteral("Falta la opción --fecha-pago."));
    if (d.importe.isEmpty()) Cli::corto(Cli::kOpcionesIncorrectas, QStringLiteral("Falta la opción --importe."));
    // validoMulta runs only when verificoAceptar passed. Its callback lets it ask existeMultaIgual
    // about an equal fine in this declaration.
    Multas::Veredicto v = Multas::verificoAceptar(d);
    if (v.ok)
        v = Multas::validoMulta(d, agregando, QDate::currentDate(),
                                [&k](const Multas::DatosMulta& m) { return Multas::existeMultaIgual(k, m); });
    if (!v.ok) {
        // Every notice of the failing check is shown before the command ends with kRechazo.
        for (const Multas::Aviso& a : v.avisos)
            msg().ShowInfo(a.mensaje);
        throw Cli::Corte{Cli::kRechazo};
    }
}

Multas::DatosMulta multaGuardada(const Cli::Options& o, const DeclarationKey& k) {
    Multas::DatosMulta d;
    leoTipo(o, d);
    // leoTipo has already refused unknown codes, so an empty result here means the declaration has
    // no fine of a known type.
    const auto guardada = Multas::leoMulta(k, d.tipo.toInt());
    if (!guardada)
        Cli::corto(Cli::kRechazo, QStringLiteral("La declaración no tiene una multa de tipo %1.").arg(d.tipo.toInt()));
    return *guardada;
}

int alta(const Cli::Options& o, const DeclarationKey& k) {
    Multas::DatosMulta d;
    leoTipo(o, d);
    leoCampos(o, d);
    verifico(k, d, true);
    // true marks an insertion. A false result ends with kRechazo and no message of its own here.
    if (!Multas::guardoMulta(k, d, true)) return Cli::kRechazo;
    Cli::out(QStringLiteral("Multa registrada."));
    return Cli::kExito;
}

int modificar(const Cli::Options& o, const DeclarationKey& k) {
    Multas::DatosMulta d = multaGuardada(o, k);
    leoCampos(o, d);
    verifico(k, d, false);
    // The stored type is passed along with d, since d is the stored fine with the options applied.
    if (!Multas::guardoMulta(k, d, false, d.tipo)) return Cli::kRechazo;
    Cli::out(QStringLiteral("Multa modificada."));
    return Cli::kExito;
}

int baja(const Cli::Options& o, const DeclarationKey& k) {
    const Multas::DatosMulta d = multaGuardada(o, k);
    // The fine is looked up first, so a missing one is refused with its own message before any
    // deletion.
    if (!Multas::eliminoMulta(k, d.tipo)) return Cli::kRechazo;
    Cli::out(QStringLiteral("Multa eliminada."));
    return Cli::kExito;
}

int listar(const Cli::Options&, const DeclarationKey& k) {
    // One row per fine, ordered by Tipo. The header line is printed even when there are none.
    QSqlQuery q = general::OwnSession().query(QStringLiteral("select * from liqMulta where ") +
                                              general::filtroDeclaracion(k) + QStringLiteral(" order by Tipo"));
    Cli::out(QStringLiteral("Tipo\tNro res\tExpediente\tFecha pago\tImporte"));
    while (q.next()) {
        const Multas::DatosMulta d = Multas::datosDeFila(q.record());
        // Plain numbers, as --resolucion and --expediente take them.
        auto llano = [](const QString& t) {
            const auto n = Multas::numeroDe(t);
            // Text that numeroDe reads is printed as a plain number, for example "00012" as "12".
            // Anything else is kept as it is.
            return n ? QString::number(*n) : t;
        };
        QStringList exp;
        for (int i = 0; i < 5; ++i)
            exp.append(llano(d.expediente[i]));
        // When all five parts are empty, the column stays empty instead of showing ",,,,".
        const bool sinExp = exp.join(QString()).isEmpty();
        Cli::out(QStringList{d.tipo.toString() + QLatin1Char(' ') + d.tipoTexto, llano(d.nroRes),
                             sinExp ? QString() : exp.join(QLatin1Char(',')), d.fechaPago, d.importe}
                     .join(QLatin1Char('\t')));
    }
    return Cli::kExito;
}

// Prints the payment form (or the detail sheet) of the fine to a PDF file.
int imprimoPdf(const Cli::Options& o, const DeclarationKey& k, const Multas::DatosMulta& d, const QString& pdf,
               bool detalle) {
    // The barcode font is installed before either sheet is built, but only the payment form
    // refuses to go on without it.
    const bool fuente = Entorno::instaloFuenteBarras();
    const FormulasMulta::Datos datos = FormulasMulta::reunoDatos(o.contribuyente, k, d);
    QStringList formulas;
    if (detalle) {
        formulas = FormulasMulta::formulasDetalle(datos);
    } else {
        if (!fuente) return Cli::kRechazo;
        // The code table comes from the reference session. An empty formula list means the payment
        // code could not be built.
        formulas = FormulasMulta::cargoFormulas(datos, CodigoBarras::leoTabla(general::ReferenceSession()));
        if (formulas.isEmpty()) {
            msg().ShowError(QStringLiteral("No se pudo armar el código de pago de la multa (fecha o importe fuera "
                                           "de rango)."));
            return Cli::kRechazo;
        }
    }
    MotorInforme motor;
    // preparo and aPdf return 0 on success, and aPdf runs only after a successful preparo. A
    // nonzero code is turned into text by ErroresImpresion, with "Error de impresión N" when that
    // gives nothing.
    int r = motor.preparo(detalle ? FormulasMulta::kDetalle : FormulasMulta::kFormulario, formulas);
    if (r == 0) r = motor.aPdf(QFileInfo(pdf).absoluteFilePath());
    if (r != 0) {
        const QString texto = ErroresImpresion::mensaje(r);
        Cli::err(texto.isEmpty() ? QStringLiteral("Error de impresión %1.").arg(r) : texto);
        return Cli::kRechazo;
    }
    // The absolute path is printed on success.
    Cli::out(QFileInfo(pdf).absoluteFilePath());
    return Cli::kExito;
}

int formulario(const Cli::Options& o, const DeclarationKey& k) {
    // Relative paths are the caller's, not the program folder's.
    const QString pdf = o.path(kPdf);
    // formulario cannot run without a PDF path, and the omission is an option error.
    if (pdf.isEmpty()) Cli::corto(Cli::kOpcionesIncorrectas, QStringLiteral("Falta la opción --pdf."));
    // --detalle picks the detail sheet instead of the payment form.
    return imprimoPdf(o, k, multaGuardada(o, k), pdf, o.has(kDetalle));
}

int presentar(const Cli::Options& o, const DeclarationKey& k) {
    const Multas::DatosMulta d = multaGuardada(o, k);
    // Today's date is accepted. An earlier date or one that cannot be read is refused before
    // anything is generated.
    const QDate pago = Multas::fechaDe(d.fechaPago);
    if (!pago.isValid() || pago < QDate::currentDate()) {
        msg().ShowWarning(QStringLiteral("La Fecha de Pago No Debe ser Anterior a la Fecha de Proceso"));
        return Cli::kRechazo;
    }
    GeneradorMulta generador(general::OwnSession(), o.contribuyente, k);
    generador.multa = d;
    // The due date and the presentation description are read into the generator before
    // nombreSalida builds the output name.
    generador.leoVencimiento();
    generador.leoDescripPresentacion();
    const QString nombre = generador.nombreSalida();

    QString ruta = o.path(kDestino);
    if (ruta.isEmpty()) ruta = LiqDDJJ::carpetaPorDefecto(k.cuit);
    if (!QFileInfo(ruta).isDir()) Cli::corto(Cli::kRechazo, QStringLiteral("La carpeta de destino no existe: ") + ruta);
    ruta = QDir(ruta).absolutePath();
    bool sobreescribir = false;
    // As in generar, earlier files block writing unless --sobreescribir is given, in which case
    // they are replaced.
    if (!Empaquetado::archivosAnteriores(ruta, nombre).isEmpty()) {
        if (!o.has(kSobreescribir)) {
            Cli::err(Empaquetado::preguntaSobreescribir());
            Cli::corto(Cli::kRechazo, QStringLiteral("No se generó nada. Use --sobreescribir para reemplazarlo."));
        }
        sobreescribir = true;
    }
    const QString archivo = generador.genero(ruta, nombre, sobreescribir);
    // The payment form follows in any case, as on the screen.
    int estado = archivo.isEmpty() ? Cli::kRechazo : Cli::kExito;
    const QString pdf = o.path(kPdfPresentar);
    // The PDF is attempted even when the zip failed.
    if (!pdf.isEmpty() && imprimoPdf(o, k, d, pdf, false) != Cli::kExito) estado = Cli::kRechazo;
    // Printed after any PDF path, so when the zip was made the last line is its full path.
    if (!archivo.isEmpty()) Cli::out(archivo);
    return estado;
}

// Every action works on the fines declaration the options name.
std::function<int(const Cli::Options&)> enDeclaracion(int (*accion)(const Cli::Options&, const DeclarationKey&)) {
    // leoDeclaracion runs before the action, so every action gets an existing type 3 declaration
    // or never starts.
    return [accion](const Cli::Options& o) { return accion(o, leoDeclaracion(o)); };
}

// Each action is registered by name with only the option groups it accepts.
const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("multa"),
     QStringLiteral("registra, lista, imprime y presenta multas"),
     kAyuda,
     {{QStringLiteral("alta"), kDeclaracion + kDatos, enDeclaracion(alta)},
      {QStringLiteral("modificar"), kDeclaracion + kDatos, enDeclaracion(modificar)},
      {QStringLiteral("baja"), kDeclaracion + Cli::Tabla{kTipoMulta}, enDeclaracion(baja)},
      {QStringLiteral("listar"), kDeclaracion, enDeclaracion(listar)},
      {QStringLiteral("formulario"), kDeclaracion + Cli::Tabla{kTipoMulta} + kFormulario, enDeclaracion(formulario)},
      {QStringLiteral("presentar"), kDeclaracion + Cli::Tabla{kTipoMulta} + kPresentar, enDeclaracion(presentar)}},
     true});

} // namespace
