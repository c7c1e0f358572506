// The user interface the core asks for, with Qt's dialogs and the clipboard.
#pragma once

#include "core/model/uiport.h"
#include "qtbridge/qtconvert.h"

#include <QString>

class QWidget;

namespace tessary {

// Program title used on dialogs.
inline const char* const kProgramTitle = "Tessary Jumbleton ZUr";

// QString to UTF-8 (FromUtf8 is the way back): the core speaks UTF-8 through the port.
std::string ToUtf8(const QString& s);

// "Name|*.ext|Name|*.ext" as Qt's "Name (*.ext);;Name (*.ext)".
QString QtFilter(std::string_view pairs);

// Status lines and progress reach the window through the session's observers
// (ProgressDisplay), not through the port.
class QtUiPort : public UiPort {
public:
    explicit QtUiPort(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void Message(std::string_view text) override;
    Answer Confirm(std::string_view text, Buttons buttons,
                   std::optional<Answer> defaultAnswer = std::nullopt) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view initial) override;
    int Choose(std::string_view caption, const std::vector<std::string>& items) override;
    std::vector<int> Pick(std::string_view caption, const std::vector<std::string>& items,
                          bool multiple, int preselect) override;
    std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
    bool ClipboardHasRtf() override;
    std::string ClipboardText() override;
    std::string ClipboardRtf() override;
    void SetClipboard(std::string_view text, std::string_view rtf) override;
    void SetBusy(bool busy) override;
    // The Shift key held down.
    bool InterruptRequested() override;

private:
    QWidget* parent_;
    int busy_ = 0;
};

} // namespace tessary
