/*
 * Collects a path, an administrator name and a password typed twice, checks them in order, and
 * then asks Schema to create the database file. browse fills the path field from the installed
 * file service. create runs the checks, and only when the file is made does it set m_created and
 * accept, so createdPath stays empty unless the dialog ends accepted. Each failed check goes
 * through refuse, which shows a critical message and moves the focus to the field that needs
 * correcting.
 */
#include "app/newdatabasedialog.h"

#include "core/formfields.h"
#include "core/dberror.h"
#include "core/entermovesfocus.h"
#include "core/paths.h"
#include "core/schema.h"
#include "core/services.h"
#include "core/sqltext.h"
#include "core/passwords.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NewDatabaseDialog::NewDatabaseDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewDatabase"));
    setWindowTitle(QStringLiteral("New Database"));
    EnterMovesFocus::enableFor(this);

    m_path = newLineEdit(this, QStringLiteral("TxtNewPath"), 32767);
    m_path->setMinimumWidth(360);
    m_userName = newLineEdit(this, QStringLiteral("TxtAdminName"), 100);
    m_password = newLineEdit(this, QStringLiteral("TxtNewPassword"), 20, true);
    m_confirm = newLineEdit(this, QStringLiteral("TxtConfirmPassword"), 20, true);

    auto *browseButton = new QPushButton(QStringLiteral("Browse..."), this);
    browseButton->setObjectName(QStringLiteral("cmdBrowse"));
    // Browse and Cancel are not auto-default, so Create is the only default button of the dialog.
    browseButton->setAutoDefault(false);
    auto *createButton = new QPushButton(QStringLiteral("Create"), this);
    createButton->setObjectName(QStringLiteral("cmdCreate"));
    createButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    cancelButton->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    const auto addRow = [&](int row, const QString &caption, QLineEdit *field) {
        layout->addWidget(newCaption(this, caption, field), row, 0);
        layout->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("Database file"), m_path);
    layout->addWidget(browseButton, 0, 2);
    addRow(1, QStringLiteral("Administrator's user name"), m_userName);
    addRow(2, QStringLiteral("Password"), m_password);
    addRow(3, QStringLiteral("Password again"), m_confirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(createButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons, 4, 0, 1, 3);

    // The tab order follows the grid's visual order, with Browse placed between the path and the
    // user name.
    setTabOrder(m_path, browseButton);
    setTabOrder(browseButton, m_userName);
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, m_confirm);
    setTabOrder(m_confirm, createButton);
    setTabOrder(createButton, cancelButton);

    connect(browseButton, &QPushButton::clicked, this, &NewDatabaseDialog::browse);
    connect(createButton, &QPushButton::clicked, this, &NewDatabaseDialog::create);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString NewDatabaseDialog::administratorName() const
{
    return m_userName->text().trimmed();
}

void NewDatabaseDialog::browse()
{
    // The folder is made first, so the chooser can open in it even when it does not exist yet.
    QDir().mkpath(Paths::dbFolder());
    const QString chosen = installed(services().files, "file dialog").choose(
        this, {QStringLiteral("New Database"), Paths::dbFolder(),
               QStringLiteral("Databases (*.sqlite)"), QStringLiteral("sqlite"), true});
    // An empty result, meaning the chooser was cancelled, leaves the typed path as it was.
    if (!chosen.isEmpty())
        m_path->setText(QDir::toNativeSeparators(chosen));
}

// Always returns false; create ignores the result and returns on its own.
bool NewDatabaseDialog::refuse(const QString &message, QWidget *focus)
{
    showMessage(message, MsgIcon::Critical);
    focus->setFocus();
    return false;
}

void NewDatabaseDialog::create()
{
    QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        refuse(QStringLiteral("Please enter the path of the new database file."), m_path);
        return;
    }
    // A name with no suffix gets .sqlite, so "shop" becomes "shop.sqlite". "shop.db" keeps its
    // suffix and is refused below. The test is case-sensitive, so "shop.SQLITE" is refused too.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sqlite");
    if (!path.endsWith(QLatin1String(".sqlite"))) {
        refuse(QStringLiteral("A new database file name must end in \".sqlite\"."), m_path);
        return;
    }
    // The name is checked after SqlText::typed and the password after Passwords::normalise, so any
    // input these reduce to empty is refused, not only blank text.
    if (SqlText::typed(m_userName->text()).isEmpty()) {
        refuse(QStringLiteral("Please enter the administrator's user name."), m_userName);
        return;
    }
    if (Passwords::normalise(m_password->text()).isEmpty()) {
        refuse(QStringLiteral("Please enter a password."), m_password);
        return;
    }
    // The raw texts are compared, not the normalised ones, so both entries must match character
    // for character.
    if (m_password->text() != m_confirm->text()) {
        m_confirm->clear();
        refuse(QStringLiteral("The two passwords differ. Please type the password again."), m_confirm);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString name = administratorName();
        // The trimmed administrator name fills three of the four values passed for the first user,
        // and the password is passed as typed.
        Schema::createDatabaseFile(path, {name, m_password->text(), name, name});
    } catch (const DbError &error) {
        // The wait cursor is restored before the message is shown, so the message is not displayed
        // under a busy cursor.
        QGuiApplication::restoreOverrideCursor();
        refuse(error.description(), m_path);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    // The reported path is absolute and uses native separators, whatever form was typed.
    m_created = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    accept();
}
