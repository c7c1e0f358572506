// The Preferences dialog and the editorial-colours palette on the offscreen platform.
#include "core/model/options.h"
#include "core/rtf/format.h"
#include "editor/editor.h"
#include "support/scripted_editor_host.h"
#include "support/scripted_port.h"
#include "windows/configuration.h"
#include "windows/edcolors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

using namespace tessary;

namespace {

// Members are built in order: the session needs the port, and the dialog needs the session and the
// host, so this order must stay.
struct Fixture {
    test::ScriptedPort port;
    test::ScriptedEditorHost host;
    Session session{port};
    TConfiguration dialog{session, host, nullptr};

    // Finds a control by object name; qFatal ends the run with the name, so a renamed control
    // cannot pass as a null pointer.
    template <class T> T* Get(const char* name) {
        T* w = dialog.findChild<T*>(name);
        if (!w) qFatal("no control %s", name);
        return w;
    }
    // Colour edits are named "Edit1" to "Edit19"; everyColourEditReachesItsColour shows which
    // colour each one sets.
    QLineEdit* Edit(int n) { return Get<QLineEdit>(qPrintable(QString("Edit%1").arg(n))); }
    // Return commits a colour edit at once; text set without it is only checked when Update runs.
    void Enter(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Returns what the OK handler returns; false means the dialog stays open and nothing was
    // applied.
    bool Update() { return dialog.CfgOKClick(); }
};

// Pairs a check box's object name with the setting it stands for, so one loop can load, flip and
// check every box.
struct BoolControl {
    const char* name;
    bool Settings::*setting;
};
// The tests flip each of these from its default, so loading and storing show whatever the default
// is.
const BoolControl kChecks[] = {
    {"SaveItOnExit", &Settings::SaveOnExit},
    {"AutofindSelected", &Settings::FindSelection},
    {"CatsFromZero", &Settings::CatsFromZero},
    {"InsImpliesEdit", &Settings::InsImpliesEdit},
    {"MakeBackup", &Settings::KeepOldCopy},
    {"AutoLoad", &Settings::AutoReload},
    {"KeyGrip", &Settings::PreviewByArrows},
    {"PForbidFormatting", &Settings::ForbidFormatting},
    {"RememberPadStatus", &Settings::TrayPadRememberStatus},
};

// Pairs a combo box or slider with its setting; shown and changed differ, so a control that
// ignores the setting, or fails to store it back, is caught.
struct IntControl {
    const char* name;
    int Settings::*setting;
    int shown;   // the value the settings hold before the dialog shows
    int changed; // the value the test puts in
    // Object name of the label that echoes a slider's value; only the sliders use it.
    const char* valueLabel = nullptr;
};
// For combo boxes both values are item indices.
const IntControl kCombos[] = {
    {"OutboxFateOnDupe", &Settings::OutboxOnDupe, 1, 2},
    {"DupesFateOnDupe", &Settings::DupesOnDupe, 2, 0},
    {"OutboxFateOnMove", &Settings::OutboxOnMove, 1, 2},
    {"PPrintPage", &Settings::NotePrintPage, 3, 6},
    {"PPrintDate", &Settings::NotePrintDate, 4, 1},
    {"PPrintTime", &Settings::NotePrintTime, 5, 0},
};
// Each slider's label must follow its value, both on loading and while it is moved.
const IntControl kSliders[] = {
    {"PMarginPointsTop", &Settings::MarginPointsTop, 10, 20, "MTop"},
    {"PMarginPointsBottom", &Settings::MarginPointsBottom, 11, 21, "MBottom"},
    {"PMarginPointsLeft", &Settings::MarginPointsLeft, 12, 22, "MLeft"},
    {"PMarginPointsRight", &Settings::MarginPointsRight, 13, 144, "MRight"},
    {"PParagraphIndentPoints", &Settings::ParagraphIndentPoints, 14, 144, "MPara"},
};

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    // Every page's controls show the settings and give them back on "Update".
    void everyControlLoadsAndStores() {
        // Every setting is moved off its default before the dialog is shown, so the load path is
        // really tested.
        Fixture f;
        Settings& s = f.session.settings;
        // AutoSave 2 must show as the "Timed" radio button, with the delay in "Seconds".
        s.AutoSave = 2;
        s.AutoSaveSeconds = 42;
        for (const BoolControl& c : kChecks)
            s.*c.setting = !(s.*c.setting);
        for (const IntControl& c : kCombos)
            s.*c.setting = c.shown;
        for (const IntControl& c : kSliders)
            s.*c.setting = c.shown;
        // WordCountMethod is the index of the checked radio button in the "WCM" group.
        s.WordCountMethod = 1;
        s.EditorFontName = "DejaVu Serif";
        s.EditorFontSize = 13;
        // The fourth class name must show on the label "CC4".
        f.session.doc.ClassNames = {"Red", "Green", "Blue", "Gold"};
        // Showing the dialog loads its controls from the session's settings.
        f.dialog.show();

        QVERIFY(f.Get<QRadioButton>("Timed")->isChecked());
        QCOMPARE(f.Get<QLineEdit>("Seconds")->text(), QString("42"));
        for (const BoolControl& c : kChecks)
            QVERIFY2(f.Get<QCheckBox>(c.name)->isChecked() == s.*c.setting, c.name);
        for (const IntControl& c : kCombos)
            QVERIFY2(f.Get<QComboBox>(c.name)->currentIndex() == c.shown, c.name);
        for (const IntControl& c : kSliders) {
            QVERIFY2(f.Get<QSlider>(c.name)->value() == c.shown, c.name);
            QCOMPARE(f.Get<QLabel>(c.valueLabel)->text(), QString::number(c.shown));
        }
        auto* wcm = f.Get<QGroupBox>("WCM");
        QVERIFY(wcm->findChildren<QRadioButton*>().at(1)->isChecked());
        QCOMPARE(f.Get<QPushButton>("EdFontSet")->text(),
                 QString("Set Std Editor Font (now: DejaVu Serif 13)"));
        QCOMPARE(f.Get<QLabel>("CC4")->text(), QString("Gold"));
        // The focus starts on "Cancel".
        QCOMPARE(f.dialog.focusWidget(), f.Get<QPushButton>("CFGCancel"));

        // Everything changed, then "Update".
        f.Get<QRadioButton>("WhenChanged")->setChecked(true);
        // Flips each check box back from what was loaded, so after Update every setting must be
        // the opposite of its value before.
        for (const BoolControl& c : kChecks)
            f.Get<QCheckBox>(c.name)->setChecked(!f.Get<QCheckBox>(c.name)->isChecked());
        for (const IntControl& c : kCombos)
            f.Get<QComboBox>(c.name)->setCurrentIndex(c.changed);
        for (const IntControl& c : kSliders) {
            f.Get<QSlider>(c.name)->setValue(c.changed);
            QCOMPARE(f.Get<QLabel>(c.valueLabel)->text(), QString::number(c.changed));
        }
        wcm->findChildren<QRadioButton*>().at(0)->setChecked(true);
        std::string askedFace;
        double askedPoints = 0;
        // The font chooser stub records the font it is offered and returns another, so both what
        // goes in and what comes back can be checked.
        f.host.chooseFont = [&](const std::string& face, double points) {
            askedFace = face;
            askedPoints = points;
            return std::make_optional(std::make_pair(std::string("DejaVu Sans Mono"), 11.0));
        };
        // Page 2 holds the font button; it is brought to the front so that the click reaches it.
        f.Get<QTabWidget>("Pages")->setCurrentIndex(2);
        QTest::mouseClick(f.Get<QPushButton>("EdFontSet"), Qt::LeftButton);
        QCOMPARE(askedFace, std::string("DejaVu Serif"));
        QCOMPARE(askedPoints, 13.0);
        QCOMPARE(f.Get<QPushButton>("EdFontSet")->text(),
                 QString("Set Std Editor Font (now: DejaVu Sans Mono 11)"));
        // Colours are stored with red in the low byte, so "clRed" becomes 0x0000FF in
        // NormalBackground.
        f.Enter(f.Edit(1), "clRed");

        // A copy taken before Update, to check that each flipped box stored the opposite of its
        // earlier value.
        const Settings before = s;
        QVERIFY(f.Update());
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        // "WhenChanged" stands for AutoSave 1.
        QCOMPARE(s.AutoSave, 1);
        QCOMPARE(s.AutoSaveSeconds, 42); // not timed: the delay stays
        for (const BoolControl& c : kChecks)
            QVERIFY2(s.*c.setting == !(before.*c.setting), c.name);
        for (const IntControl& c : kCombos)
            QVERIFY2(s.*c.setting == c.changed, c.name);
        for (const IntControl& c : kSliders)
            QVERIFY2(s.*c.setting == c.changed, c.name);
        QCOMPARE(s.WordCountMethod, 0);
        QCOMPARE(s.EditorFontName, std::string("DejaVu Sans Mono"));
        QCOMPARE(s.EditorFontSize, 11);
        QCOMPARE(s.NormalBackground, 0x0000FF);
    }

    // Colours are stored with red in the low byte; a value that matches a named colour is shown by
    // its name, any other as lower-case "$00" hex.
    void colourEdits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name keeps its name") << "clRed" << true << 0x0000FF << "clRed";
        // 0xFF0000 has blue in its high byte, so it is shown as "clBlue".
        QTest::newRow("hex of a named colour shows the name")
            << "$00FF0000" << true << 0xFF0000 << "clBlue";
        QTest::newRow("hex shows lower case") << "$00A0A0FF" << true << 0xA0A0FF << "$00a0a0ff";
        // "#102030" is read as red 0x10, green 0x20, blue 0x30, so it is stored as 0x302010.
        QTest::newRow("html order is red green blue")
            << "#102030" << true << 0x302010 << "$00302010";
        // 65280 is 0x00FF00, all green, so it is shown as "clLime".
        QTest::newRow("decimal") << "65280" << true << 0x00FF00 << "clLime";
        QTest::newRow("word is refused") << "pinkish" << false << 0 << "";
        // Anything beyond 24 bits of colour is refused.
        QTest::newRow("beyond a colour is refused") << "$7FFFFFFF" << false << 0 << "";
        QTest::newRow("short html is refused") << "#FFF" << false << 0 << "";
        QTest::newRow("empty is refused") << "" << false << 0 << "";
    }
    // Enter in a colour edit takes a colour, shows it in the toolkit's colour text and
    // paints the swatch; anything else is refused in place.
    void colourEdits() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(int, colour);
        QFETCH(QString, shown);
        // A background that has no colour name shows as hex, so the edit starts at "$00123456".
        Fixture f;
        f.session.settings.NormalBackground = 0x123456;
        f.dialog.show();
        QCOMPARE(f.Edit(1)->text(), QString("$00123456"));
        // A refused entry brings back the previous text and leaves the dialog's working copy
        // untouched; an accepted one paints swatch 9.
        f.Enter(f.Edit(1), typed);
        auto* swatch = f.dialog.findChild<ColorSwatch*>("Swatch9");
        if (valid) {
            QCOMPARE(f.Edit(1)->text(), shown);
            // edits() is the dialog's working copy; the session's settings change only at Update.
            QCOMPARE(f.dialog.edits().settings.NormalBackground, colour);
            QCOMPARE(swatch->palette().color(QPalette::Window), ToQColorOf(colour));
        } else {
            QCOMPARE(f.Edit(1)->text(), QString("$00123456"));
            QCOMPARE(f.dialog.edits().settings.NormalBackground, 0x123456);
        }
        // Only "Update" puts it in force.
        QCOMPARE(f.session.settings.NormalBackground, 0x123456);
    }

    // Every edit reaches its own colour, the class colours and the empty-note background
    // in the document.
    void everyColourEditReachesItsColour() {
        // Each edit gets its own value, e.g. Edit 5 gets 0x010005, so a swapped pair of targets
        // shows up as a mismatch.
        Fixture f;
        f.dialog.show();
        // Numbers are typed in decimal; the colour edits accept decimal, as the "decimal" row
        // shows.
        for (int n = 1; n <= 19; ++n)
            f.Enter(f.Edit(n), QString::number(0x010000 + n));
        QVERIFY(f.Update());
        const Settings& s = f.session.settings;
        const TessaryDocument& d = f.session.doc;
        // Position n-1 holds the target of Edit n: eight colours from the settings, the four class
        // colour pairs, the word-count pair, then the empty-note background in the document.
        const std::int32_t got[] = {
            s.NormalBackground,   s.NormalText,   s.SelectedBackground, s.SelectedText,
            s.ActiveBackground,   s.ActiveText,   s.BookmarkBackground, s.BookmarkText,
            d.ClassBackground[0], d.ClassText[0], d.ClassBackground[1], d.ClassText[1],
            d.ClassBackground[2], d.ClassText[2], d.ClassBackground[3], d.ClassText[3],
            s.WCBackground,       s.WCText,       d.EmptyBackground};
        for (int n = 1; n <= 19; ++n)
            QCOMPARE(got[n - 1], 0x010000 + n);
    }

    // A colour typed without Enter counts at "Update"; one that is no colour keeps the
    // dialog open and applies nothing.
    void updateRefusesAColourTypedWithoutEnter() {
        Fixture f;
        f.dialog.show();
        // Edit 3 sets SelectedBackground; this text is left without Enter, so only Update sees it.
        f.Edit(3)->setText("nonsense");
        f.Get<QCheckBox>("CatsFromZero")->setChecked(true);
        // The bad colour stops Update before anything is applied, even the check box set at the
        // same time, and the document stays unchanged.
        QVERIFY(!f.Update());
        QVERIFY(!f.session.settings.CatsFromZero);
        QVERIFY(!f.session.doc.DocumentChanged);
        f.Edit(3)->setText("clYellow");
        QVERIFY(f.Update());
        // "clYellow" is red plus green, 0x00FFFF with red in the low byte.
        QCOMPARE(f.session.settings.SelectedBackground, 0x00FFFF);
        QVERIFY(f.session.settings.CatsFromZero);
    }

    // A swatch opens the colour dialog with the custom colours preset; the chosen
    // colour goes to the swatch, its sample and its edit.
    void swatchOpensTheColourDialog() {
        Fixture f;
        f.session.settings.NormalBackground = 0x0000AA;
        f.session.settings.BookmarkText = 0xBB0000;
        f.dialog.show();
        std::vector<std::uint32_t> custom;
        // The stub records the custom colours it is given and answers with red 1, green 2, blue 3.
        f.host.chooseColor = [&](const QColor&, const std::vector<std::uint32_t>& c) {
            custom = c;
            return std::make_optional(QColor(0x01, 0x02, 0x03));
        };
        f.Get<QTabWidget>("Pages")->setCurrentIndex(1);
        auto* swatch = f.dialog.findChild<ColorSwatch*>("Swatch12"); // outboxed text
        QTest::mouseClick(swatch, Qt::LeftButton);
        // The sixteen custom colours are filled from the current settings.
        QCOMPARE(custom.size(), std::size_t(16));
        QCOMPARE(custom[0], 0x0000AAu);  // "ColorA": normal background
        QCOMPARE(custom[11], 0xBB0000u); // "ColorL": bookmark text
        // Swatch 12 goes with Edit 4, which sets SelectedText; the answer is stored as 0x030201
        // and shown as "$00030201".
        QCOMPARE(f.Edit(4)->text(), QString("$00030201"));
        QCOMPARE(f.dialog.edits().settings.SelectedText, 0x030201);
        // The sample label takes the same colour in HTML order, "#010203".
        QVERIFY(f.Get<QLabel>("Selected")->styleSheet().contains("#010203"));
    }

    // The delay is checked before anything is applied.
    void secondsAreCheckedFirst() {
        Fixture f;
        // A delay of 0 is refused when Update runs.
        f.session.settings.AutoSaveSeconds = 0; // from an old configuration file
        f.dialog.show();
        f.Enter(f.Edit(1), "clRed");
        QVERIFY(!f.Update());
        QCOMPARE(f.port.messages, std::vector<std::string>{"Seconds not set properly."});
        // NormalBackground still has its default, so the check on the delay came before any colour
        // was applied.
        QCOMPARE(f.session.settings.NormalBackground, Settings{}.NormalBackground);

        // Typing a delay selects timed autosave.
        auto* seconds = f.Get<QLineEdit>("Seconds");
        // Typing into "Seconds" selects "Timed", but 0 is still refused, which adds a second
        // message.
        QTest::keyClicks(seconds, "0");
        QVERIFY(f.Get<QRadioButton>("Timed")->isChecked());
        QVERIFY(!f.Update());
        QCOMPARE(f.port.messages.size(), std::size_t(2));
        seconds->setText("15");
        // Once the delay is valid, Update applies it together with the red entered earlier.
        QVERIFY(f.Update());
        QCOMPARE(f.session.settings.AutoSave, 2);
        QCOMPARE(f.session.settings.AutoSaveSeconds, 15);
        QCOMPARE(f.session.settings.NormalBackground, 0x0000FF);
    }

    // Class labels are renamed through the input box; "~end~" cannot be part of a name.
    void classLabelsTakeNewNames() {
        Fixture f;
        f.dialog.show();
        f.Get<QTabWidget>("Pages")->setCurrentIndex(1);
        auto* label = f.Get<ClassLabel>("CC2");
        // Answers for the input box, taken in order; std::nullopt stands for Cancel.
        f.port.inputs = {std::string("a~end~b"), std::string("~end~"), std::nullopt};
        QTest::mouseClick(label, Qt::LeftButton);
        // "~end~" is taken out of the answer, leaving "ab".
        QCOMPARE(label->text(), QString("ab"));
        QTest::mouseClick(label, Qt::LeftButton);
        // An answer that is empty once "~end~" is taken out is refused with a message, and the
        // label keeps its name.
        QCOMPARE(label->text(), QString("ab"));
        QCOMPARE(f.port.messages.back(), std::string("Nothing left after removing \"~end~\"."));
        QTest::mouseClick(label, Qt::LeftButton); // cancelled
        QCOMPARE(label->text(), QString("ab"));
        QVERIFY(f.Update());
        // "CC2" stands for the second class, index 1.
        QCOMPARE(f.session.doc.ClassNames[1], std::string("ab"));
    }

    // "Cancel" changes nothing, and the next showing starts from the settings again.
    void cancelChangesNothing() {
        Fixture f;
        f.dialog.show();
        f.Enter(f.Edit(2), "clLime");
        f.Get<QCheckBox>("KeyGrip")->setChecked(true);
        f.Get<QTabWidget>("Pages")->setCurrentIndex(2);
        QTest::mouseClick(f.Get<QPushButton>("CFGCancel"), Qt::LeftButton);
        QVERIFY(!f.dialog.isVisible());
        // After Cancel the settings still equal a default-constructed Settings.
        QCOMPARE(f.session.settings, Settings{});
        QVERIFY(!f.session.doc.DocumentChanged);
        f.dialog.show();
        // Showing the dialog again reloads it, so Edit 2 shows the default NormalText again, not
        // the "clLime" typed before.
        QCOMPARE(f.Edit(2)->text(), QString("clBlack"));
        QVERIFY(!f.Get<QCheckBox>("KeyGrip")->isChecked());
        // The page last shown stays in front.
        QCOMPARE(f.Get<QTabWidget>("Pages")->currentIndex(), 2);
        f.dialog.hide();
    }

    // Panels are numbered as palette.panel() takes them; letters are typed into whichever panel
    // has the focus.
    void paletteLetterKeys_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("to");
        QTest::newRow("Derivative D to Deprecated") << 5 << "d" << 6;
        // A second press of the same letter moves on to the next caption with that initial, coming
        // back round to the first.
        QTest::newRow("and D again back to Derivative") << 5 << "dd" << 5;
        QTest::newRow("Normal F to Factually Suboptimal") << 16 << "f" << 2;
        // From panel 16, the first F goes to panel 2 and the second to panel 15.
        QTest::newRow("then F to Future Footnote") << 16 << "ff" << 15;
        QTest::newRow("a letter no caption starts with") << 16 << "q" << 16;
        QTest::newRow("upper case too") << 1 << "R" << 8;
    }
    // Letters move the focus by caption initial, in the palette's search order.
    void paletteLetterKeys() {
        QFETCH(int, from);
        QFETCH(QString, letters);
        QFETCH(int, to);
        // The palette has no parent and is made the active window, so key clicks reach the panel
        // that has the focus.
        TEdColors palette(nullptr);
        palette.show();
        palette.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&palette));
        QCOMPARE(palette.focusWidget(), palette.panel(16)); // "Normal" first
        palette.panel(from)->setFocus();
        for (QChar letter : letters)
            QTest::keyClicks(palette.focusWidget(), QString(letter));
        QVERIFY2(palette.focusWidget() == palette.panel(to),
                 qPrintable(palette.focusWidget()->objectName()));
        // The focused panel is lit.
        QCOMPARE(palette.panel(to)->palette().color(QPalette::Window), QColor(0, 255, 255));
    }

    // A click colours the editor's selection and closes the palette; Esc changes nothing.
    void paletteColoursTheSelection() {
        // An editor with plain text and the first five characters selected, which start with an
        // automatic colour.
        Editor editor;
        editor.StreamIntoEditor("plain words", true);
        editor.SetSelection(0, 5);
        TEdColors palette(nullptr);
        palette.setTarget(&editor);
        palette.show();
        // Esc rejects the palette and leaves the selection's colour automatic.
        QTest::keyClick(palette.panel(16), Qt::Key_Escape);
        QCOMPARE(palette.result(), int(QDialog::Rejected));
        QVERIFY(editor.SelectionCharFormat().format.color.automatic);

        palette.show();
        // Panel 1 gives pure red, 255, 0 and 0, and closes the palette as accepted.
        QTest::mouseClick(palette.panel(1), Qt::LeftButton); // "Structurally Unsound"
        QCOMPARE(palette.result(), int(QDialog::Accepted));
        QVERIFY(!palette.isVisible());
        const rtf::Color c = editor.SelectionCharFormat().format.color;
        QVERIFY(!c.automatic);
        QCOMPARE(int(c.Red()), 255);
        QCOMPARE(int(c.Green()), 0);
        QCOMPARE(int(c.Blue()), 0);

        // Enter takes the focused panel.
        editor.SetSelection(6, 5);
        palette.show();
        palette.panel(9)->setFocus(); // "Right Words, Wrong Place": green
        QTest::keyClick(palette.panel(9), Qt::Key_Return);
        // Panel 9 gives green at 128.
        QCOMPARE(int(editor.SelectionCharFormat().format.color.Green()), 128);
    }

    // With TESSARY_SCREENSHOTS set to a folder: every page of the dialog and the palette
    // as PNG files, to be looked at (run under a real X server at several scales).
    void screenshots() {
        // Without the variable the test is skipped, so normal runs write no files.
        const QString folder = qEnvironmentVariable("TESSARY_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("TESSARY_SCREENSHOTS not set");
        // The scale goes into each file name, so runs at different scales do not overwrite each
        // other.
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
        Fixture f;
        f.session.doc.ClassNames = {"Urgent", "Later", "Ideas", "Done"};
        f.session.settings.AutoSave = 2;
        f.session.settings.AutoSaveSeconds = 30;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        auto* pages = f.Get<QTabWidget>("Pages");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // A short wait lets the new page paint before it is grabbed.
            QTest::qWait(50);
            // Page 1 at scale 1 is saved as "<folder>/preferences-page1-x1.png".
            QVERIFY(f.dialog.grab().save(
                QString("%1/preferences-page%2-x%3.png").arg(folder).arg(i + 1).arg(scale)));
        }
        f.dialog.hide();
        TEdColors palette(nullptr);
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&palette));
        QTest::qWait(50);
        QVERIFY(palette.grab().save(QString("%1/edcolors-x%2.png").arg(folder, scale)));
    }

private:
    // Reads a stored colour with red in the low byte, e.g. 0x302010 becomes QColor(0x10, 0x20,
    // 0x30).
    static QColor ToQColorOf(int colour) {
        return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }
};

QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
