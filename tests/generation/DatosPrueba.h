#pragma once

#include "data/general.h"

#include <QString>

// The small declaration the generation tests share, inserted straight into the own database of a
// started test program (taxpayer 30-71234567-1).
namespace DatosPrueba {

// Original declaration 2025, period 2, energy, half-yearly.
DeclarationKey clave(qint64 tipoServ = 1, qint64 periodo = 2, const QString& tipoDJ = QStringLiteral("1"),
                     qint64 rectif = 0);
// The ddjj row ("No" generated); the declaration becomes the one actual() names.
void agregoDeclaracion(const DeclarationKey& k);
// Makes `k` (already stored) the declaration the cases go on working on, without adding it.
void usoDeclaracion(const DeclarationKey& k);
// The declaration last added or named, the one the cases go on working on.
const DeclarationKey& actual();
// The demo taxpayer with its declaration last added, as the screens are handed it.
Declaracion declaracion();
void agregoFirmante();
// Signer, three customers (key forms 1, 2 and 3), their consumption and addresses.
void cargoDeclaracionCompleta(const DeclarationKey& k);
QString ejecuto(const QString& sql, const QVariantList& params = {});
// For the benchmarks' bulk loads: "WITH RECURSIVE … n(i) AS (…) " giving, for every body from `desde` to
// `hasta` (8 digits), one i such that 20000000000 + i is a CUIT with its right check digit (prefix 20, or
// 23 where 20 has none), so the archives they make check clean.
QString serieClientes(qint64 desde, qint64 hasta);
// One customer per body from `desde` to `hasta` (see serieClientes) in the declaration `k`, with one supply
// and both its addresses, in one transaction; with `cadaDiez`, every cadaDiez-th amount ten times larger.
void cargoEnSerie(const DeclarationKey& k, qint64 desde, qint64 hasta, qint64 cadaDiez = 0);

} // namespace DatosPrueba
