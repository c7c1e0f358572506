// The modal dialogs the window's parts ask for: the text window (lists, raw RTF), the
// colour and the font choosers. Serves the session's text-list requests for its lifetime.
#pragma once

#include "core/model/session.h"
#include "core/storage/commands.h"

#include <QColor>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace tessary {

class DialogService : public TextListDialog, public TextListViewer {
public:
    DialogService(Session& session, QWidget& parent);
    ~DialogService() override;
    DialogService(const DialogService&) = delete;
    DialogService& operator=(const DialogService&) = delete;

    // TextListDialog: a modal text window, three quarters of the screen.
    std::optional<std::string> Show(const std::string& caption, const std::string& text,
                                    bool editable) override;
    // TextListViewer: a list of lines in that window (ShowTextListWindow).
    void ShowTextList(const std::string& title, const StringList& lines, bool editable) override;

    // The colour chooser with up to 16 custom colours (0x00BBGGRR each).
    std::optional<QColor> ChooseColor(const QColor& initial,
                                      const std::vector<std::uint32_t>& custom);
    // The font chooser: face (UTF-8) and size in points.
    std::optional<std::pair<std::string, double>> ChooseFont(const std::string& face,
                                                             double points);

private:
    Session& session_;
    QWidget& parent_;
};

} // namespace tessary
