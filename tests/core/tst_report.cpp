/*
 * Checks the HTML report page that BeginReport, WriteReportLine and EndReport write to
 * reports/Report.htm under the application folder, which is then opened once through the fake
 * desktop. writeSample runs that sequence with one header row and two data rows. The page is
 * compared with a golden file for each logo and frame setting, and also when the logo row is
 * missing, the company name is empty, or an older, longer file already exists. Escaping is tested
 * through htmlEscape on its own. An unbuildable reports folder must show one message, open
 * nothing, and leave later reports working.
 */
#include "core/dberror.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/report.h"
#include "support/databasetest.h"
#include "support/reportpages.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Pages are compared byte for byte with files in tests/data; "{APP}" in a golden
// file stands for the application folder as a file URL path.
class TestReport : public DatabaseTest {
    Q_OBJECT

private:
    // Today in the system's short date format, as the "printed on" line writes it.
    QString printedOn() const { return m_fakes->clock.date.toString(QStringLiteral("dd-MM-yyyy")); }
    void writeSample(const QString &title, const ReportFrame &frame)
    {
        BeginReport(title, frame);
        WriteReportLine(reportHeaderRow({QStringLiteral("Client"), QStringLiteral("Amount")}));
        // Every character htmlEscape changes is here, so the golden files show that data cells are
        // escaped.
        WriteReportLine(reportDataRow({QStringLiteral("Smith & <b>Sons</b> \"Ltd\" O'Neil"), QStringLiteral("12.50")}));
        // A text beyond ASCII and an empty second cell.
        WriteReportLine(reportDataRow({QStringLiteral("شركة النور"), QString()}));
        EndReport();
    }

private Q_SLOTS:
    void init()
    {
        openDatabase();
        // The company name contains "&", so the golden files also show how it is escaped in the
        // title and "printed on" lines.
        Globals().AppCompanyName = QStringLiteral("Acme & Co");
    }
    void cleanup() { closeDatabase(); }

    void pageMatchesGolden_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QString>("goldenFile");
        QTest::newRow("plain frame, no logo") << QString() << false << false << QStringLiteral("report-plain.htm");
        // The stored name has blanks around it. The golden file for this row fixes how those
        // blanks appear on the page.
        QTest::newRow("plain frame, logo") << QStringLiteral(" logo.png ") << false << false << QStringLiteral("report-logo.htm");
        QTest::newRow("client list frame") << QString() << true << true << QStringLiteral("report-clients.htm");
        QTest::newRow("category list frame") << QString() << true << false << QStringLiteral("report-categories.htm");
    }
    void pageMatchesGolden()
    {
        QFETCH(QString, logo);
        QFETCH(bool, list);
        QFETCH(bool, quoted);
        QFETCH(QString, goldenFile);
        m_db->setSetting(QStringLiteral("LogoName"), logo);
        // The title contains "<" and ">" for the same reason as the sample rows.
        writeSample(QStringLiteral("List of <Clients>"), ReportFrame{quoted, list});
        const QByteArray expected = goldenReportPage(goldenFile, *m_fakes);
        QVERIFY2(!expected.isEmpty(), qPrintable(goldenFile));
        QCOMPARE(writtenReportPage(*m_fakes), expected);
        // Exactly one opening per report: a second opening would fail this count.
        QCOMPARE(m_fakes->desktop.opened.size(), 1);
        QCOMPARE(m_fakes->desktop.opened.first().toLocalFile(),
                 m_fakes->appFolder() + QStringLiteral("/reports/Report.htm"));
    }

    void valuesAreEscaped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("nothing to escape") << QStringLiteral("Acme Ltd 12.50") << QStringLiteral("Acme Ltd 12.50");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("every special character")
            << QStringLiteral("a&b<c>d\"e'f") << QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&#39;f");
        QTest::newRow("special character last") << QStringLiteral("Smith &") << QStringLiteral("Smith &amp;");
        QTest::newRow("beyond ASCII") << QStringLiteral("شركة <النور>") << QStringLiteral("شركة &lt;النور&gt;");
    }
    void valuesAreEscaped()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(htmlEscape(value), escaped);
    }

    void missingLogoRowMeansNoLogo()
    {
        m_db->exec(QStringLiteral("DELETE FROM Settings WHERE code='LogoName'"));
        writeSample(QStringLiteral("List of <Clients>"), {});
        // A missing Settings row must give the same page as the empty LogoName of the plain row.
        QCOMPARE(writtenReportPage(*m_fakes), goldenReportPage(QStringLiteral("report-plain.htm"), *m_fakes));
    }

    void emptyCompanyNameLeavesTitleAndPrintedOnBare()
    {
        Globals().AppCompanyName.clear();
        writeSample(QStringLiteral("Billing MGT"), {});
        // The first three bytes are skipped before splitting. The page ends its lines with CRLF,
        // so each piece split at '\n' keeps a trailing '\r'.
        const QList<QByteArray> lines = writtenReportPage(*m_fakes).mid(3).split('\n');
        // The title stays empty even though "Billing MGT" was passed, because the title comes from
        // the company name.
        QCOMPARE(lines.at(2), QByteArray("<TITLE></TITLE>\r"));
        QCOMPARE(lines.at(11), QByteArray("<td align=right><i> - printed on:") + printedOn().toUtf8() + "</i></td>\r");
    }

    void earlierPageIsReplacedNotAppended()
    {
        QDir().mkpath(m_fakes->appFolder() + QStringLiteral("/reports"));
        QFile old(m_fakes->appFolder() + QStringLiteral("/reports/Report.htm"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 5000 bytes is far longer than the sample page. Any leftover 'x' at the end would break
        // the comparison below.
        old.write(QByteArray(5000, 'x'));
        old.close();
        writeSample(QStringLiteral("List of <Clients>"), {});
        QCOMPARE(writtenReportPage(*m_fakes), goldenReportPage(QStringLiteral("report-plain.htm"), *m_fakes));
    }

    void unwritableFolderIsReportedAndNothingOpens()
    {
        // A file where the folder should be: the folder cannot be made.
        QFile blocker(m_fakes->appFolder() + QStringLiteral("/reports"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // BeginReport fails before any line is written, and trapErrors reports that failure by
        // returning false.
        QVERIFY(!trapErrors([] { BeginReport(QStringLiteral("x")); }));
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY(m_fakes->messages.last().text.startsWith(QStringLiteral("Cannot continue this operation at this time,")));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
        // The next report, once the way is clear, works.
        QVERIFY(blocker.remove());
        writeSample(QStringLiteral("List of <Clients>"), {});
        QCOMPARE(writtenReportPage(*m_fakes), goldenReportPage(QStringLiteral("report-plain.htm"), *m_fakes));
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
