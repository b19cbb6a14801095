#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class DbSession;
class QSqlQueryModel;

// Record and tag chores shared by every screen (the widget half is in UiHelperForms.h).
namespace UiHelper {

// --- Tag convention: ";"-separated key=value pairs kept in a control's "tag" property.
// The value of `key` (case ignored) in the tag; empty when absent. Stray values and empty pairs are skipped.
QString GetTagValue(const QString& tag, const QString& key);
bool HasTagKey(const QString& tag, const QString& key);
// Whether `mode` is in a mode list: "%1%5%0%", "2%3", "6", "!4" (every mode but 4), "" (no mode).
bool ModeListContains(const QString& modeList, int mode);
// Sets (or adds) one key of a tag, keeping the rest.
QString SetTagValue(const QString& tag, const QString& key, const QString& value);

// --- Values and rows
QVariant NullToValue(const QVariant& value, const QVariant& replacement);
// First value of `column` in the rows matching `criteria` ("True" = any row; may end in ORDER BY).
QVariant LookupValue(const DbSession& s, const QString& table, const QString& column, const QString& criteria,
                     const QVariant& defaultValue, const QVariantList& params = {});
void SetValue(const DbSession& s, const QString& table, const QString& column, const QString& criteria,
              const QVariant& value, const QVariantList& params = {});
bool RecordExists(const DbSession& s, const QString& table, const QString& criteria, const QVariantList& params = {});
QVariant MaxValue(const DbSession& s, const QString& column, const QString& table, const QVariant& defaultValue,
                  const QString& criteria = QString(), const QVariantList& params = {});
bool FieldExists(const QString& field, const QStringList& columns);
// The columns not named in `exclusion` (";"-enclosed names, case ignored), comma-separated, in order.
QString FieldList(const QStringList& columns, const QString& exclusion, const QString& separator = QStringLiteral(";"));
QString StripCuit(const QString& cuit);
// INSERT of one row with bound values; column names come from the program, never from input.
void InsertRow(const DbSession& s, const QString& table, const QVariantMap& row);
// A fixed-width output field: the one formatting rule of the declaration records (cadenaSAD).
QString FormatField(const QVariant& value, const QString& kind, int length, int decimals = 0);

// --- Finding a row again
// Whether the row meets criteria of the form `col=value and col2='text' and col3=NULL`;
// "=NULL" matches a Null column.
bool RowMatches(const QSqlRecord& row, const QString& criteria);
// Index of the first row of the model meeting the criteria, or -1.
int FindRow(QSqlQueryModel* model, const QString& criteria);

// --- Sorting: the state is the sorted column (from 1), negative when descending.
int NextSortState(int currentState, int clickedColumn);
QString SortDirection(int state);

} // namespace UiHelper
