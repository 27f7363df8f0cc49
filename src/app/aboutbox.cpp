/*
 * Shows the about window: a column of labels on the left over a background drawn by Artwork and
 * kept in a pixmap that is redrawn only when the window's size changes.
 */
#include "app/aboutbox.h"

#include "app/artwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

FrmAbout::FrmAbout(QWidget *parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Vexo mgt"));
    // The window deletes itself when closed, so each opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *name = new QLabel(QStringLiteral("<b style='font-size:16pt'>Vexo mgt</b>"), this);
    name->setObjectName(QStringLiteral("lblTitle"));
    auto *version = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral("0.1")), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *supplier = new QLabel(
        QStringLiteral("Follow-up of sales, maintenance and billing for companies that sell\n"
                       "and install items for their clients.\n\nMade by the Vexo mgt team."),
        this);
    supplier->setObjectName(QStringLiteral("lblSupplier"));
    auto *notice = new QLabel(
        QStringLiteral("This program is provided as is, without warranty of any kind. Keep a copy\n"
                       "of your database file in a safe place: it holds your business."),
        this);
    notice->setObjectName(QStringLiteral("lblDisclaimer"));
    notice->setStyleSheet(QStringLiteral("color: #4a5a6a"));

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(supplier);
    text->addStretch();
    text->addWidget(notice);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addLayout(text);
    // The fixed 140-pixel gap keeps the text clear of the calendar mark that aboutBackground draws
    // in the top-right corner.
    layout->addSpacing(140);
}

void FrmAbout::paintEvent(QPaintEvent *)
{
    // Ordinary repaints reuse the cached pixmap; it starts empty, so the first paint at any real
    // size draws it.
    if (m_background.size() != size())
        m_background = Artwork::aboutBackground(size());
    QPainter(this).drawPixmap(0, 0, m_background);
}
