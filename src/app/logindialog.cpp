/*
 * Shows the log-on dialog, which picks a database file and checks an account against it. "Ok" runs
 * logOn. It validates the three boxes and turns a legacy Access file into a native one through the
 * import. It then asks the optional before-connecting check, moves the connection onto the file
 * and stores the path in the settings store. Last, findUser and recordLogOn read the users and
 * Settings tables. Globals().LoginFailed carries the outcome to whoever ran exec(): Cancel, Escape
 * and an invalid entry set it, and only a complete log-on clears it.
 */
#include "app/logindialog.h"

#include "app/autobackup.h"
#include "app/newdatabasedialog.h"
#include "core/formfields.h"
#include "core/centerform.h"
#include "core/connection.h"
#include "core/dberror.h"
#include "core/entermovesfocus.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/passwords.h"
#include "core/paths.h"
#include "core/recordset.h"
#include "core/services.h"
#include "core/shell.h"
#include "legacy/legacyimport.h"
#include "masterdata/frmsettings.h"
#include "core/sqltext.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Section and key under which the settings store keeps the last database path; the constructor
// reads it into the box and logOn writes it back.
const QString kSection = QStringLiteral("Serv");
const QString kKey = QStringLiteral("Servid");

// Native files and the legacy Access files that are imported on first use.
bool hasAcceptedExtension(const QString &path)
{
    // endsWith compares case-sensitively by default, so a path ending in ".SQLITE" fails this test
    // and logOn answers "Invalid Entry".
    return path.endsWith(QLatin1String(".sqlite")) || path.endsWith(QLatin1String(".mdb")) ||
           path.endsWith(QLatin1String(".mde"));
}

void resetPointer()
{
    // Override cursors stack, one per setOverrideCursor, so one restore could leave an earlier
    // wait cursor in place; logOn can push two, before and after a legacy import.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// Shared by findUser and recordLogOn when a query throws DbError; the wait cursor goes first so
// the message box is not shown under a busy pointer.
void showConnectionFailure()
{
    resetPointer();
    showMessage(QStringLiteral("Error in connecting To Database"), MsgIcon::Information);
}

} // namespace

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Database Selection"));
    // Left only by a successful log-on or by Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    EnterMovesFocus::enableFor(this);

    // 32767 is Qt's own default maximum length for a line edit, so a long path is not cut short.
    m_server = newLineEdit(this, QStringLiteral("ServerText"), 32767);
    m_server->setMinimumWidth(360);
    m_userName = newLineEdit(this, QStringLiteral("TxtUserName"), kLogOnFieldLength);
    m_password = newLineEdit(this, QStringLiteral("TxtPassword"), kLogOnFieldLength, true);

    auto *browse = new QPushButton(QStringLiteral("Browse DB"), this);
    browse->setObjectName(QStringLiteral("ChangeServer"));
    browse->setToolTip(QStringLiteral("Click To Change Database Name"));
    auto *create = new QPushButton(QStringLiteral("New DB"), this);
    create->setObjectName(QStringLiteral("NewDB"));
    create->setToolTip(QStringLiteral("Create a new, empty database file"));
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    // Enter on a focused button presses that button; elsewhere it presses "Ok".
    m_ok->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("ExitForm"));

    auto *layout = new QGridLayout(this);
    // Caption in column 0 and field in column 1; the Browse and New buttons take column 2 of row
    // 0, and the Ok/Cancel row spans all three columns.
    const auto addRow = [&](int row, const QString &caption, QLineEdit *field) {
        layout->addWidget(newCaption(this, caption, field), row, 0);
        layout->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("Database"), m_server);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(browse);
    fileButtons->addWidget(create);
    layout->addLayout(fileButtons, 0, 2);
    addRow(1, QStringLiteral("User Name"), m_userName);
    addRow(2, QStringLiteral("Password"), m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons, 3, 0, 1, 3);

    // Tab runs through the fields to Ok and Cancel and reaches the file buttons last, though they
    // sit beside the database box.
    setTabOrder(m_server, m_userName);
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, m_ok);
    setTabOrder(m_ok, cancelButton);
    setTabOrder(cancelButton, browse);
    setTabOrder(browse, create);

    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::logOn);
    connect(cancelButton, &QPushButton::clicked, this, &LoginDialog::cancel);
    connect(browse, &QPushButton::clicked, this, &LoginDialog::browseDatabase);
    connect(create, &QPushButton::clicked, this, &LoginDialog::newDatabase);

    // Cleared when the dialog is built, so a dialog opened for a later log-on does not start from
    // an earlier failure.
    Globals().LoginFailed = false;
    adjustSize();
    CenterForm(this);
    m_server->setText(installed(services().settings, "settings store").value(kSection, kKey));
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the user name because the database box is usually filled from the settings
    // store.
    m_userName->setFocus();
}

void LoginDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Each time the dialog becomes active again, for example after a message box or file dialog
    // closes, focus returns to the user name and any leftover wait cursor is removed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_userName->setFocus();
        resetPointer();
    }
}

void LoginDialog::refuse(const QString &message)
{
    showMessage(message);
    m_userName->setFocus();
}

void LoginDialog::logOn()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = m_server->text();
    // All three boxes must hold more than blanks, and the trimmed path must end in .sqlite, .mdb
    // or .mde; otherwise the dialog stays open.
    if (path.trimmed().isEmpty() || m_userName->text().trimmed().isEmpty() ||
        m_password->text().trimmed().isEmpty() || !hasAcceptedExtension(path.trimmed())) {
        refuse(QStringLiteral("Invalid Entry"));
        // Stays true if the user then cancels; a later good log-on clears it again.
        Globals().LoginFailed = true;
        resetPointer();
        return;
    }

    QString databasePath = path;
    if (databaseFileKind(path) == DatabaseFileKind::Legacy) {
        // A legacy file is never opened itself: its rows move into a new native file.
        resetPointer();
        // The open database is reported to the automatic backup as left before the import runs.
        if (DbConnection().isOpen())
            AutoBackup::instance().leaving(DbConnection().path());
        databasePath = LegacyImport::importForLogin(this, path);
        // An empty result ends this attempt with the dialog still open; the cursor was already
        // reset above.
        if (databasePath.isEmpty())
            return;
        // The box now names the new native file, so a retry or the next start uses it rather than
        // the legacy file.
        m_server->setText(databasePath);
        // Pushed again because the reset before the import removed the first wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }

    // MainWindow passes leaveDatabaseFor here on a re-log-on, which may close windows; false
    // leaves the connection untouched.
    if (m_beforeConnecting && !m_beforeConnecting(databasePath)) {
        resetPointer();
        return;
    }
    // Moving onto the same file, compared by absolute path, is not reported as leaving it.
    if (DbConnection().isOpen()
        && QFileInfo(DbConnection().path()).absoluteFilePath() != QFileInfo(databasePath).absoluteFilePath())
        AutoBackup::instance().leaving(DbConnection().path());
    OpenConnection(databasePath);
    // An SQLite file that was refused is another program's (or unreadable): it is
    // not offered again at the next start.
    if (DbConnection().isOpen() || databaseFileKind(databasePath) != DatabaseFileKind::Native)
        services().settings->setValue(kSection, kKey, databasePath);

    // findUser has already told the user why; the dialog stays open and the connection stays on
    // the chosen file.
    if (!findUser())
        return;
    // Stays false when the Settings table has no CompanyName row.
    bool companyMissing = false;
    if (!recordLogOn(databasePath, &companyMissing)) {
        // The message said the log-on failed, so nobody is logged on.
        DbConnection().close();
        Globals().UserFullName.clear();
        Globals().UserIsAdmin.clear();
        return;
    }
    // An earlier "Invalid Entry" in this dialog must not cancel a good log-on.
    Globals().LoginFailed = false;
    accept();
    AutoBackup::instance().loggedOn(databasePath);
    // A company name that is empty or still the placeholder text "CompanyName" opens the settings
    // screen so it can be filled in; completeStartUp later keeps that window in front of the
    // dashboard.
    if (companyMissing)
        openSettings();
    resetPointer();
}

bool LoginDialog::findUser()
{
    try {
        const QString name = SqlText::typed(m_userName->text());
        const QString password = Passwords::normalise(m_password->text());
        Recordset users;
        // Every row with the typed name is read; several accounts may share a name, and the loop
        // stops at the first whose stored hash matches the password.
        OpenRecordset(users, QStringLiteral("Select * from users where UserName='") + name +
                                 QStringLiteral("' "),
                      true);
        // The name finds the account; the stored hash decides whether the password fits.
        bool found = false;
        while (!found && !users.atEof()) {
            if (Passwords::verify(users.text(QStringLiteral("Password")), password))
                found = true;
            else
                users.moveNext();
        }
        if (!found) {
            users.close();
            Globals().UserFullName.clear();
            resetPointer();
            refuse(QStringLiteral("Account Does not exists!"));
            return false;
        }
        // Any nonzero IsAdmin counts as administrator; the admin menu commands in MainWindow
        // compare this text with "yes".
        Globals().UserIsAdmin = users.value(QStringLiteral("IsAdmin")).toInt() != 0
                                    ? QStringLiteral("yes")
                                    : QStringLiteral("no");
        // First and last name joined by one space; MainWindow::refreshTitle shows it in the window
        // title.
        Globals().UserFullName = users.text(QStringLiteral("firstname")) + u' ' +
                                 users.text(QStringLiteral("lastname"));
        users.close();
    } catch (const DbError &) {
        showConnectionFailure();
        return false;
    }
    return true;
}

bool LoginDialog::recordLogOn(const QString &path, bool *companyMissing)
{
    try {
        Recordset dbPath;
        // The file's own DBPath setting receives the trimmed path, so the database records where
        // it was last opened from.
        OpenRecordset(dbPath, QStringLiteral("Select * from Settings where code='DBPath' "), false);
        dbPath.setValue(QStringLiteral("Value"), path.trimmed());
        dbPath.update();
        dbPath.close();

        Recordset company;
        OpenRecordset(company, QStringLiteral("Select value from Settings where code='CompanyName' "), true);
        // Read only when the row exists, so a database without it is not treated as missing its
        // company.
        if (!company.atEof()) {
            const QString value = company.text(QStringLiteral("value")).trimmed();
            *companyMissing = value == u"CompanyName" || value.isEmpty();
        }
        company.close();
    } catch (const DbError &) {
        showConnectionFailure();
        return false;
    }
    return true;
}

void LoginDialog::openSettings()
{
    // Shown inside the main window when one is registered as shell, otherwise as a window of its
    // own.
    auto *settings = new FrmSettings;
    if (Shell *main = shell())
        main->showChild(settings);
    else
        settings->show();
}

void LoginDialog::browseDatabase()
{
    const QString folder = Paths::dbFolder();
    // A folder that cannot be created is raised as DbError 76 inside trapErrors, and browsing
    // stops when trapErrors reports the failure.
    const bool ready = trapErrors([&] {
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            throw DbError(76, QStringLiteral("Path not found: ") + QDir::toNativeSeparators(folder));
    });
    if (!ready)
        return;
    const QString chosen = installed(services().files, "file dialog").choose(
        this, {QStringLiteral("Select Database"), folder,
               QStringLiteral("Databases (*.sqlite *.mdb *.mde)"), QStringLiteral("sqlite"), false});
    if (chosen.isEmpty())
        return;
    // Shown with native separators, the form the user types on this platform.
    m_server->setText(QDir::toNativeSeparators(chosen));
    m_userName->setFocus();
    resetPointer();
}

void LoginDialog::newDatabase()
{
    NewDatabaseDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        // Only the password is left to type after a new database is made, so focus moves there.
        m_server->setText(dialog.createdPath());
        m_userName->setText(dialog.administratorName());
        m_password->setFocus();
    }
}

void LoginDialog::cancel()
{
    // Makes MainWindow::showLogin return false; QDialog::reject is called directly so the override
    // below does not loop back here.
    Globals().LoginFailed = true;
    QDialog::reject();
}

// Routes Escape through cancel so LoginFailed is set whichever way the dialog is dismissed.
void LoginDialog::reject()
{
    // Escape is the keyboard's Cancel.
    cancel();
}
