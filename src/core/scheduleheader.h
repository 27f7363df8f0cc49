#pragma once

#include <QWidget>

class QLineEdit;

// What a schedule screen shows above its grid about its operation: the client, the
// item category, the item reference, the invoice and the receipt. Display only.
class ScheduleHeader : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleHeader(QWidget *parent = nullptr);

    // Reads the names and references once the ids (as the hand-over labels hold them)
    // are known; an empty id is not looked up. Throws DbError on a failed query.
    void showOperation(const QString &operationId, const QString &clientId, const QString &itemId);

private:
    QLineEdit *m_clientName;
    QLineEdit *m_itemCategory;
    QLineEdit *m_itemReference;
    QLineEdit *m_invoice;
    QLineEdit *m_receipt;
};
