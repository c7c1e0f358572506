// The Qt user-interface port: a question's default button is the one the core names.
#include "app/qtuiport.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace tessary;

class QtUiPortTest : public QObject {
    Q_OBJECT

    // Asks through the port; once the box is up, notes its default button and presses it
    // (as Enter would).
    static std::pair<QMessageBox::StandardButton, Answer>
    AskAndPressTheDefault(Buttons buttons, std::optional<Answer> defaultAnswer) {
        QtUiPort port;
        QMessageBox::StandardButton seen = QMessageBox::NoButton;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->defaultButton()) return;
            poll.stop();
            seen = box->standardButton(box->defaultButton());
            box->defaultButton()->click();
        });
        poll.start(10);
        const Answer answer = port.Confirm("Question?", buttons, defaultAnswer);
        return {seen, answer};
    }

private slots:
    void theNamedDefaultIsTheDefaultButton() {
        struct Case {
            Buttons buttons;
            Answer safe;
            QMessageBox::StandardButton button;
        } cases[] = {
            {Buttons::YesNo, Answer::No, QMessageBox::No},
            {Buttons::OkCancel, Answer::Cancel, QMessageBox::Cancel},
            {Buttons::YesNo, Answer::Yes, QMessageBox::Yes},
        };
        for (const Case& c : cases) {
            const auto [seen, answer] = AskAndPressTheDefault(c.buttons, c.safe);
            QCOMPARE(seen, c.button);
            QCOMPARE(answer, c.safe);
        }
    }

    // Styled text from a browser or a GTK program comes as HTML: it reaches the core as
    // RTF that keeps its bold, italics, colour and paragraphs.
    void htmlOnTheClipboardComesInAsRtf() {
        auto* data = new QMimeData;
        data->setText("Plain bold it red\nsecond");
        data->setHtml("<p>Plain <b>bold</b> <i>it</i> <span style=\"color:#ff0000\">red</span></p>"
                      "<p>second \u2713</p>");
        QApplication::clipboard()->setMimeData(data);
        QtUiPort port;
        QVERIFY(port.ClipboardHasRtf());
        const std::string rtf = port.ClipboardRtf();
        QVERIFY2(rtf.rfind("{\\rtf", 0) == 0, rtf.c_str());
        for (const char* piece : {"\\b bold", "\\i it", "\\cf", "\\par", "\\u10003"})
            QVERIFY2(rtf.find(piece) != std::string::npos,
                     (std::string(piece) + " in " + rtf).c_str());
    }

    // Styled text goes out as RTF under both names and as HTML; plain text as text alone.
    void styledTextGoesOutAsRtfAndHtml() {
        QtUiPort port;
        const std::string rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain \\b bold\\b0\\par }";
        port.SetClipboard("Plain bold", rtf);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat("text/rtf"));
        QVERIFY(data->hasFormat("Rich Text Format"));
        QCOMPARE(data->data("text/rtf").toStdString(), rtf);
        QVERIFY(data->hasHtml());
        QVERIFY2(data->html().contains("font-weight:700") ||
                     data->html().contains("font-weight:600"),
                 qPrintable(data->html()));
        QCOMPARE(data->text(), QString("Plain bold"));

        port.SetClipboard("just text", "");
        QVERIFY(!QApplication::clipboard()->mimeData()->hasHtml());
        QVERIFY(!port.ClipboardHasRtf());
    }
};

QTEST_MAIN(QtUiPortTest)
#include "qtuiport_test.moc"
