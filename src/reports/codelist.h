#pragma once

#include <QtGlobal>

#include <optional>

class QComboBox;
class QString;

// A drop-down list of a code table (billing statuses, maintenance types): each
// entry shows the code trimmed and carries the row's id; none is selected.
void fillCodeList(QComboBox *list, const QString &sql);
// The id of the selected entry, or none.
std::optional<qint64> selectedCode(const QComboBox *list);
// The id to filter on: the selected entry's, unless the list's text is blank.
std::optional<qint64> codeFilter(const QComboBox *list);
