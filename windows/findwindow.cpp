#include "windows/findwindow.h"

#include "core/model/options.h"
#include "core/text/win1252.h"
#include "qtbridge/qtconvert.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tessary {

TFRWindow::TFRWindow(Session& session, QWidget* parent)
    : AuxWindow("FRWindow", "Find", parent), session_(session) {
    auto* layout = new QGridLayout(this);
    TextToFind = new QLineEdit(this);
    TextToFind->setObjectName("TextToFind");
    UseSimReturn = new QCheckBox("Use CR substitute:", this);
    UseSimReturn->setObjectName("UseSimReturn");
    SimReturn = new QLineEdit("!", this);
    SimReturn->setObjectName("SimReturn");
    SimReturn->setMaxLength(1);
    SimReturn->setFixedWidth(SimReturn->fontMetrics().horizontalAdvance("WW") + 8);
    MatchCase = new QCheckBox("Match &Case", this);
    MatchCase->setObjectName("MatchCase");
    WholeWords = new QCheckBox("Whole &Words", this);
    WholeWords->setObjectName("WholeWords");
    XTag = new QCheckBox("&Bounded Find", this);
    XTag->setObjectName("XTag");
    FindNotes = new QPushButton("Find &Notes", this);
    FindNotes->setObjectName("FindNotes");
    SetLimits = new QPushButton("Find Notes &In:", this);
    SetLimits->setObjectName("SetLimits");
    FRCloseBtn = new QPushButton("Close", this);
    FRCloseBtn->setObjectName("FRCloseBtn");
    FRWStat = new QLabel(this);
    FRWStat->setObjectName("FRWStat");
    FRWStat->setAutoFillBackground(true);
    FRWStat->setFrameShape(QFrame::Panel);
    FRWStat->setFrameShadow(QFrame::Sunken);

    layout->addWidget(TextToFind, 0, 0, 1, 3);
    layout->addWidget(UseSimReturn, 1, 0);
    layout->addWidget(SimReturn, 1, 1);
    layout->addWidget(MatchCase, 2, 0);
    layout->addWidget(WholeWords, 2, 1);
    layout->addWidget(XTag, 2, 2);
    layout->addWidget(FindNotes, 3, 0);
    layout->addWidget(SetLimits, 3, 1);
    layout->addWidget(FRCloseBtn, 3, 2);
    layout->addWidget(FRWStat, 4, 0, 1, 3);

    UseSimReturnClick();
    connect(UseSimReturn, &QCheckBox::toggled, this, [this] { UseSimReturnClick(); });
    connect(FindNotes, &QPushButton::clicked, this, [this] { FindNotesClick(false); });
    connect(SetLimits, &QPushButton::clicked, this, [this] { SetLimitsClick(); });
    connect(FRCloseBtn, &QPushButton::clicked, this, [this] { Close(); });
    SetStatus(QString(), false);

    // The top at ten 35ths of the screen's height, centred across it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        adjustSize();
        move(area.x() + (area.width() - width()) / 2, area.y() + area.height() / 35 * 10);
    }
}

void TFRWindow::EditorFindClick() {
    show();
    raise();
    activateWindow();
    open_ = true;
    TextToFind->setFocus();
}

FindRequest TFRWindow::Request() const {
    FindRequest request;
    request.text = TextToFind->text().toStdString();
    request.matchCase = MatchCase->isChecked();
    request.wholeWords = WholeWords->isChecked();
    request.bounded = XTag->isChecked();
    request.useLineBreakSubstitute = UseSimReturn->isChecked();
    request.lineBreakSubstitute = SimReturn->text().toStdString();
    return request;
}

void TFRWindow::FindNotesClick(bool scopeOnly) {
    SetStatus(QString(), false);
    QWidget* main = parentWidget();
    if (main) main->setEnabled(false);
    const FindNotesResult result = tessary::FindNotes(session_, Request(), scopeOnly);
    if (main) main->setEnabled(true);
    SetStatus(QString::fromStdString(result.status), result.alert);
    TextToFind->setFocus();
}

void TFRWindow::SetLimitsClick() {
    QDialog dialog(this);
    dialog.setObjectName("FindIn");
    dialog.setWindowTitle("Find In...");
    auto* list = new QListWidget(&dialog);
    list->setObjectName("FindInList");
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* sort = new QPushButton("Sort", &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(sort);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(sort, &QPushButton::clicked, list, [list] { list->sortItems(); });
    TessaryDocument& doc = session_.doc;
    const int last = std::min(session_.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        if (!doc.InUse(c)) continue;
        auto* item = new QListWidgetItem(
            FromUtf8(DisplayLineUtf8(text::Win1252ToUtf8(doc.Name(c)), 80)), list);
        item->setData(Qt::UserRole, c);
        item->setSelected(IsInFindScope(doc, c, 0));
    }
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<int> chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            chosen.push_back(list->item(i)->data(Qt::UserRole).toInt());
    SetFindScope(session_, chosen);
    FindNotesClick(true);
}

QString TFRWindow::StatusText() const {
    return FRWStat->text();
}

void TFRWindow::SetStatus(const QString& text, bool alert) {
    alert_ = alert;
    QPalette palette = FRWStat->palette();
    palette.setColor(QPalette::Window, alert ? QColor(Qt::black) : palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     alert ? QColor(Qt::white) : palette.color(QPalette::ButtonText));
    FRWStat->setPalette(palette);
    FRWStat->setText(text);
}

void TFRWindow::UseSimReturnClick() {
    const bool on = UseSimReturn->isChecked();
    SimReturn->setEnabled(on);
    SimReturn->setFrame(on);
}

void TFRWindow::Close() {
    open_ = false;
    hide();
}

void TFRWindow::keyPressEvent(QKeyEvent* event) {
    // Esc or Ctrl+F hide the window.
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier)) {
        Close();
        return;
    }
    AuxWindow::keyPressEvent(event);
}

void TFRWindow::closeEvent(QCloseEvent* event) {
    open_ = false;
    AuxWindow::closeEvent(event);
}

} // namespace tessary
