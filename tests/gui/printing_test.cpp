// Printing to PDF under the offscreen platform: the visible grid on one page, a note on
// as many pages as its text needs with its headers and footers, and the jobs that do not
// happen (cancelled, a file that cannot be written).
#include "app/printing.h"
#include "grid/notegrid.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include <cstdio>
#include <string>
#include <sys/wait.h>

using namespace tessary;

namespace {

// Remembers the status lines too.
class StatusPort : public test::ScriptedPort {
public:
    // Each Status call appends its text in order, so a test can compare the whole sequence; two
    // cancelled jobs leave two entries.
    std::vector<std::string> statuses;
    void Status(std::string_view text) override { statuses.emplace_back(text); }
};

// Sends the job to a PDF file, or cancels it.
class PdfChooser : public PrinterChooser {
public:
    std::string path;
    bool cancel = false;
    int asked = 0;
    // Returns false before touching the printer when cancel is set, so a cancelled job never gets
    // a file name; otherwise it sends the job as PDF to path.
    bool Choose(QPrinter& printer) override {
        ++asked;
        if (cancel) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return true;
    }
};

// Runs the command through the shell with its error output discarded and returns everything it
// wrote to standard output, read in 4096-byte chunks; the result is empty when popen fails.
std::string Run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    // fread returns 0 at the end of the stream, which ends the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// `command -v` prints a tool's path, so empty output means the tool is missing; both tools are
// needed.
bool PopplerInstalled() {
    return !Run("command -v pdftotext").empty() && !Run("command -v pdfinfo").empty();
}

// Reads the number on pdfinfo's "Pages:" line; gives -1 when there is no such line, as when the
// file was never written.
int PageCount(const std::string& pdf) {
    const QRegularExpression pages("Pages:\\s+(\\d+)");
    const auto match = pages.match(QString::fromStdString(Run("pdfinfo '" + pdf + "'")));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// -layout keeps words of a line in their columns; the trailing "-" sends the text to standard
// output.
std::string PdfText(const std::string& pdf) {
    return Run("pdftotext -layout '" + pdf + "' -");
}

// Where the first word `word` of page `page` lies, as a fraction of the page (x, y of its
// top left corner); (-1, -1) when it is not there.
QPointF WordPlace(const std::string& pdf, const QString& word, int page) {
    // Passing the same page to -f and -l limits the bounding-box output to that one page.
    const QString html =
        QString::fromStdString(Run("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                   std::to_string(page) + " '" + pdf + "' -"));
    const auto size =
        QRegularExpression("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"").match(html);
    // The escaped word must be an element's whole text, so "1" does not match inside "10"; the
    // first such word on the page is taken.
    const auto at = QRegularExpression("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>" +
                                       QRegularExpression::escape(word) + "</word>")
                        .match(html);
    if (!size.hasMatch() || !at.hasMatch()) return {-1, -1};
    // Coordinates are divided by the page size, so a word with xMin 306 on a page 612 wide gives x
    // = 0.5.
    return {at.captured(1).toDouble() / size.captured(1).toDouble(),
            at.captured(2).toDouble() / size.captured(2).toDouble()};
}

class PrintingTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in declaration order, and each later one takes earlier ones, so this
        // order must stay.
        StatusPort port;
        Session session{port};
        NoteGrid grid{session};
        PdfChooser chooser;
        PrintCommands commands{session, grid, chooser};
        test::TempDir dir;

        Fixture() {
            session.view.GridColCount = 4;
            session.view.GridRowCount = 4;
            session.doc.CategoryNotes[1] = {{"Fruit", 0}, {"apple", 0}, {"pear", 0}};
            session.doc.CategoryNotes[2] = {{"Tools", 0}, {"hammer", 0}};
            session.doc.CategoryNotes[3] = {{"Places", 0}, {"harbour", 0}};
            // Runs after the notes are filled in, so the grid shows them.
            grid.syncFromSession();
            grid.resize(500, 200);
            grid.show();
            // The output lies in this fixture's own temporary folder, so a missing file means this
            // job wrote nothing.
            chooser.path = dir.File("out.pdf");
        }
    };

private slots:
    void initTestCase() {
        // Skipping in initTestCase skips every test in the class.
        if (!PopplerInstalled()) QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
    }

    void visibleGridPrintsOnOnePageAndTheGridIsAsBefore() {
        Fixture f;
        // Waits until the grid is on screen, so it has real geometry to print.
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        f.grid.resize(1200, 300); // 12.5 inches: printed 8 wide
        // Changes the selection and first column, so the test can check that printing restores
        // them.
        f.grid.setSelection(1, 1, 2, 2);
        f.grid.setLeftCol(1);
        const QRect selection = f.grid.selection();
        QCOMPARE(f.commands.PrintVisibleGrid(), PrintOutcome::Printed);
        QCOMPARE(PageCount(f.chooser.path), 1);
        const std::string text = PdfText(f.chooser.path);
        for (const char* word : {"Fruit", "Tools", "Places", "apple", "pear", "hammer", "harbour"})
            QVERIFY2(text.find(word) != std::string::npos, (word + (": " + text)).c_str());
        // The last category's name lies within the 8 inches of the 8.5-inch page.
        const QPointF places = WordPlace(f.chooser.path, "Places", 1);
        // 8 / 8.5 is about 0.941; x > 0 also rules out the -1 given for a missing word.
        QVERIFY2(places.x() > 0 && places.x() < 8.0 / 8.5, QByteArray::number(places.x()));
        QVERIFY(!f.grid.printMode());
        QCOMPARE(f.grid.selection(), selection);
        QVERIFY(f.port.messages.empty());
    }

    void longNotePrintsOnItsPagesWithHeadersAndFooters() {
        Fixture f;
        QString body;
        int words = 0;
        // Appends numbered words until the body holds at least 65536 - 16 characters, far more
        // than one page holds.
        while (body.size() < 65536 - 16)
            body += QString("word%1 ").arg(++words);
        QTextDocument note;
        note.setPlainText(body + "lastword");
        f.session.settings.NotePrintPage = 6; // bottom right
        f.session.settings.NotePrintDate = 1; // top left
        f.session.settings.NotePrintTime = 0;
        // 72 points make a one-inch margin at the top and at the bottom.
        f.session.settings.MarginPointsTop = 72;
        f.session.settings.MarginPointsBottom = 72;

        QCOMPARE(f.commands.PrintEditorNote(note), PrintOutcome::Printed);
        const int pages = PageCount(f.chooser.path);
        QVERIFY2(pages > 1, std::to_string(pages).c_str());
        const std::string text = PdfText(f.chooser.path);
        // The trailing space stops "word1" from matching inside "word10" or "word100".
        for (const std::string word : {"word1 ", "word500 ", "lastword"})
            QVERIFY2(text.find(word) != std::string::npos, word.c_str());
        const std::string lastPage = "Page " + std::to_string(pages);
        QVERIFY(text.find("Page 1") != std::string::npos);
        QVERIFY(text.find(lastPage) != std::string::npos);
        // The absence of "Page N+1" shows that no page beyond the counted ones is numbered.
        QVERIFY(text.find("Page " + std::to_string(pages + 1)) == std::string::npos);
        // The page number at the bottom right, the date at the top left, on every page.
        for (int page : {1, pages}) {
            // x > 0.5 is the right half of the page and y > 0.85 the bottom band.
            const QPointF number = WordPlace(f.chooser.path, QString::number(page), page);
            QVERIFY2(
                number.x() > 0.5 && number.y() > 0.85,
                QString("page %1 at %2, %3").arg(page).arg(number.x()).arg(number.y()).toUtf8());
            // The date is found through the current year as its own word.
            const QString year = QString::number(QDate::currentDate().year());
            const QPointF date = WordPlace(f.chooser.path, year, page);
            QVERIFY2(date.x() >= 0 && date.x() < 0.5 && date.y() < 0.1,
                     QString("date at %1, %2").arg(date.x()).arg(date.y()).toUtf8());
        }
    }

    void jobsThatDoNotHappenSaySoAndLeaveNothing() {
        {
            Fixture f;
            // Both jobs below are cancelled, so neither may write a file.
            f.chooser.cancel = true;
            QCOMPARE(f.commands.PrintVisibleGrid(), PrintOutcome::Cancelled);
            QTextDocument note("text");
            QCOMPARE(f.commands.PrintEditorNote(note), PrintOutcome::Cancelled);
            QCOMPARE(f.port.statuses,
                     (std::vector<std::string>{"Printing cancelled.", "Printing cancelled."}));
            QVERIFY(!QFile::exists(QString::fromStdString(f.chooser.path)));
            QVERIFY(!f.grid.printMode());
        }
        {
            Fixture f;
            QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
            // The folder does not exist, so the PDF cannot be written.
            f.chooser.path = f.dir.File("no such folder/out.pdf");
            QCOMPARE(f.commands.PrintVisibleGrid(), PrintOutcome::Failed);
            QTextDocument note("text");
            QCOMPARE(f.commands.PrintEditorNote(note), PrintOutcome::Failed);
            const std::string message = "Couldn`t print to " + f.chooser.path + ".";
            QCOMPARE(f.port.messages, (std::vector<std::string>{message, message}));
            QVERIFY(!f.grid.printMode());
            // A failed print leaves the document unchanged.
            QVERIFY(!f.session.doc.DocumentChanged);
        }
    }
};

} // namespace

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
