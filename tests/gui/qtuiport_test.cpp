// The Qt user-interface port: a question's default button is the one the core names.
#include "app/qtuiport.h"

#include <QApplication>
#include <QMessageBox>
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
};

QTEST_MAIN(QtUiPortTest)
#include "qtuiport_test.moc"
