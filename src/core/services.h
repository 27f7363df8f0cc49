#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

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
    // application's title. defaultButton is the answer Enter gives in a Yes/No box;
    // Ok keeps Yes there.
    virtual MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons,
                           const QString &title, MsgAnswer defaultButton = MsgAnswer::Ok) = 0;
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

// The modal pick lists that choose a row by part of its name: clients ("Client
// Search"), and item categories or spare-part categories ("Item Search").
enum class PickListKind { Clients, ItemCategories, SparePartCategories };

// One use of a pick list: picked is false when the user cancelled (Cancel, Esc or
// the frame's close control); otherwise the chosen row's id and name (column 0 as
// the list shows it).
struct PickResult {
    bool picked = false;
    qint64 id = 0;
    QString name;
};

class PickListService {
public:
    virtual ~PickListService() = default;
    // Shows the pick list of the kind modally, its filter box holding filter (the
    // caller passes its typed name trimmed, or the empty text), and waits for the pick.
    virtual PickResult pick(PickListKind kind, const QString &filter) = 0;
};

// How the real pick list of a kind is shown: the screens that provide the lists
// register one each at start-up.
using PickListDialog = std::function<PickResult(const QString &filter)>;
void registerPickList(PickListKind kind, PickListDialog dialog);

struct Services {
    MessageService *messages = nullptr;
    DesktopService *desktop = nullptr;
    Clock *clock = nullptr;
    SettingsStore *settings = nullptr;
    FileDialogService *files = nullptr;
    PickListService *pickLists = nullptr;
};

// The services in use: the real ones installed once at start-up, or a test's fakes.
Services &services();
// Installs the real implementations (idempotent). Only the program's start-up calls it.
void installRealServices();

// A service that is needed but was never installed is a fault of the start-up or of
// a test's set-up: it ends the program naming the service, rather than reaching the
// real screen or the user's settings from a test.
[[noreturn]] void missingService(const char *name);
template <class Service>
Service &installed(Service *service, const char *name)
{
    if (!service)
        missingService(name);
    return *service;
}

// Short-hands the screens use.
MsgAnswer showMessage(const QString &text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, const QString &title = {},
                      MsgAnswer defaultButton = MsgAnswer::Ok);
QDate today();
PickResult pickFromList(PickListKind kind, const QString &filter);

// The application's title, shown on message boxes without a title of their own.
inline constexpr const char *kAppTitle = "Vexo mgt";
