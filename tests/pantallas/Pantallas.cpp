/*
 * Lists the program's screens for the screen tests and the screenshot program, each with a factory
 * that builds the widget already filled, and seeds the data those factories read. The caller
 * starts the program in a test directory and calls preparoDatos before any crear, because the
 * factories read the demo taxpayer, the two declarations and the saved fine from that data. todas
 * builds its list on first use and hands out the same list afterwards. Each factory makes a new
 * widget with new, which the caller takes over.
 */
#include "Pantallas.h"

#include "../generation/DatosPrueba.h"

#include "app/frmAcercaDe.h"
#include "app/frmInicioMensaje.h"
#include "backup/Respaldo.h"
#include "backup/frmRespaldo.h"
#include "backup/frmRestaurar.h"
#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/general.h"
#include "declarations/frmCopiarDDJJ.h"
#include "declarations/frmListaDDJJ.h"
#include "entry/Act_Domicilio.h"
#include "entry/Clientes.h"
#include "entry/frmCPostales.h"
#include "entry/frmConsumo.h"
#include "entry/frmDatosFir.h"
#include "entry/frmPciaPartidos.h"
#include "fines/CodigoBarras.h"
#include "fines/FormulasMulta.h"
#include "fines/FrmOpPresIntMul.h"
#include "fines/Multas.h"
#include "fines/frmLiqMulta.h"
#include "verification/frmVerificarArchivo.h"
#include "generation/FrmRutaXml.h"
#include "generation/LiqDDJJ.h"
#include "generation/frmLiqDDJJ.h"
#include "import/frmImportacion.h"
#include "printing/frmImpresion.h"
#include "review/frmRevision.h"
#include "testsupport/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Pantallas {

namespace {
// A second declaration key, separate from DatosPrueba::clave()'s default; the fine is saved under
// it and the fine screens open on it.
DeclarationKey claveMultas() {
    return DatosPrueba::clave(1, 2, QStringLiteral("3"));
}

// The same fine is used when seeding, by the fine screens and by the print preview, so all of them
// see the same values.
Multas::DatosMulta multa() {
    Multas::DatosMulta d;
    d.tipo = 2;
    d.posicionTipo = 1;
    d.nroRes = QStringLiteral("77");
    // The file number has six parts, and the fifth is left empty.
    d.expediente = {QStringLiteral("123"),  QStringLiteral("1"), QStringLiteral("4567"),
                    QStringLiteral("2004"), QString(),           QStringLiteral("00")};
    // The payment date is thirty days after the day of the run, so it always lies ahead of the
    // current date.
    d.fechaPago = QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    // The amount is written as typed, with a dot for thousands and a comma for decimals.
    d.importe = QStringLiteral("1.234,5");
    return d;
}

// The declarations the screens are opened on, with the demo taxpayer.
Declaracion consumo() {
    return {contribuyentePrueba(), DatosPrueba::clave()};
}
Declaracion multas() {
    return {contribuyentePrueba(), claveMultas()};
}
} // namespace

void preparoDatos() {
    // The payment form and its barcode font, for the print preview.
    for (const char* f : {"r111.json", "sistema/Fonts/bar25IT.TTF"}) {
        // Each file is copied from the source test program folder into the running program folder.
        // mkpath runs first because the font sits in a subfolder, and an existing file is kept, so
        // a repeated call changes nothing.
        const QString destino = ProgramPaths::inProgramDir(QString::fromLatin1(f));
        QDir().mkpath(QFileInfo(destino).absolutePath());
        if (!QFile::exists(destino)) QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/") + f, destino);
    }
    DatosPrueba::agregoFirmante();
    DatosPrueba::agregoDeclaracion(claveMultas());
    // The signer and the fines declaration are added before the fine is saved on that
    // declaration's key.
    Multas::guardoMulta(claveMultas(), multa(), true);
    // The default key gets the full declaration that the other screens open on.
    DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
}

const QList<Pantalla>& todas() {
    // Built once on first call. Each entry lists the name, the factory, the first-focus control,
    // the Enter button and the Escape button; the mode button is set only where a sixth value is
    // given.
    static const QList<Pantalla> lista = {
        {QStringLiteral("frmInicioMensaje"), [] { return new frmInicioMensaje(); }, QStringLiteral("btnInicio"),
         QStringLiteral("btnInicio"), QStringLiteral("btnInicio")},
        {QStringLiteral("frmAcercaDe"), [] { return new frmAcercaDe(); }, QString(), QString(), QString()},
        {QStringLiteral("frmDatosFir"), [] { return new frmDatosFir(contribuyentePrueba()); },
         QStringLiteral("cmdDeposito"), QString(), QString()},
        {QStringLiteral("frmListaDDJJ"),
         [] {
             auto* w = new frmListaDDJJ(contribuyentePrueba());
             // Some screens need a call after construction before they show their contents, so the
             // factory makes that call before returning.
             w->inicializar();
             return w;
         },
         QString(), QString(), QStringLiteral("cmdMant_6"), QStringLiteral("cmdMant_0")},
        {QStringLiteral("frmCopiarDDJJ"),
         [] {
             auto* w = new frmCopiarDDJJ(consumo().clave);
             w->preparo(QStringLiteral("Copiar Declaración Jurada"), QStringLiteral("1"));
             return w;
         },
         QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_1")},
        {QStringLiteral("frmLiqDDJJ"), [] { return new frmLiqDDJJ(consumo()); }, QStringLiteral("txtFechaVence"),
         QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_6")},
        {QStringLiteral("FrmRutaXml"), [] { return new FrmRutaXml(LiqDDJJ::carpetaPorDefecto(consumo().clave.cuit)); },
         QStringLiteral("Dir1"), QStringLiteral("cmdMant_4"), QStringLiteral("cmdMant_5")},
        {QStringLiteral("frmImportacion"), [] { return new frmImportacion(consumo()); }, QStringLiteral("Cbo_TipoArch"),
         QString(), QStringLiteral("cmdSalir")},
        {QStringLiteral("frmLiqMulta"),
         [] {
             auto* w = new frmLiqMulta(multas());
             w->preparo(QStringLiteral("Pago de Multas   C.U.I.T. 30712345671   2-2025"));
             return w;
         },
         QString(), QString(), QStringLiteral("cmdMant_6"), QStringLiteral("cmdMant_0")},
        {QStringLiteral("FrmOpPresIntMul"), [] { return new FrmOpPresIntMul(multas(), multa()); }, QString(), QString(),
         QString()},
        {QStringLiteral("frmVerificarArchivo"), [] { return new frmVerificarArchivo(); }, QString(),
         QStringLiteral("cmdMant_6"), QStringLiteral("cmdMant_6")},
        // Enter would make the copy or start the restore: left out.
        {QStringLiteral("frmRespaldo"), [] { return new frmRespaldo(general::OwnSession()); },
         QStringLiteral("txtCarpeta"), QString(), QStringLiteral("cmdMant_6")},
        {QStringLiteral("frmRestaurar"),
         [] { return new frmRestaurar({Respaldo::carpetaAutomatica()}, frmRestaurar::Sesiones{}); }, QString(),
         QString(), QStringLiteral("cmdMant_6")},
        {QStringLiteral("frmRevision"),
         [] {
             auto* w = new frmRevision(consumo());
             w->reviso();
             return w;
         },
         QString(),
         QStringLiteral("cmdMant_6"), QStringLiteral("cmdMant_6")},
        // Enter is left out where, browsing, it opens another modal screen.
        {QStringLiteral("frmConsumo"),
         [] {
             auto* w = new frmConsumo(consumo());
             w->cargo(QStringLiteral("Detalle de Consumos"));
             return w;
         },
         QString(), QString(), QStringLiteral("cmdMant_6"), QStringLiteral("cmdMant_0")},
        {QStringLiteral("Act_Domicilio"), [] { return new Act_Domicilio(consumo().clave, 20123456786.0, 1); },
         QString(), QString(), QStringLiteral("Cmdmant_3"), QStringLiteral("Cmdmant_0")},
        {QStringLiteral("frmPciaPartidos"),
         [] {
             auto* w = new frmPciaPartidos();
             w->inicializo();
             return w;
         },
         QString(), QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_0")},
        {QStringLiteral("frmCPostales"),
         [] {
             auto* w = new frmCPostales();
             w->inicializo();
             return w;
         },
         QString(), QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_0")},
        {QStringLiteral("frmImpresion"),
         [] {
             // The fine's payment form, barcode included, in the preview with its zoom and PDF buttons.
             auto* w = new frmImpresion();
             // The form's values come from the demo taxpayer, the fines key and the same fine that
             // preparoDatos saved. The barcode table is read from the reference session.
             const QStringList formulas =
                 FormulasMulta::cargoFormulas(FormulasMulta::reunoDatos(contribuyentePrueba(), claveMultas(), multa()),
                                              CodigoBarras::leoTabla(general::ReferenceSession()));
             // The preview is built only when the print engine's preparo returns 0; otherwise the
             // screen comes back without one.
             if (w->motor().preparo(FormulasMulta::kFormulario, formulas) == 0) w->preparoVista();
             return w;
         },
         // Enter would print: not from a test.
         QStringLiteral("cmdImprimir_0"), QString(), QStringLiteral("cmdImprimir_1")},
    };
    // A reference to the static list, which stays valid for the rest of the run.
    return lista;
}

} // namespace Pantallas
