#include "Pantallas.h"

#include "../generation/DatosPrueba.h"

#include "app/frmAcercaDe.h"
#include "app/frmInicioMensaje.h"
#include "declarations/frmCopiarDDJJ.h"
#include "declarations/frmListaDDJJ.h"
#include "entry/frmDatosFir.h"
#include "generation/FrmRutaXml.h"
#include "generation/frmLiqDDJJ.h"

namespace Pantallas {

void preparoDatos() {
    DatosPrueba::agregoFirmante();
    DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
}

const QList<Pantalla>& todas() {
    static const QList<Pantalla> lista = {
        {QStringLiteral("frmInicioMensaje"), [] { return new frmInicioMensaje(); }, QStringLiteral("btnInicio"),
         QStringLiteral("btnInicio"), QStringLiteral("btnInicio")},
        {QStringLiteral("frmAcercaDe"), [] { return new frmAcercaDe(); }, QString(), QString(), QString()},
        {QStringLiteral("frmDatosFir"), [] { return new frmDatosFir(); }, QStringLiteral("cmdDeposito"), QString(),
         QString()},
        {QStringLiteral("frmListaDDJJ"),
         [] {
             auto* w = new frmListaDDJJ();
             w->inicializar();
             return w;
         },
         QString(), QString(), QStringLiteral("cmdMant_6")},
        {QStringLiteral("frmCopiarDDJJ"),
         [] {
             auto* w = new frmCopiarDDJJ();
             w->preparo(QStringLiteral("Copiar Declaración Jurada"), QStringLiteral("1"));
             return w;
         },
         QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_1")},
        {QStringLiteral("frmLiqDDJJ"), [] { return new frmLiqDDJJ(); }, QStringLiteral("txtFechaVence"),
         QStringLiteral("cmdMant_0"), QStringLiteral("cmdMant_6")},
        {QStringLiteral("FrmRutaXml"), [] { return new FrmRutaXml(); }, QStringLiteral("Dir1"),
         QStringLiteral("cmdMant_4"), QStringLiteral("cmdMant_5")},
    };
    return lista;
}

} // namespace Pantallas
