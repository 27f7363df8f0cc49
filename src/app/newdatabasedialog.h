/*
 * Declares the dialog that checks a new database's path and first administrator and creates the
 * file; createdPath is empty unless create succeeded.
 */
#pragma once

#include <QDialog>

class QLineEdit;

// Creates a new, empty database file with its first administrator.
class NewDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewDatabaseDialog(QWidget *parent = nullptr);

    QString createdPath() const { return m_created; }
    QString administratorName() const;

    void browse();
    void create();

private:
    bool refuse(const QString &message, QWidget *focus);

    QLineEdit *m_path;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QString m_created;
};
