#pragma once

#include <QString>

// The named formulas callers hand to a report: "name= toText('value')" or "name='value'". The reader
// evaluates, never executes: it understands quoted literals ('…' or "…"), "+" between them and
// toText(…) around an expression; anything else is refused.
namespace Formulas {

struct Formula {
    bool ok = false;
    QString nombre;
    QString valor;
};

// Splits "name = expression" and evaluates the expression.
Formula leo(const QString& texto);
// Evaluates an expression; false when it is not made of literals, "+" and toText.
bool evaluo(const QString& expresion, QString& valor);

// The value placed inside a single-quoted literal: a quote closes the literal, is given through toText
// and the literal reopens, so any text survives unchanged.
QString citoValor(const QString& valor);
// name + "='" + quoted value + "'".
QString asignoFormula(const QString& nombreFormula, const QString& valor);
// name + "= toText('" + quoted value + "')".
QString formulaTexto(const QString& nombreFormula, const QString& valor);

} // namespace Formulas
