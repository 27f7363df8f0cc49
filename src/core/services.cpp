#include "services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

namespace {

// Lines laid out in columns (a verification table, say) keep them in a fixed-width
// block; the other lines wrap as usual.
QString keepingColumns(const QString &text)
{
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
        html += line.toHtmlEscaped();
        inTable = tabular;
    }
    return inTable ? html + QStringLiteral("</pre>") : html;
}

class RealMessages final : public MessageService {
public:
    MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title,
                   MsgAnswer defaultAnswer = MsgAnswer::Yes) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? QString::fromLatin1(kAppTitle) : title);
        const QString shown = QString(text).replace(u'\r', u'\n');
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
            box.setDefaultButton(defaultAnswer == MsgAnswer::No ? QMessageBox::No : QMessageBox::Yes);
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
        if (request.save)
            dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

} // namespace

Services &services()
{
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
    services() = Services{&messages, &desktop, &clock, &settings, &files};
}

MsgAnswer showMessage(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title,
                      MsgAnswer defaultAnswer)
{
    if (!services().messages)
        installRealServices();
    return services().messages->show(text, icon, buttons, title, defaultAnswer);
}

QDate today()
{
    if (!services().clock)
        installRealServices();
    return services().clock->today();
}
