// The rearrange dialog: its buttons and keys move the selected entries as a block, "A-Z"
// keeps the unused entries last, OK hands the order over and Cancel gives none.
#include "windows/neworder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tessary;

class NewOrderTest : public QObject {
    Q_OBJECT

    // Runs the dialog on `request`; once it is up, `act` works on it and then `finish`
    // (OK or Cancel) closes it.
    static std::optional<std::vector<int>> Run(TNewOrder& dialog, const OrderRequest& request,
                                               const std::function<void(QListWidget&)>& act,
                                               QDialogButtonBox::StandardButton finish) {
        QTimer::singleShot(0, &dialog, [&] {
            auto* list = dialog.findChild<QListWidget*>("NOList");
            QVERIFY(list);
            QCOMPARE(dialog.windowTitle(), QString::fromStdString(request.caption));
            act(*list);
            auto* box = dialog.findChild<QDialogButtonBox*>();
            QVERIFY(box);
            box->button(finish)->click();
        });
        return dialog.Rearrange(request);
    }

    static OrderRequest Request() {
        OrderRequest request;
        request.caption = "Rearrange Categories";
        request.items = {"delta", std::string(kUnusedEntry), "Alpha", "charlie"};
        request.unused = {false, true, false, false};
        return request;
    }

private slots:
    void buttonsAndKeysMoveTheSelectionAsABlock() {
        TNewOrder dialog(nullptr);
        const auto order = Run(
            dialog, Request(),
            [&](QListWidget& list) {
                list.clearSelection();
                list.item(2)->setSelected(true);
                list.item(3)->setSelected(true);
                dialog.findChild<QPushButton*>("Button1")->click(); // up
                // Ctrl+Up once more, from the keyboard.
                QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
            },
            QDialogButtonBox::Ok);
        QVERIFY(order.has_value());
        QCOMPARE(*order, std::vector<int>({2, 3, 0, 1}));
    }

    void sortKeepsUnusedLastAndCancelGivesNothing() {
        TNewOrder dialog(nullptr);
        std::vector<int> sorted;
        const auto order = Run(
            dialog, Request(),
            [&](QListWidget&) {
                dialog.findChild<QPushButton*>("SortAlpha")->click();
                sorted = dialog.CurrentOrder();
            },
            QDialogButtonBox::Cancel);
        QCOMPARE(sorted, std::vector<int>({2, 3, 0, 1}));
        QVERIFY(!order.has_value());
        // The list is emptied after every use.
        QCOMPARE(dialog.findChild<QListWidget*>("NOList")->count(), 0);
    }
};

QTEST_MAIN(NewOrderTest)
#include "neworder_test.moc"
