/*
 * Edits one users row at a time: user name, password, first and last name, and an admin flag. The
 * password box never shows what is stored: showRecord clears it, a new user needs one, and
 * writeRecord stores a hash only when something was typed. The account with id 1 cannot be
 * deleted, and its admin flag cannot be changed here. After an edit is written, the row is read
 * back and shown again.
 */
#include "frmusers.h"

#include "core/formfields.h"
#include "core/passwords.h"
#include "core/services.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The account that refuseDelete and unlockFields protect.
constexpr qint64 kFirstAdministrator = 1;

} // namespace

frmusers::frmusers(QWidget *parent) : RecordScreen(parent)
{
    QFrame *frame = newFieldPanel(this);
    auto *grid = new QGridLayout(frame);
    const auto line = [frame](const QString &name, int maxLength) { return newLineEdit(frame, name, maxLength); };
    m_userName = line(QStringLiteral("Txtusername"), 200);
    m_password = line(QStringLiteral("TxtPassword"), 20);
    // Stored passwords are hashes: the box only ever holds what is being typed.
    m_password->setEchoMode(QLineEdit::Password);
    m_firstName = line(QStringLiteral("TxtFirstname"), 200);
    m_lastName = line(QStringLiteral("TxtLastName"), 200);
    m_isAdmin = new QCheckBox(QStringLiteral("Is-Admin"), frame);
    m_isAdmin->setObjectName(QStringLiteral("chkisadmin"));

    int row = 0;
    for (const auto &[caption, field] :
         {std::pair{QStringLiteral("User Name *"), m_userName},
          std::pair{QStringLiteral("Password *"), m_password},
          std::pair{QStringLiteral("First Name *"), m_firstName},
          std::pair{QStringLiteral("Last Name *"), m_lastName}}) {
        QLabel *label = newCaption(frame, caption, field);
        label->setToolTip(QStringLiteral("Required field"));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    grid->addWidget(m_isAdmin, row, 1);
    grid->setColumnStretch(1, 1);
    body()->addWidget(frame);
    body()->addStretch(1);

    RecordScreenConfig config;
    config.title = QStringLiteral("Users");
    config.table = QStringLiteral("users");
    config.keyColumn = QStringLiteral("UserName");
    config.keyField = m_userName;
    // The password has no column here, so only writeRecord puts it in the table.
    config.fields = {{m_userName, QStringLiteral("UserName"), true},
                     m_password,
                     {m_firstName, QStringLiteral("FirstName"), true},
                     {m_lastName, QStringLiteral("LastName"), true},
                     {m_isAdmin, QStringLiteral("IsAdmin")}};
    config.duplicateNameMessage = QStringLiteral("User Name Already Exists");
    config.focusKeyOnNew = false;
    config.deleteNeedsKeyText = false;
    configure(config);
    resize(520, 260);
}

void frmusers::showRecord(const Recordset &)
{
    // Cleared for every record shown, so text typed for one account never carries over to the
    // next.
    m_password->clear();
}

void frmusers::unlockFields()
{
    for (QLineEdit *box : {m_userName, m_password, m_firstName, m_lastName})
        box->setEnabled(true);
    // Also in the new state, where the current id is still that of the row shown before.
    m_isAdmin->setEnabled(currentIdNumber() != kFirstAdministrator);
}

bool frmusers::validate()
{
    // The checks run in field order and stop at the first failure, naming that field.
    if (m_userName->text().isEmpty())
        return refuseSave(QStringLiteral("Invalid User Name"), m_userName);
    // An edited account keeps its password when the box is left empty.
    if (m_password->text().isEmpty() && state() == State::New)
        return refuseSave(QStringLiteral("Invalid Password"), m_password);
    if (m_firstName->text().isEmpty())
        return refuseSave(QStringLiteral("Invalid First Name"), m_firstName);
    if (m_lastName->text().isEmpty())
        return refuseSave(QStringLiteral("Invalid Last Name"), m_lastName);
    return true;
}

void frmusers::writeRecord(Recordset &rs, SaveMode)
{
    // Apostrophes go before hashing, as the log-in drops them from what is typed.
    if (!m_password->text().isEmpty())
        rs.setValue(QStringLiteral("Password"), Passwords::hash(Passwords::normalise(m_password->text())));
}

void frmusers::afterEditWrite()
{
    // Reading the row back by id shows what was stored and, through showRecord, empties the
    // password box again.
    Recordset rs = query(withId(config().sql.rowById));
    if (!rs.isEmpty())
        display(rs);
    rs.close();
}

bool frmusers::refuseDelete()
{
    // Only id 1 is refused; every other account goes on to the delete.
    if (currentIdNumber() != kFirstAdministrator)
        return false;
    showMessage(QStringLiteral("This User cannot be Deleted"));
    return true;
}

// At either end the screen goes blank; the opposite move brings the neighbour back.
void frmusers::atTableEnd(const QString &)
{
    clearFields();
}
