#pragma once

#include <QString>
#include <QVariant>

// How the screens put values into the SQL they build.
namespace SqlText {

// A text typed by the user: trimmed, every apostrophe removed.
QString typed(const QString &text);
// A number held as text: its leading digits (and sign); empty or non-numeric gives 0.
qlonglong number(const QString &text);

} // namespace SqlText

// An id read from the database as plain decimal text; NULL gives the empty text.
QString plainId(const QVariant &value);
