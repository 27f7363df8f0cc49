#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class Connection;

// Builds a native database for a test: the real schema and seed rows, plus the
// rows a test asks for. The file lives in the given folder.
class TestDatabase {
public:
    // Creates <folder>/<name>.sqlite with administrator "admin" / "secret".
    explicit TestDatabase(const QString &folder, const QString &name = QStringLiteral("test"));

    QString path() const { return m_path; }

    // Opens the shared connection (DbConnection) on the file.
    void connectShared() const;

    // Row builders; each returns the new id (or line) and writes through its own
    // connection so tests can build before or after the shared one is open.
    int addUser(const QString &userName, const QString &password, bool isAdmin,
                const QString &firstName = QStringLiteral("First"),
                const QString &lastName = QStringLiteral("Last")) const;
    int addClient(const QString &companyName, const QDate &created = QDate(2026, 1, 1)) const;
    int addItem(const QString &itemName, bool spareParts = false, double price = 0) const;
    // A client with its contact and reference, each may be NULL; a null date leaves
    // the creation date empty.
    int addClient(const QString &companyName, const QVariant &contactName, const QVariant &reference,
                  const QDate &created = QDate(2026, 1, 1)) const;
    // A category with its description (may be NULL).
    int addDescribedItem(const QString &itemName, bool spareParts, const QVariant &description) const;
    int addOperation(int clientId, int itemId, double amount = 0,
                     const QString &invoiceRef = QStringLiteral("INV"),
                     const QString &receiptRef = QStringLiteral("REC"),
                     const QDate &created = QDate(2026, 1, 1)) const;
    void addMaintenance(int operationId, int line, const QVariant &type, double amount,
                        const QDate &from, const QDate &to) const;
    void addSparePart(int operationId, int maintenanceLine, int line, int itemId, double price) const;
    void addBill(int operationId, int line, const QVariant &status, double amount,
                 const QDate &due, const QString &remark = {}) const;
    void addFollowUp(int operationId, int billLine, int line, const QDate &created,
                     const QDate &followUp, const QString &remark = {}) const;
    void setSetting(const QString &code, const QVariant &value) const;
    // Any statement in SQLite's dialect, for the odd fixture no builder covers.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // Whether the text, as SQLite stores it, is anywhere in the file or its journal.
    bool fileContains(const QString &text) const;

private:
    QString m_path;
};
