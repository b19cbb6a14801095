#pragma once

#include "data/Declaracion.h"

#include <QString>
#include <QTemporaryDir>

// A throw-away program folder: a copy of the built reference database, the demo host file in its
// parent folder, and no own database until the start-up creates it.
class TestProgramDir {
public:
    TestProgramDir();
    ~TestProgramDir();
    bool isValid() const { return m_ok; }
    QString programDir() const;
    QString path(const QString& name) const;

private:
    QTemporaryDir m_root;
    bool m_ok = false;
};

// Runs the start-up steps in a test folder for the given CUIT (sessions left open); false on failure.
bool startProgramIn(const TestProgramDir& dir, const QString& cuit = QStringLiteral("30-71234567-1"));
// The taxpayer the last start found (empty after stopProgram).
const Contribuyente& contribuyentePrueba();
// The demo taxpayer's key of a declaration (cuit 30-71234567-1).
DeclarationKey claveDemo(const QString& tipoDJ, qint64 nroRectif, qint64 anio, qint64 periodo, qint64 tipoServ,
                         qint64 tipoPresentacion);
// Closes the sessions and forgets the taxpayer.
void stopProgram();

// Peak resident memory of this process in kB since the last reset (benchmarks), and the reset.
long picoMemoriaKb();
void reseteoPicoMemoria();

// Writes a shell script that only its owner may run (a stand-in for an outside program); false on failure.
bool escriboGuion(const QString& path, const QByteArray& texto);
