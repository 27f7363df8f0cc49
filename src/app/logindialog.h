#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

// The most characters the user name and password boxes take; an account made
// elsewhere (the command line) must fit them to be able to log on.
inline constexpr int kLogOnFieldLength = 100;

// "Database Selection": the database file and the account to log on with.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);

    // "Ok": log on; the dialog closes (accepted) only when the user is logged on.
    void logOn();
    void browseDatabase();
    void newDatabase();
    void cancel();

    void reject() override;

    // Asked just before the connection moves onto path; false keeps the dialog open
    // and the connection where it was.
    void setBeforeConnecting(std::function<bool(const QString &path)> check)
    {
        m_beforeConnecting = std::move(check);
    }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refuse(const QString &message);
    // Fills the user's global values when the account exists.
    bool findUser();
    // Writes the path into the file's settings and reads whether the company
    // is set up; false (the user told) on any failure.
    bool recordLogOn(const QString &path, bool *companyMissing);
    void openSettings();

    QLineEdit *m_server;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QPushButton *m_ok;
    std::function<bool(const QString &path)> m_beforeConnecting;
};
