#include "entry/frmPciaPartidos.h"
#include "ui_frmPciaPartidos.h"

#include "entry/ListaReferencia.h"

frmPciaPartidos::frmPciaPartidos(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmPciaPartidos>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPciaPartidos"));
    m_modelo = ListaReferencia::preparo(this, ui->grdPP, ui->cmdMant_0,
                                        {{QStringLiteral("Cod. Provincia"), 1200, true},
                                         {QStringLiteral("Provincia"), 2600, false},
                                         {QStringLiteral("Cod. Partido"), 1200, true}},
                                        18);
}

frmPciaPartidos::~frmPciaPartidos() = default;

bool frmPciaPartidos::inicializo() {
    return ListaReferencia::cargo(this, ui->grdPP, m_modelo,
                                  QStringLiteral("SELECT codigo, Provincia, partido From provincias order by codigo"));
}

void frmPciaPartidos::Ejecutar(QWidget* parent) {
    frmPciaPartidos form(parent);
    if (form.inicializo()) ListaReferencia::muestro(form);
}
