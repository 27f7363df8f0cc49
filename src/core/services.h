#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QWidget;

// Everything a test must control reaches the platform through these interfaces.
// The real implementations are installed at start; tests swap in fakes.

enum class MsgIcon { None, Critical, Question, Information, Warning };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    // A line break inside text is a carriage return alone. An empty title means the
    // application's title. defaultAnswer names the button Enter presses; Yes unless
    // a question says otherwise, and a box without that button keeps its own.
    virtual MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons,
                           const QString &title, MsgAnswer defaultAnswer = MsgAnswer::Yes) = 0;
};

class DesktopService {
public:
    virtual ~DesktopService() = default;
    virtual void openUrl(const QUrl &url) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

// The per-user store that remembers the last database path.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString &section, const QString &key) const = 0;
    virtual void setValue(const QString &section, const QString &key, const QString &value) = 0;
};

struct FileDialogRequest {
    QString title;
    QString startFolder;
    QString filter;
    QString defaultSuffix;
    bool save = false;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen full path, or the empty text when the user cancels.
    virtual QString choose(QWidget *parent, const FileDialogRequest &request) = 0;
};

struct Services {
    MessageService *messages = nullptr;
    DesktopService *desktop = nullptr;
    Clock *clock = nullptr;
    SettingsStore *settings = nullptr;
    FileDialogService *files = nullptr;
};

// The services in use; real ones unless a test installed others.
Services &services();
// Installs the real implementations (idempotent).
void installRealServices();

// Short-hands the screens use.
MsgAnswer showMessage(const QString &text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, const QString &title = {},
                      MsgAnswer defaultAnswer = MsgAnswer::Yes);
QDate today();

// The application's title, shown on message boxes without a title of their own.
inline constexpr const char *kAppTitle = "Vexo mgt";
