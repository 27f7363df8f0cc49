#include "errors.h"

#include "globals.h"
#include "services.h"

#include <QGuiApplication>

void ReportError(const DbError &error)
{
    try {
        DbConnection().rollbackTrans();
    } catch (const DbError &) {
        // The connection is gone; there is nothing left to undo.
    }
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Waiting for another desk is no fault: the words alone say what to do.
    if (error.number() == DbError::Locked) {
        showMessage(error.description(), MsgIcon::Warning);
        return;
    }
    showMessage(QStringLiteral("Cannot continue this operation at this time,\r'") +
                    error.description() + QStringLiteral("'\rError Number : ") +
                    QString::number(error.number()) + QStringLiteral(" has occured !!!"),
                MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"));
}

bool trapErrors(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const DbError &error) {
        ReportError(error);
    } catch (const std::exception &error) {
        ReportError(DbError(-1, QString::fromLocal8Bit(error.what())));
    }
    return false;
}
