// Notifications from the core to whatever shows the document. An observer registers for
// the lifetime of its owner through ScopedObservation, which removes it before the owner
// dies; the functions have empty defaults, so an observer overrides what it shows.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;

    // Note (c, r) changed its text or option line; what was derived from it is stale.
    virtual void NoteChanged(int c, int r) {}
    // Category c changed as a whole: notes inserted, removed or moved, its name changed.
    virtual void CategoryChanged(int c) {}
    // Everything may have changed: a document was read or closed, or a setting changed
    // what is derived (the counting method).
    virtual void DocumentReplaced() {}
    // The grid should be drawn again from the document.
    virtual void GridChanged() {}
    // The counts shown should be brought up to date.
    virtual void CountsChanged() {}
    // The navigator lists should be filled again.
    virtual void NavigatorsChanged() {}
    // The document was marked as changed; whatever follows a note by its cell (the
    // co-editor) checks that it is still on it.
    virtual void DocumentMarkedChanged() {}
    // A new category became the last used one (its name, Windows-1252).
    virtual void LastUsedCategoryChanged(const std::string& name) {}
    // Long work starts (true) or ends (false); input is held off meanwhile. Nests.
    virtual void Busy(bool on) {}
    // A progress or status line from long work (reading, writing, finding, importing);
    // UTF-8. An empty text ends it.
    virtual void Status(std::string_view text) {}
};

// The observers of one session, called in the order they registered.
class ObserverList {
public:
    void Add(DocumentObserver* observer) { observers_.push_back(observer); }
    void Remove(DocumentObserver* observer) {
        observers_.erase(std::remove(observers_.begin(), observers_.end(), observer),
                         observers_.end());
    }
    template <class F> void Notify(F&& f) const {
        // A copy: an observer may register or leave while it is told.
        const std::vector<DocumentObserver*> now = observers_;
        for (DocumentObserver* o : now)
            if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) f(*o);
    }
    bool Empty() const { return observers_.empty(); }

private:
    std::vector<DocumentObserver*> observers_;
};

// Registers an observer for as long as this object lives.
class ScopedObservation {
public:
    ScopedObservation(ObserverList& list, DocumentObserver& observer)
        : list_(list), observer_(&observer) {
        list_.Add(observer_);
    }
    ~ScopedObservation() { list_.Remove(observer_); }
    ScopedObservation(const ScopedObservation&) = delete;
    ScopedObservation& operator=(const ScopedObservation&) = delete;

private:
    ObserverList& list_;
    DocumentObserver* observer_;
};

} // namespace tessary
