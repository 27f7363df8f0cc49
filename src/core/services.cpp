/*
 * Supplies the platform-backed implementations behind the service interfaces and the registry that
 * holds whichever set is current. services() starts with every pointer null; installRealServices
 * fills it with function-local static objects, and the free short-hands reach each service through
 * installed(), which ends the program while a pointer is still null. Pick lists work differently:
 * screens register one dialog per kind through registerPickList, before or after installation,
 * because both paths reach the same static registry.
 */
#include "services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

#include <map>

namespace {

// Lines laid out in columns (a verification table, say) keep them in a fixed-width
// block; the other lines wrap as usual.
QString keepingColumns(const QString &text)
{
    // A line counts as tabular when it holds three spaces in a row. A run of such lines goes into
    // one pre block with plain newlines between them, while other lines are joined with br;
    // "Total\nA   1\nB   2\nEnd" becomes "Total<pre>A   1\nB   2</pre>End".
    QString html;
    bool inTable = false;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const bool tabular = line.contains(QLatin1String("   "));
        if (tabular && !inTable)
            html += QStringLiteral("<pre>");
        else if (!tabular && inTable)
            html += QStringLiteral("</pre>");
        else if (i > 0 && !tabular)
            html += QStringLiteral("<br>");
        else if (i > 0)
            html += u'\n';
        // Each line is escaped on its own, so characters such as < show literally under rich text.
        html += line.toHtmlEscaped();
        inTable = tabular;
    }
    // Closes the block still open when the last line was tabular.
    return inTable ? html + QStringLiteral("</pre>") : html;
}

class RealMessages final : public MessageService {
public:
    MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons,
                   const QString &title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? QString::fromLatin1(kAppTitle) : title);
        const QString shown = QString(text).replace(u'\r', u'\n');
        // Only text with a column run is shown as rich text; anything else stays plain, so
        // markup-like characters are never interpreted.
        if (shown.contains(QLatin1String("   "))) {
            box.setTextFormat(Qt::RichText);
            box.setText(keepingColumns(shown));
        } else {
            box.setTextFormat(Qt::PlainText);
            box.setText(shown);
        }
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        }
        if (buttons == MsgButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // Any way of closing the box other than Yes, Esc for one, counts as No.
            return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MsgAnswer::Ok;
    }
};

class RealDesktop final : public DesktopService {
public:
    void openUrl(const QUrl &url) override { QDesktopServices::openUrl(url); }
};

class RealClock final : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
};

class RealSettings final : public SettingsStore {
public:
    QString value(const QString &section, const QString &key) const override
    {
        // A store is opened on each call with the same names, so reads see earlier writes. The key
        // is "section/key", and a missing key gives the empty text.
        QSettings store(QStringLiteral("Vexo mgt"), QStringLiteral("Vexo mgt"));
        return store.value(section + u'/' + key).toString();
    }
    void setValue(const QString &section, const QString &key, const QString &value) override
    {
        QSettings store(QStringLiteral("Vexo mgt"), QStringLiteral("Vexo mgt"));
        store.setValue(section + u'/' + key, value);
    }
};

class RealFileDialogs final : public FileDialogService {
public:
    QString choose(QWidget *parent, const FileDialogRequest &request) override
    {
        QFileDialog dialog(parent, request.title, request.startFolder, request.filter);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        // Keeps the platform's overwrite confirmation in save dialogs.
        if (request.save)
            dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

class RealPickLists final : public PickListService {
public:
    PickResult pick(PickListKind kind, const QString &filter) override
    {
        const auto dialog = m_dialogs.find(kind);
        // A kind registered with an empty function is treated like one never registered.
        if (dialog != m_dialogs.end() && dialog->second)
            return dialog->second(filter);
        // A list the program forgot to provide: the caller sees a cancel and the
        // user loses nothing typed.
        qCritical("No pick list is registered for the kind %d", static_cast<int>(kind));
        return {};
    }
    // A later registration of the same kind replaces the earlier one.
    void add(PickListKind kind, PickListDialog dialog) { m_dialogs[kind] = std::move(dialog); }

private:
    std::map<PickListKind, PickListDialog> m_dialogs;
};

RealPickLists &realPickLists()
{
    // Function-local static, so registrations made before installRealServices land in the very
    // object it installs.
    static RealPickLists lists;
    return lists;
}

} // namespace

void registerPickList(PickListKind kind, PickListDialog dialog)
{
    realPickLists().add(kind, std::move(dialog));
}

void missingService(const char *name)
{
    qFatal("The %s service is used but none is installed", name);
}

Services &services()
{
    // Starts with every pointer null, so any use before installation ends in missingService.
    static Services current;
    return current;
}

void installRealServices()
{
    static RealMessages messages;
    static RealDesktop desktop;
    static RealClock clock;
    static RealSettings settings;
    static RealFileDialogs files;
    // Assigns the whole struct, replacing any fakes a test installed; the objects are statics, so
    // repeated calls install the same instances.
    services() = Services{&messages, &desktop, &clock, &settings, &files, &realPickLists()};
}

MsgAnswer showMessage(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
{
    return installed(services().messages, "message").show(text, icon, buttons, title);
}

QDate today()
{
    return installed(services().clock, "clock").today();
}

PickResult pickFromList(PickListKind kind, const QString &filter)
{
    return installed(services().pickLists, "pick list").pick(kind, filter);
}
