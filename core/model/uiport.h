// What the core asks of a user interface. The window program implements it with
// dialogs and the clipboard; tests script it. All strings here are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    std::string title;
    std::string filter;      // e.g. "Tessary files (*.tyx)|*.tyx|All files (*)|*"
    std::string initialPath; // folder or file
    std::string defaultExtension;
};

class UiPort {
public:
    virtual ~UiPort() = default;

    // A modal message with an OK button.
    virtual void Message(std::string_view text) = 0;
    // A modal question with a fixed button set. `defaultAnswer` is the button that Enter
    // chooses; a question whose usual answer destroys work names the safe one. Without it
    // the platform's usual default (the accepting button) applies.
    virtual Answer Confirm(std::string_view text, Buttons buttons,
                           std::optional<Answer> defaultAnswer = std::nullopt) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view initial) = 0;
    // A chooser over a list of texts; the chosen index or -1.
    virtual int Choose(std::string_view caption, const std::vector<std::string>& items) = 0;
    // The picker: the items in a list, one to choose (or several, with `multiple`), with
    // item `preselect` selected at first; the chosen indexes in list order, none when
    // cancelled. Without a picker of its own a port offers Choose, one item at a time.
    virtual std::vector<int> Pick(std::string_view caption, const std::vector<std::string>& items,
                                  bool multiple, int preselect) {
        (void)multiple;
        (void)preselect;
        const int chosen = Choose(caption, items);
        if (chosen < 0) return {};
        return {chosen};
    }
    virtual std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) = 0;

    // Clipboard.
    virtual bool ClipboardHasRtf() = 0;
    virtual std::string ClipboardText() = 0;
    virtual std::string ClipboardRtf() = 0;
    virtual void SetClipboard(std::string_view text, std::string_view rtf) = 0;

    // Status-like output: captions, progress, the busy cursor.
    virtual void Status(std::string_view text) {}
    virtual void SetBusy(bool busy) {}
    // Whether the user asks long work to stop (the window program: the Shift key is held
    // down). Polled by long searches between categories.
    virtual bool InterruptRequested() { return false; }
};

} // namespace tessary
