// What the grid's painter derives from a note's text (the plain form, the word count, the
// badge, whether it overflows its cell), kept per displayed cell so that a repaint costs
// the same whatever the size of the document.
//
// A cell's entry is checked against the length and a hash of the note's stored text at
// every use, so a change of the text is noticed even when nobody reports it. The
// category totals (header badges and progress bars) are checked against the category's
// entry count and its cached word total; commands that change notes without refreshing
// that total report it with InvalidateNote or InvalidateCategory.
#pragma once

#include "core/model/cellref.h"
#include "core/model/session.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class QTextLayout;

namespace tessary {

// The text facts of one displayed cell.
struct NoteInfo {
    // The plain text as drawn: line breaks made line separators, cut after
    // kDisplayLimit characters.
    QString display;
    // The plain text holds visible characters beyond `display`.
    bool inkBeyondDisplay = false;
    std::int64_t plainLength = 0;
    int words = 0;       // CountWords of the plain text
    bool styled = false; // the plain form differs from the stored text
    bool launchable = false;
    std::string badge; // the count badge (NoteCountBadge), Windows-1252

    // The cell text last laid out from these facts, kept by the painter so that a
    // repaint of an unchanged cell reuses it.
    struct Fit {
        QString text; // with the marks and the header number
        int width = -1;
        int height = -1;
        QFont font;
        Qt::Alignment alignment;
        bool valid = false;
        std::shared_ptr<QTextLayout> layout; // none for a single line
        QStaticText line;                    // the single line
        qreal lineOffset = 0;
        int linesShown = 0;
        bool overflow = false;
        std::size_t bytes = 0; // what the layout and the line hold, roughly
    } fit;
};

class PaintCache {
public:
    // More characters than this never show in a cell.
    static constexpr int kDisplayLimit = 4096;

    explicit PaintCache(std::size_t maxEntries = 4096, std::size_t maxBytes = 48u << 20);

    // The facts of the text shown at cell `shown`, taken from cell `source` (the same
    // cell, or a receiver's broadcaster); `goal` is the shown cell's word goal.
    NoteInfo& Note(Session& session, CellRef shown, CellRef source, std::int32_t goal);

    // The header badge of category c (HeaderCountBadge), computed once per change.
    const std::string& HeaderBadge(Session& session, int c);
    // The word total of category c as CategoryWordTotal computes it.
    int CategoryTotal(Session& session, int c);

    // A short text prepared for drawing in one line (row labels, the dot, badges),
    // kept while the font stays the same but for bold and underline. The painter draws
    // it with the same font.
    const QStaticText& Line(const QString& text, const QFont& font);
    // The horizontal advance of such a line (QFontMetrics::horizontalAdvance), kept with it.
    int LineAdvance(const QString& text, const QFont& font);

    // The font with bold and underline as asked, one object per style while the base
    // font stays the same, so that comparing and selecting it stays cheap.
    const QFont& StyledFont(const QFont& font, bool bold, bool underline);

    // The advance of each character below U+0100 in the font, 0 for white space and
    // control characters: a lower bound of the width a run of them takes, short of
    // kerning. Kept while the font stays the same.
    const std::array<float, 256>& Advances(const QFont& font);

    // Counts the memory of the shown cell's entry again after the painter kept its
    // layout there.
    void Account(CellRef shown);

    // Reports a changed note (its entry goes, its category's totals are recomputed).
    void InvalidateNote(int c, int r);
    void InvalidateCategory(int c);
    void Clear();

    void SetLimits(std::size_t maxEntries, std::size_t maxBytes);
    std::size_t maxEntries() const { return maxEntries_; }
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    // How often a note's facts were derived afresh.
    std::uint64_t misses() const { return misses_; }

private:
    struct Key {
        CellRef source = 0;
        std::size_t length = 0;
        std::size_t hash = 0;
        bool linked = false;
        int method = 0;
        int gridCountFmt = 0;
        bool preferGoals = false;
        std::int32_t goal = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Slot {
        CellRef shown = 0;
        Key key;
        NoteInfo info;
        std::size_t bytes = 0;
    };
    struct Category {
        std::uint32_t generation = 1;
        // Header badge.
        std::uint32_t badgeGeneration = 0;
        int badgeFmt = -1;
        bool badgePrefer = false;
        int badgeMethod = 0;
        std::int32_t badgeGoal = 0;
        std::size_t badgeEntries = 0;
        std::int32_t badgeTag = 0;
        std::string badge;
        // Word total.
        std::uint32_t totalGeneration = 0;
        int totalMethod = 0;
        std::size_t totalEntries = 0;
        std::int32_t totalTag = 0;
        int total = 0;
    };

    void Fill(Session& session, Slot& slot);
    void Trim();

    std::size_t maxEntries_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::uint64_t misses_ = 0;
    std::list<Slot> lru_; // most recently used first
    std::unordered_map<CellRef, std::list<Slot>::iterator> entries_;
    std::array<Category, kMaxCategories + 1> categories_{};
    struct PreparedLineEntry {
        QStaticText line;
        int advance = -1; // measured when first asked for
    };
    PreparedLineEntry& LineEntry(const QString& text, const QFont& font);
    // Forgets what was prepared in another font; returns the variant (bold, underline).
    int SelectFont(const QFont& font);

    QFont lineFont_;
    std::array<QFont, 4> styled_;                // lineFont_ by bold and underline
    QHash<QString, PreparedLineEntry> lines_[4]; // by bold and underline
    bool advancesValid_[4] = {};
    std::array<float, 256> advances_[4]{};
};

// A text prepared for drawing in one line with the font (which the painter must have
// when it draws it).
QStaticText PreparedLine(const QString& text, const QFont& font);

// The plain text as the grid draws it: CR LF, CR and LF each become one line separator.
QString DisplayText(std::string_view plain, int limit, bool* cut = nullptr);
// The same for text already in Unicode.
QString DisplayText(const QString& plain, int limit);

} // namespace tessary
