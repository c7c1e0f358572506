// A UiPort for programs nobody sits in front of (the command line, benchmarks, fuzzing):
// messages go to standard error or nowhere, questions get their negative answer, dialogs
// are cancelled and the clipboard is empty.
#pragma once

#include "core/model/uiport.h"

#include <cstdio>

namespace tessary {

class QuietUiPort : public UiPort {
public:
    explicit QuietUiPort(bool printMessages = true) : print_(printMessages) {}

    void Message(std::string_view text) override {
        if (!print_) return;
        // CR LF line breaks as plain newlines.
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                out.push_back(text[i]);
        std::fprintf(stderr, "%s\n", out.c_str());
    }
    Answer Confirm(std::string_view text, Buttons buttons,
                   std::optional<Answer> = std::nullopt) override {
        Message(text);
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::nullopt;
    }
    int Choose(std::string_view, const std::vector<std::string>&) override { return -1; }
    std::optional<std::string> OpenFileDialog(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override {
        return std::nullopt;
    }
    bool ClipboardHasRtf() override { return false; }
    std::string ClipboardText() override { return {}; }
    std::string ClipboardRtf() override { return {}; }
    void SetClipboard(std::string_view, std::string_view) override {}

private:
    bool print_;
};

} // namespace tessary
