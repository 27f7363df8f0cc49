#pragma once

#include <QByteArray>
#include <QString>

class FakeServices;

// The page the last print wrote (reports/Report.htm in the fakes' application
// folder); empty when there is none.
QByteArray writtenReportPage(const FakeServices &fakes);
// A golden page of tests/data, where "{DATE}" stands for the fake clock's day as the
// "printed on" line writes it and "{APP}" for the application folder's address.
// Empty when the file is missing.
QByteArray goldenReportPage(const QString &name, const FakeServices &fakes);
