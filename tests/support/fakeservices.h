#pragma once

#include "core/services.h"

#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>

// One message box as the user would have seen it.
struct RecordedMessage {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
    MsgAnswer defaultButton = MsgAnswer::Ok;
};

// Records every box and answers from a script (Yes for questions when the script
// is empty). A hook lets a test act while a box is "open" (e.g. inspect state).
class FakeMessages final : public MessageService {
public:
    MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons,
                   const QString &title, MsgAnswer defaultButton) override;

    QList<RecordedMessage> shown;
    QList<MsgAnswer> answers;
    std::function<void(const RecordedMessage &)> onShow;

    QStringList texts() const;
    RecordedMessage last() const { return shown.isEmpty() ? RecordedMessage{} : shown.last(); }
};

class FakeDesktop final : public DesktopService {
public:
    void openUrl(const QUrl &url) override { opened << url; }
    QList<QUrl> opened;
};

class FixedClock final : public Clock {
public:
    QDate today() const override { return date; }
    QDate date = QDate(2026, 12, 13);
};

class MemorySettings final : public SettingsStore {
public:
    QString value(const QString &section, const QString &key) const override
    {
        return values.value(section + u'/' + key);
    }
    void setValue(const QString &section, const QString &key, const QString &value) override
    {
        values.insert(section + u'/' + key, value);
    }
    QMap<QString, QString> values;
};

class FakeFileDialogs final : public FileDialogService {
public:
    QString choose(QWidget *, const FileDialogRequest &request) override
    {
        requests << request;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QList<FileDialogRequest> requests;
    QStringList answers;
};

// One request to a pick list as the calling screen made it.
struct PickRequest {
    PickListKind kind;
    QString filter;
};

// Records every pick list a screen opens and answers from a table: the first row of
// the kind whose filter matches (an empty filter in a row matches any), taken off the
// table once used. A pick list with no row to answer it counts as cancelled, as the
// user's Esc would.
class FakePickLists final : public PickListService {
public:
    struct Answer {
        PickListKind kind;
        QString filter;
        PickResult result;
    };
    PickResult pick(PickListKind kind, const QString &filter) override;

    // Queues the pick of a row: picked, with this id and name.
    void answerPick(PickListKind kind, qint64 id, const QString &name, const QString &filter = {})
    {
        answers << Answer{kind, filter, PickResult{true, id, name}};
    }
    // Queues a cancel.
    void answerCancel(PickListKind kind, const QString &filter = {})
    {
        answers << Answer{kind, filter, PickResult{}};
    }

    QList<PickRequest> requests;
    QList<Answer> answers;
};

// Installs the fakes for its lifetime and points the application folder at a fresh
// temporary folder; restores nothing else, so each test builds its own state.
class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices &) = delete;
    FakeServices &operator=(const FakeServices &) = delete;

    QString appFolder() const { return home.path(); }

    FakeMessages messages;
    FakeDesktop desktop;
    FixedClock clock;
    MemorySettings settings;
    FakeFileDialogs files;
    FakePickLists pickLists;
    QTemporaryDir home;

private:
    Services m_previous;
    QByteArray m_previousHome;
};
