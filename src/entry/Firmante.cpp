/*
 * Reads a signer document type from the reference database, checks a signer before it is saved,
 * and loads or writes the taxpayer's signer row in the program's own session. validoFirmante needs
 * the TipoDocumento that leoTipoDocumento returns for the chosen type, and Datos::usaCuit decides
 * whether the CUIT check or the plain-number check runs. cargoFirmante and guardoFirmante catch
 * DbError, show its description and report failure as an empty optional or false, so their callers
 * get no exception. leoTipoDocumento does not catch, so a DbError from its query reaches the
 * caller.
 */
#include "entry/Firmante.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/general.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Firmante {

namespace {
// Any non-zero stored flag counts as yes, and a null value reads 0, which counts as no.
bool siNo(const QVariant& v) {
    return v.toInt() != 0;
}
// True when filtering the text through general::soloDigitos leaves it unchanged.
bool soloDigitos(const QString& s) {
    return general::soloDigitos(s) == s;
}
} // namespace

// Fills the type from the first matching row and returns std::nullopt when the id has no row.
std::optional<TipoDocumento> leoTipoDocumento(int id) {
    QSqlQuery q = general::ReferenceSession().query(
        QStringLiteral("select * from DocumentoFirmante where idTipoDocumento= ? "), {id});
    if (!q.next()) return std::nullopt;
    const QSqlRecord r = q.record();
    TipoDocumento t;
    t.id = id;
    t.descrip = r.value(QStringLiteral("descrip")).toString();
    t.controlCUIT = siNo(r.value(QStringLiteral("controlCUIT")));
    // The brace list fills TiposCuit by position, so these four flags must follow that type's
    // member order: extPF, extPJ, nacPJ, nacPF.
    t.tipos = {siNo(r.value(QStringLiteral("extPF"))), siNo(r.value(QStringLiteral("extPJ"))),
               siNo(r.value(QStringLiteral("nacPJ"))), siNo(r.value(QStringLiteral("nacPF")))};
    t.soloNumeros = siNo(r.value(QStringLiteral("soloNumeros")));
    // A null largoMaximo reads 0, and validoFirmante then applies only kMaxDigitosDocumento.
    t.largoMaximo = r.value(QStringLiteral("largoMaximo")).toInt();
    t.mascara = r.value(QStringLiteral("mascara")).toString();
    return t;
}

// The checks run in order and the first failure returns. A default Veredicto (ok true, no field)
// means every check passed. A missing name, document type or number is reported before any format
// check.
Veredicto validoFirmante(const Datos& d, const std::optional<TipoDocumento>& tipo) {
    if (d.nombre.trimmed().isEmpty())
        return {false, QStringLiteral("Debe Ingresar los datos del Firmante"), Campo::Nombre};
    // The type must be both chosen on screen and found in DocumentoFirmante.
    if (!d.tipoDocumento.isValid() || !tipo)
        return {false, QStringLiteral("Debe Ingresar el Tipo de Documento "), Campo::TipoDocumento};
    // A number in either field satisfies this presence check. The branch below then validates the
    // field that usaCuit names.
    if (d.docCuit.trimmed().isEmpty() && d.nroDocumento.trimmed().isEmpty())
        return {false, QStringLiteral("Debe Ingresar el Número de Documento "), Campo::NroDocumento};
    // The fields' own checks: the name fits its column (the screen's field holds no more; a command may give
    // more), the number fits its document type, the CUIT is a valid one of an accepted kind.
    if (d.nombre.trimmed().size() > kMaxNombre)
        return {false, QStringLiteral("El nombre del firmante no puede superar los 30 caracteres."), Campo::Nombre};
    const QString incorrecto = QStringLiteral("El número de documento ingresado es incorrecto.");
    if (d.usaCuit) {
        if (!Validacion::cuitAceptado(d.docCuit, tipo->tipos)) return {false, incorrecto, Campo::DocCuit};
    } else {
        // Example: largoMaximo 11 is capped to 8, largoMaximo 6 gives 6, and 0 or less gives 8.
        const int largo = tipo->largoMaximo > 0 ? qMin(tipo->largoMaximo, kMaxDigitosDocumento) : kMaxDigitosDocumento;
        if (!soloDigitos(d.nroDocumento) || d.nroDocumento.size() > largo)
            return {false, incorrecto, Campo::NroDocumento};
    }
    const QString telefono = QStringLiteral("El número de teléfono ingresado es incorrecto.");
    // The area code takes up to 5 digits and the number up to 10. Letters or separators fail with
    // the same message.
    if (!soloDigitos(d.caracteristica) || d.caracteristica.size() > 5) return {false, telefono, Campo::Caracteristica};
    if (!soloDigitos(d.telefono) || d.telefono.size() > 10) return {false, telefono, Campo::Telefono};
    // The trimmed address must pass Validacion::emailValido and also fit 50 characters.
    if (!Validacion::emailValido(d.email.trimmed()) || d.email.trimmed().size() > 50)
        return {false, QStringLiteral("La dirección de correo electrónico ingresada es incorrecta."), Campo::Email};
    return {};
}

// Looks the signer up by the taxpayer's CUIT. A missing row gives nullopt, and so does a DbError
// once its message has been shown.
std::optional<Datos> cargoFirmante(double cuit) {
    try {
        QSqlQuery q = general::OwnSession().query(QStringLiteral("select * from DatosFirmante where cuit=?"), {cuit});
        if (!q.next()) return std::nullopt;
        const QSqlRecord r = q.record();
        Datos d;
        d.nombre = r.value(QStringLiteral("Fir_ApelliyNombre")).toString();
        d.tipoDocumento = r.value(QStringLiteral("Fir_TipoDocume"));
        const int tipo = d.tipoDocumento.toInt();
        // A stored document type of 5, 6 or 7 puts the number in the CUIT field; any other type
        // puts it in the plain number field.
        d.usaCuit = tipo == 5 || tipo == 6 || tipo == 7;
        const QString numero = r.value(QStringLiteral("Fir_NroDocume")).toString();
        (d.usaCuit ? d.docCuit : d.nroDocumento) = numero;
        const double carac = r.value(QStringLiteral("Fir_CaracTelefono")).toDouble();
        const double nro = r.value(QStringLiteral("Fir_NroTelefono")).toDouble();
        // A stored 0 is left as an empty field rather than shown as a number.
        if (carac != 0) d.caracteristica = general::plainNumber(carac);
        if (nro != 0) d.telefono = general::plainNumber(nro);
        d.email = r.value(QStringLiteral("Fir_Email")).toString();
        return d;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return std::nullopt;
    }
}

// The value list is built once and bound to either statement. Both statements name the columns in
// the same order with cuit last, so cuit is the where value of the update and the last column of
// the insert.
bool guardoFirmante(double cuit, const Datos& d) {
    try {
        DbSession& s = general::OwnSession();
        // A CUIT is stored in the form Validacion::formatoCuit gives it; a plain number is stored
        // trimmed.
        const QString numero = d.usaCuit ? Validacion::formatoCuit(d.docCuit) : d.nroDocumento.trimmed();
        // An empty email is bound as an invalid QVariant, so the column gets NULL rather than an
        // empty text.
        const QVariant email = d.email.trimmed().isEmpty() ? QVariant() : QVariant(d.email.trimmed());
        const QVariantList valores{d.nombre.trimmed(),
                                   d.tipoDocumento.toInt(),
                                   numero,
                                   d.caracteristica.isEmpty() ? 0.0 : d.caracteristica.toDouble(),
                                   d.telefono.isEmpty() ? 0.0 : d.telefono.toDouble(),
                                   email,
                                   cuit};
        // Whether the row exists decides between update and insert. finish() releases the select
        // before the write runs on the same session.
        QSqlQuery q = s.query(QStringLiteral("select 1 from DatosFirmante where cuit=?"), {cuit});
        const bool existe = q.next();
        q.finish();
        if (existe) {
            s.Execute(QStringLiteral("update DatosFirmante set Fir_ApelliyNombre=?, Fir_TipoDocume=?, Fir_NroDocume=?, "
                                     "Fir_CaracTelefono=?, Fir_NroTelefono=?, Fir_Email=? where cuit=?"),
                      valores);
        } else {
            s.Execute(QStringLiteral("insert into DatosFirmante (Fir_ApelliyNombre, Fir_TipoDocume, Fir_NroDocume, "
                                     "Fir_CaracTelefono, Fir_NroTelefono, Fir_Email, cuit) values (?,?,?,?,?,?,?)"),
                      valores);
        }
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

} // namespace Firmante
