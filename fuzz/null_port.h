// A UiPort that answers nothing, for fuzz targets.
#pragma once

#include "model/uiport.h"

namespace tessary::fuzz {

class NullPort : public UiPort {
public:
    void Message(std::string_view) override {}
    Answer Confirm(std::string_view, Buttons) override { return Answer::Cancel; }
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
};

} // namespace tessary::fuzz
