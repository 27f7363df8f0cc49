#include "fakeservices.h"

#include "app/autobackup.h"

MsgAnswer FakeMessages::show(const QString &text, MsgIcon icon, MsgButtons buttons,
                             const QString &title, MsgAnswer defaultAnswer)
{
    // The record is stored before the hook runs, so onShow already finds it in shown and last().
    const RecordedMessage message{text, icon, buttons, title, defaultAnswer};
    shown << message;
    if (onShow)
        onShow(message);
    // Scripted answers are used in order. Once the queue is empty, a Yes/No box gets Yes and any
    // other box gets Ok, whatever defaultAnswer says.
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
}

QStringList FakeMessages::texts() const
{
    QStringList all;
    for (const RecordedMessage &message : shown)
        all << message.text;
    return all;
}

PickResult FakePickLists::pick(PickListKind kind, const QString &filter)
{
    requests << PickRequest{kind, filter};
    // The scan is front to back, so of two rows that both fit, the one queued first answers.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const Answer &answer = answers.at(i);
        if (answer.kind == kind && (answer.filter.isEmpty() || answer.filter == filter))
            return answers.takeAt(i).result;
    }
    return {};
}

FakeServices::FakeServices() : m_previous(services()), m_previousHome(qgetenv("VEXO_HOME"))
{
    services() = Services{&messages, &desktop, &clock, &settings, &files, &pickLists};
    qputenv("VEXO_HOME", home.path().toUtf8());
}

FakeServices::~FakeServices()
{
    // Copies a test's log-on started are written (and any failure told to these
    // fakes) before its folders go, and the next test starts as a new run would.
    AutoBackup::instance().forgetSession();
    services() = m_previous;
    // qgetenv gives an empty array both when the variable was unset and when it was set empty, so
    // either case ends unset.
    if (m_previousHome.isEmpty())
        qunsetenv("VEXO_HOME");
    else
        qputenv("VEXO_HOME", m_previousHome);
}
