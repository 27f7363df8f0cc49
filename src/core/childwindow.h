#pragma once

#include "handover.h"

#include <QString>
#include <QWidget>

class QMdiSubWindow;

// What every screen shown as a child window of the main window shares: where it
// appears the first time, what runs when the user brings it back to the front,
// whether its frame has a close control, and how it closes itself.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget *parent = nullptr);

    // Most screens are closed by their own Exit only; the frame then offers no close
    // control. Read by the main window when it frames the screen.
    bool hasCloseControl() const { return m_hasCloseControl; }
    void setHasCloseControl(bool shown) { m_hasCloseControl = shown; }

    // Centred in the client area on its first showing unless the opener places it.
    bool centredOnFirstShow() const { return m_centredOnFirstShow; }
    void setCentredOnFirstShow(bool centred) { m_centredOnFirstShow = centred; }

    // The frame that holds the screen inside the main window; null while free-standing.
    QMdiSubWindow *subWindow() const;
    // Closes the window as the user's Exit does: its frame inside the main window,
    // so that no empty frame is left behind, else the screen itself.
    void closeWindow();

    // Takes values another screen hands over. Before the first showing a screen only
    // keeps them; on a window already shown it shows them at once. False when the
    // screen refuses them (it holds unsaved typing, or the kind is not its own).
    // Nothing handed over is always taken.
    virtual bool receive(const HandOver &value);

    // The key of a window that exists once and is found again; empty for the others.
    QString sharedKind() const { return m_sharedKind; }
    void setSharedKind(const QString &kind) { m_sharedKind = kind; }

    bool firstShowingDone() const { return m_firstShowingDone; }

    // True while the screen holds typing that no save has stored yet; ending the
    // program, leaving the database or closing the window asks before such typing is lost.
    virtual bool hasUnsavedChanges() const { return false; }
    // The question asked before unsaved typing is lost: true when the user lets it go.
    static bool askDiscardUnsavedChanges();
    // Closes the window without asking: the user has already agreed to lose its typing.
    void closeDiscardingChanges();

protected:
    // Runs once, when the window is first shown (after centring).
    virtual void firstShown() {}
    // Runs, under the error trap, each time the user makes the window active again
    // after its first showing: chosen among the child windows inside the main window,
    // or activated as a free-standing window. The main window regaining the focus
    // (a message box closing, say) does not make a child active again.
    virtual void activated() {}

    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    // Whatever closes the window (its Exit, the frame's close control) asks first
    // when it holds unsaved typing; No keeps the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    void runActivated();

    QString m_sharedKind;
    bool m_hasCloseControl = true;
    bool m_centredOnFirstShow = true;
    bool m_firstShowingDone = false;
    bool m_watchingSubWindow = false;
    bool m_discardAgreed = false;
};
