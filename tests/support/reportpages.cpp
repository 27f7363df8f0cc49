/*
 * Reads the page the last print wrote and the golden page it is compared with, filling the golden
 * page's {APP} and {DATE} placeholders from the fakes' folder and clock so both can match byte for
 * byte.
 */
#include "support/reportpages.h"

#include "support/fakeservices.h"

#include <QFile>
#include <QUrl>

QByteArray writtenReportPage(const FakeServices &fakes)
{
    QFile page(fakes.appFolder() + QStringLiteral("/reports/Report.htm"));
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

QByteArray goldenReportPage(const QString &name, const FakeServices &fakes)
{
    QFile file(QStringLiteral(VEXO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString printedOn = fakes.clock.date.toString(QStringLiteral("dd-MM-yyyy"));
    return file.readAll()
        .replace("{APP}", QUrl::fromLocalFile(fakes.appFolder()).toString().toUtf8())
        .replace("{DATE}", printedOn.toUtf8());
}
