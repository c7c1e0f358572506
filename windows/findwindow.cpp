#include "windows/findwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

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
    layout->addWidget(FRCloseBtn, 3, 2);
    layout->addWidget(FRWStat, 4, 0, 1, 3);

    UseSimReturnClick();
    connect(UseSimReturn, &QCheckBox::toggled, this, [this] { UseSimReturnClick(); });
    connect(FindNotes, &QPushButton::clicked, this, [this] { FindNotesClick(false); });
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
