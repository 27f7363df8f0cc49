#pragma once

#include <QDate>
#include <QLineEdit>

// A day-month-year box: the mask "##-##-####" takes digits only, blanks show as "_".
// Its text is handed on as typed; date() tells whether it names a real day.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The typed day, or an invalid date when the text is incomplete, no real day, or
    // outside the years Dates::readTyped takes.
    QDate date() const;
    // Shows date as "dd-MM-yyyy"; an invalid date empties the box.
    void setDate(const QDate &date);
};
