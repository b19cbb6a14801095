#include "entry/frmCPostales.h"
#include "ui_frmCPostales.h"

#include "entry/ListaReferencia.h"

frmCPostales::frmCPostales(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmCPostales>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmCPostales"));
    m_modelo = ListaReferencia::preparo(this, ui->grdCPostal, ui->cmdMant_0,
                                        {{QStringLiteral("Codigos Postales"), 1000, false}}, 18);
}

frmCPostales::~frmCPostales() = default;

bool frmCPostales::inicializo() {
    return ListaReferencia::cargo(this, ui->grdCPostal, m_modelo,
                                  QStringLiteral("SELECT N_CPostal From CPostales order by N_CPostal"));
}

void frmCPostales::Ejecutar(QWidget* parent) {
    frmCPostales form(parent);
    if (form.inicializo()) ListaReferencia::muestro(form);
}
