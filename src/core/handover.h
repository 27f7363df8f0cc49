#pragma once

#include <QString>
#include <QVariantMap>

#include <variant>

// Values one screen hands to another that it opens, so that no subsystem folder
// includes another's screens. Ids are the tables' automatic numbers; 0 means none.

// A record screen opened on one row: its id and the key text shown until it is read.
struct RecordHandOver {
    qint64 id = 0;
    QString keyText;
};

// A schedule screen (maintenance or billing) opened on one operation: the operation
// (`lblinvoicebillingID`), its client (`lblclientid`) and its item category (`lblitemid`).
struct ScheduleHandOver {
    qint64 operationId = 0;
    qint64 clientId = 0;
    qint64 itemId = 0;
};

// A child screen (spare parts, follow-up calls) opened on one line of a schedule:
// the operation (`lblIRID`), the line number there (`lblMID`) and the line's stored
// values as the schedule showed them (by column; empty when not known), so that rows
// are never saved under a line that another desk has since renumbered or changed.
struct ChildLineHandOver {
    qint64 irid = 0;
    qint64 line = 0;
    QVariantMap parentLine{};
};

// Nothing handed over is std::monostate: the screen chooses its first row itself.
using HandOver = std::variant<std::monostate, RecordHandOver, ScheduleHandOver, ChildLineHandOver>;

// The kinds of screen that one screen may open on another's behalf, by the key under
// which the main window registers each factory.
namespace ScreenKinds {
inline const QString ItemCategories = QStringLiteral("itemCategories");
inline const QString Clients = QStringLiteral("clients");
inline const QString Operation = QStringLiteral("operation");
inline const QString MaintenanceSchedule = QStringLiteral("maintenanceSchedule");
inline const QString BillingSchedule = QStringLiteral("billingSchedule");
inline const QString SpareParts = QStringLiteral("spareParts");
inline const QString FollowUp = QStringLiteral("followUp");
} // namespace ScreenKinds
