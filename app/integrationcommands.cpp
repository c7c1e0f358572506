/*
 * IntegrationCommands keeps references to the session, grid, editor and window and owns a printer
 * chooser together with the print commands built from it. Connect binds four actions to lambdas on
 * this object, which the window owns as its Qt parent.
 */
#include "app/integrationcommands.h"

#include "app/actions.h"
#include "app/qtuiport.h"
#include "core/io/association.h"
#include "core/model/statistics.h"
#include "editor/noteeditor.h"
#include "grid/notegrid.h"

#include <QCoreApplication>
#include <QFile>

namespace tessary {

VersionInfo ProgramVersionInfo() {
    return {"Tessary Jumbleton", std::string(TESSARY_VERSION),
            "Free software: you may use, copy, change and pass it on."};
}

// chooser_ is declared before print_, so it is built first and print_ receives a constructed
// chooser.
IntegrationCommands::IntegrationCommands(Session& session, NoteGrid& grid, NoteEditor& editor,
                                         QWidget& window)
    : QObject(&window), session_(session), grid_(grid), editor_(editor), window_(window),
      chooser_(&window), print_(session, grid, chooser_) {}

IntegrationCommands::~IntegrationCommands() = default;

void IntegrationCommands::Connect(ActionRegistry& actions) {
    actions.On(Act::PrintVisibleGrid, this, [this] { print_.PrintVisibleGrid(); });
    actions.On(Act::PrintNote, this, [this] { print_.PrintEditorNote(*editor_.document()); });
    actions.On(Act::About, this, [this] { DisplayFileStatistics(); });
    actions.On(Act::AssociateFileTypes, this, [this] { Associate(); });
}

void IntegrationCommands::DisplayFileStatistics() {
    const std::string report = StatisticsReport(session_, ProgramVersionInfo());
    StringList lines;
    // The report is split at each CRLF: "a\r\nb" gives "a" and "b", and a trailing "\r\n" ends the
    // loop without adding an empty line.
    for (std::size_t at = 0; at < report.size();) {
        std::size_t end = report.find("\r\n", at);
        if (end == std::string::npos) end = report.size();
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    // The viewer refills the navigators when it closes.
    if (session_.textLists) session_.textLists->ShowTextList("Statistics", lines, false);
}

void IntegrationCommands::Associate() {
    // The icon bytes are read from the program's Qt resources and handed with the user data home
    // and the program path to AssociateFileTypes.
    QFile icon(":/icons/MAINICON.svg");
    icon.open(QIODevice::ReadOnly);
    const AssociationTarget target{UserDataHome(), ToUtf8(QCoreApplication::applicationFilePath()),
                                   icon.readAll().toStdString()};
    AssociateFileTypes(session_.ui, target);
}

} // namespace tessary
