// A UiPort for tests: records every message and question, and answers from a script.
#pragma once

#include "core/model/uiport.h"

#include <deque>
#include <string>
#include <vector>

namespace tessary::test {

// Messages, questions and input prompts all go into messages in a single order, so back() is
// always the latest one.
class ScriptedPort : public UiPort {
public:
    std::vector<std::string> messages; // messages and questions, in order
    std::deque<Answer> answers;        // next answers to Confirm; default: the negative one
    // Every Confirm with the default button it asked for (nullopt: the usual one).
    struct Question {
        std::string text;
        std::optional<Answer> defaultAnswer;
    };
    std::vector<Question> questions;
    std::deque<std::optional<std::string>> inputs; // next InputBox / file dialog results
    std::deque<int> choices;
    bool clipboardHasRtf = false;
    std::string clipboardText, clipboardRtf;
    int busyDepth = 0;

    void Message(std::string_view text) override { messages.emplace_back(text); }
    // Each question is also kept with its requested default; queued answers are used first, then
    // No for the yes/no button sets and Cancel for the others.
    Answer Confirm(std::string_view text, Buttons buttons,
                   std::optional<Answer> defaultAnswer = std::nullopt) override {
        messages.emplace_back(text);
        questions.push_back({std::string(text), defaultAnswer});
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No
                                                                            : Answer::Cancel;
    }
    // Only the prompt is recorded, not the caption or the default text.
    std::optional<std::string> InputBox(std::string_view, std::string_view prompt,
                                        std::string_view) override {
        messages.emplace_back(prompt);
        return Next();
    }
    // Returns -1 when no choice is queued.
    int Choose(std::string_view, const std::vector<std::string>&) override {
        if (choices.empty()) return -1;
        int c = choices.front();
        choices.pop_front();
        return c;
    }
    // Both file dialogs draw from the same inputs queue as InputBox, so a test queues their
    // results in call order.
    std::optional<std::string> OpenFileDialog(const FileDialogRequest&) override { return Next(); }
    std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override { return Next(); }
    bool ClipboardHasRtf() override { return clipboardHasRtf; }
    std::string ClipboardText() override { return clipboardText; }
    std::string ClipboardRtf() override { return clipboardRtf; }
    // Whether RTF is present follows from the RTF text being non-empty.
    void SetClipboard(std::string_view text, std::string_view rtf) override {
        clipboardText = text;
        clipboardRtf = rtf;
        clipboardHasRtf = !rtf.empty();
    }
    // Busy on and off calls that are balanced bring the depth back to 0.
    void SetBusy(bool busy) override { busyDepth += busy ? 1 : -1; }

private:
    // Pops the next queued result; an empty queue gives nullopt.
    std::optional<std::string> Next() {
        if (inputs.empty()) return std::nullopt;
        auto v = inputs.front();
        inputs.pop_front();
        return v;
    }
};

} // namespace tessary::test
