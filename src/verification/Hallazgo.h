#pragma once

#include <QString>

// One finding of an archive check, and where. A problem makes the archive wrong; a notice only tells of
// something worth a look (it never makes the archive wrong).
struct Hallazgo {
    QString lugar;      // the archive's name, an entry, or the data file ("DJTOLV2.txt")
    qint64 linea = 0;   // the record's line (or DATOS element) in the data file; 0 when none
    QString registro;   // the record type ("04"); empty when none
    QString posiciones; // the field's positions ("20-31"); empty when none
    QString mensaje;
    bool aviso = false;
};
