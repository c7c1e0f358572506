// The Preferences dialog: the settings of the program and the document's class names
// and colours, page by page. It shows a copy of the values; "Update" checks them and
// applies them all at once (ApplyPreferences), "Cancel" drops them.
#pragma once

#include "core/model/session.h"
#include "core/storage/preferences.h"
#include "windows/auxwindow.h"

#include <QColor>
#include <QFrame>
#include <QLabel>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace tessary {

class EditorDialogs;

// A colour swatch: a small square of one colour; a left click asks for another.
class ColorSwatch : public QFrame {
    Q_OBJECT
public:
    ColorSwatch(int tag, QWidget* parent);
    int tag() const { return tag_; }
    void setColor(std::int32_t colour);

signals:
    void clicked(int tag);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int tag_;
};

// A class label: reports a left click.
class ClassLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TConfiguration : public AuxWindow {
    Q_OBJECT
public:
    // `dialogs` offers the colour and font dialogs; the class-name question goes through
    // the session's user interface.
    TConfiguration(Session& session, EditorDialogs& dialogs, QWidget* parent);
    ~TConfiguration() override;

    // Fills every control from the current settings and document; the first showing
    // brings "Save Options" to the front, later ones keep the page last shown.
    void FormShow();
    // "Update": true when everything was applied and the dialog closed.
    bool CfgOKClick();
    // What the controls hold now.
    const Preferences& edits() const { return edits_; }

signals:
    // "Update" applied the values: the window shows them and writes the configuration.
    void applied();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildSavePage();
    QWidget* BuildColoringPage();
    QWidget* BuildMiscPage();
    QWidget* BuildOutboxPage();
    QWidget* BuildPrintingPage();
    QSlider* PointsSlider(const char* name, const char* valueName, QLabel*& value);

    // The colour of a swatch tag (9..27) in edits_.
    std::int32_t& ColourOf(int tag);
    // Samples, swatches and class labels from edits_.
    void ShowColours();
    // The hexadecimal edits from edits_.
    void RefreshEdits();
    void SwatchClicked(int tag);
    // Enter in a colour edit: false (and the edit restored) when it holds no colour.
    bool ColourEntered(QLineEdit& edit);
    void ClassLabelClicked(int index);
    void FontButtonClicked();
    void ShowFontButton();
    void SecondsEdited();

    Session& session_;
    EditorDialogs& dialogs_;
    Preferences edits_;
    bool shownBefore_ = false;

    QTabWidget* pages_ = nullptr;
    QRadioButton* never_ = nullptr;
    QRadioButton* whenChanged_ = nullptr;
    QRadioButton* timed_ = nullptr;
    QLineEdit* seconds_ = nullptr;
    QCheckBox* saveOnExit_ = nullptr;

    QLabel* normal_ = nullptr;
    QLabel* selected_ = nullptr;
    QLabel* active_ = nullptr;
    QLabel* bookmark_ = nullptr;
    std::array<ClassLabel*, 4> classLabels_{};
    QLabel* wordCount_ = nullptr;
    QLabel* empties_ = nullptr;
    std::array<ColorSwatch*, 19> swatches_{};  // tags 9..27
    std::array<QLineEdit*, 19> colourEdits_{}; // Edit1..Edit19

    QCheckBox* autofindSelected_ = nullptr;
    QCheckBox* catsFromZero_ = nullptr;
    QCheckBox* insImpliesEdit_ = nullptr;
    QCheckBox* makeBackup_ = nullptr;
    QCheckBox* autoLoad_ = nullptr;
    QCheckBox* keyGrip_ = nullptr;
    QButtonGroup* wcm_ = nullptr;
    QSlider* indent_ = nullptr;
    QLabel* indentValue_ = nullptr;
    QPushButton* fontButton_ = nullptr;
    QCheckBox* forbidFormatting_ = nullptr;
    QCheckBox* rememberPad_ = nullptr;

    QComboBox* outboxOnDupe_ = nullptr;
    QComboBox* dupesOnDupe_ = nullptr;
    QComboBox* outboxOnMove_ = nullptr;

    std::array<QSlider*, 4> margins_{}; // top, bottom, left, right
    std::array<QLabel*, 4> marginValues_{};
    QComboBox* printPage_ = nullptr;
    QComboBox* printDate_ = nullptr;
    QComboBox* printTime_ = nullptr;

    QPushButton* cancel_ = nullptr;
    QPushButton* update_ = nullptr;
};

} // namespace tessary
