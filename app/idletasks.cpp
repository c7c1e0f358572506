#include "app/idletasks.h"

#include "app/progress.h"
#include "app/qtuiport.h"
#include "core/model/options.h"
#include "core/storage/commands.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace tessary {

IdleTasks::IdleTasks(Session& session, const ProgressDisplay& progress, QObject* parent)
    : QObject(parent), session_(session), progress_(progress) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &IdleTasks::Run);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!timer_->isActive() && !running_) timer_->start();
        });
}

void IdleTasks::Run() {
    if (running_ || stopped_ || progress_.busy()) return;
    running_ = true;
    // A .bak copy that failed in the background is told once.
    ReportFinishedBackup(session_);
    // Whether anything is in the Outbox: the first outboxed cell ends the scan, and the
    // scan runs at most every half second.
    if (!lastOutboxScan_.isValid() || lastOutboxScan_.elapsed() > 500) {
        lastOutboxScan_.restart();
        bool any = false;
        const int last = std::min(session_.LastColumn(), kMaxCategories);
        for (int c = 1; c <= last && !any; ++c) {
            const auto& lines = session_.doc.OptionLines[c];
            const size_t n = std::min(lines.size(), session_.doc.CategoryNotes[c].size());
            for (size_t r = 0; r < n && !any; ++r)
                any = lines[r].find(tags::Outbox) != std::string::npos;
        }
        if (any != outboxNotEmpty_) {
            outboxNotEmpty_ = any;
            emit outboxStateChanged(any);
        }
    }
    // The icon follows the document's state.
    const bool unsaved = session_.doc.DocumentChanged;
    if (unsaved != shownUnsaved_) {
        shownUnsaved_ = unsaved;
        emit unsavedStateChanged(unsaved);
    }
    const std::string& name = session_.doc.TYFileName;
    const QString tip = name.empty() ? QString(kProgramTitle) : FromUtf8(name).left(63);
    if (tip != shownTip_) {
        shownTip_ = tip;
        emit iconTipChanged(tip);
    }
    emit pass();
    running_ = false;
}

} // namespace tessary
