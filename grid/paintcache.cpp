/*
 * Keeps what the grid's painter derives from note text, in three parts. Per-cell entries live in
 * an LRU list, with a hash map from the shown cell to its list position. Note() builds a key from
 * the source note's length and hash, its link state and the count settings, reuses the entry when
 * the key matches, and otherwise refills it with Fill; Trim then drops entries from the back.
 * Category badges and totals are recomputed only when a per-category generation (bumped by
 * InvalidateNote, InvalidateCategory and Clear), the settings, the note count or the first note's
 * tag changes. Prepared one-line texts and character-advance tables are kept per bold/underline
 * variant and are dropped by SelectFont when the base font changes.
 */
#include "grid/paintcache.h"

#include "core/model/counts.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/plaintexts.h"
#include "core/organise/launch.h"
#include "core/storage/write_document.h"
#include "qtbridge/qtconvert.h"

#include <QFontMetrics>

#include <algorithm>
#include <functional>

namespace tessary {

namespace {

// A rough estimate rather than a measurement: a fixed 64 bytes of overhead, two bytes per UTF-16
// unit of the display text, the badge's capacity, and what the painter's layout holds.
std::size_t SlotBytes(const NoteInfo& info) {
    return sizeof(NoteInfo) + 64 + static_cast<std::size_t>(info.display.capacity()) * 2 +
           info.badge.capacity() + info.fit.bytes;
}

} // namespace

// Stops after `limit` output characters, so i is left at the first byte not consumed. Bytes from
// 0x80 up go through the Windows-1252 table. Example: "a\r\nb" with limit 2 gives "a" and a
// separator, and cut becomes true because "b" remains.
QString DisplayText(std::string_view plain, int limit, bool* cut) {
    QString out;
    out.reserve(static_cast<qsizetype>(std::min<std::size_t>(plain.size(), limit)));
    std::size_t i = 0;
    for (; i < plain.size() && out.size() < limit; ++i) {
        const char ch = plain[i];
        if (ch == '\r' || ch == '\n') {
            // Skips the LF of a CR LF pair so that the pair yields one separator, not two.
            if (ch == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
            out.append(QChar(QChar::LineSeparator));
            continue;
        }
        const auto b = static_cast<unsigned char>(ch);
        out.append(b < 0x80 ? QChar(b) : QChar(static_cast<char16_t>(text::Win1252ToUnicode(b))));
    }
    // Only bytes above the space character other than 0xA0 count as ink, so trailing blanks or
    // line breaks past the limit leave cut false.
    if (cut) {
        *cut = false;
        for (; i < plain.size(); ++i) {
            const auto b = static_cast<unsigned char>(plain[i]);
            if (b > ' ' && b != 0xA0) {
                *cut = true;
                break;
            }
        }
    }
    return out;
}

// Same conversion as above, but the characters are copied unchanged and no cut flag is reported.
QString DisplayText(const QString& plain, int limit) {
    QString out;
    out.reserve(std::min<qsizetype>(plain.size(), limit));
    for (qsizetype i = 0; i < plain.size() && out.size() < limit; ++i) {
        const QChar ch = plain[i];
        if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < plain.size() && plain[i + 1] == u'\n') ++i;
            out.append(QChar(QChar::LineSeparator));
            continue;
        }
        out.append(ch);
    }
    return out;
}

// Variant index bit 0 means bold and bit 1 means underline; SelectFont and StyledFont use the same
// layout.
PaintCache::PaintCache(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(std::max<std::size_t>(maxEntries, 1)), maxBytes_(maxBytes) {
    lineFont_.setBold(false);
    lineFont_.setUnderline(false);
    for (int v = 0; v < 4; ++v) {
        styled_[v] = lineFont_;
        styled_[v].setBold(v & 1);
        styled_[v].setUnderline(v & 2);
    }
}

// Entries are keyed by the shown cell, so a receiver showing its broadcaster's text has its own
// entry. Any change of the text's length or hash, the link state, the settings or the goal refills
// the entry.
NoteInfo& PaintCache::Note(Session& session, CellRef shown, CellRef source, std::int32_t goal) {
    const int sc = CellCategory(source), sr = CellRow(source);
    const std::string& raw = session.doc.NoteText(sc, sr);
    Key key;
    key.source = source;
    key.length = raw.size();
    key.hash = std::hash<std::string_view>{}(raw);
    // The link state is looked up only for note rows; row 0 always keys as unlinked.
    key.linked = sr > 0 && IsLinked(session.doc, sc, sr);
    key.method = session.settings.WordCountMethod;
    key.gridCountFmt = session.settings.GridCountFmt;
    key.preferGoals = session.settings.VMPreferGoals;
    key.goal = goal;

    auto found = entries_.find(shown);
    if (found != entries_.end()) {
        auto it = found->second;
        // splice moves the node without invalidating iterators, so the map's stored iterator stays
        // correct.
        if (it != lru_.begin()) lru_.splice(lru_.begin(), lru_, it);
        if (it->key == key) return it->info;
        it->key = key;
        Fill(session, *it);
        Trim();
        // Trim never removes the front slot, so the slot just refilled is still there to return.
        return lru_.front().info;
    }
    // The new slot starts at 0 bytes, so Fill's subtraction of the old size changes nothing.
    lru_.push_front(Slot{shown, key, {}, 0});
    entries_.emplace(shown, lru_.begin());
    Fill(session, lru_.front());
    Trim();
    return lru_.front().info;
}

void PaintCache::Fill(Session& session, Slot& slot) {
    ++misses_;
    const int sc = CellCategory(slot.key.source), sr = CellRow(slot.key.source);
    // The plain text comes from the session's kept plain texts, which Find Notes shares.
    const std::string_view content = NoteContentView(session.doc, sc, sr);
    const std::string_view plain = PlainTextsOf(session).Of(session.doc, sc, sr);
    NoteInfo info;
    info.display = DisplayText(plain, kDisplayLimit, &info.inkBeyondDisplay);
    // Rich text keeps characters that Windows-1252 cannot hold; its plain form shows each
    // as "?", so the cell reads them again from the rich text.
    if (plain.size() != content.size() && IsRtf(content) && plain.find('?') != std::string::npos)
        info.display =
            DisplayText(FromUtf8(MakeDisplayPlain(content, 4 * kDisplayLimit)), kDisplayLimit);
    // These facts come from the plain text, not from the display text, which may be cut or reread
    // from rich text.
    info.plainLength = static_cast<std::int64_t>(plain.size());
    info.words = CountWords(plain, slot.key.method);
    info.styled = plain != content;
    info.launchable = IsLaunchable(plain);
    info.badge = NoteCountBadge(session, plain, slot.key.goal);
    // Removes the old size before replacing the info, so bytes_ stays the sum of all slot sizes.
    bytes_ -= slot.bytes;
    slot.info = std::move(info);
    slot.bytes = SlotBytes(slot.info);
    bytes_ += slot.bytes;
}

// Evicts from the back, the least recently used end. A single entry larger than maxBytes_ is kept.
void PaintCache::Trim() {
    // The entry in use (the front) always stays.
    while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) {
        bytes_ -= lru_.back().bytes;
        entries_.erase(lru_.back().shown);
        lru_.pop_back();
    }
}

const std::string& PaintCache::HeaderBadge(Session& session, int c) {
    static const std::string none;
    // Out-of-range categories get the shared empty string.
    if (c < 1 || c > kMaxCategories) return none;
    Category& cat = categories_[c];
    const auto& notes = session.doc.CategoryNotes[c];
    // Per the header, the first note's tag holds the category's cached word total; a change there
    // means the badge is stale.
    const std::int32_t tag = notes.empty() ? 0 : notes[0].tag;
    const std::int32_t goal = session.settings.VMPreferGoals ? GetWordGoal(session.doc, c, 0) : 0;
    if (cat.badgeGeneration == cat.generation && cat.badgeFmt == session.settings.CatCountFmt &&
        cat.badgePrefer == session.settings.VMPreferGoals &&
        cat.badgeMethod == session.settings.WordCountMethod && cat.badgeGoal == goal &&
        cat.badgeEntries == notes.size() && cat.badgeTag == tag)
        return cat.badge;
    cat.badge = HeaderCountBadge(session, c);
    cat.badgeGeneration = cat.generation;
    cat.badgeFmt = session.settings.CatCountFmt;
    cat.badgePrefer = session.settings.VMPreferGoals;
    cat.badgeMethod = session.settings.WordCountMethod;
    cat.badgeGoal = goal;
    cat.badgeEntries = notes.size();
    // The words badge fills the category's cached total when it was 0.
    cat.badgeTag = notes.empty() ? 0 : notes[0].tag;
    return cat.badge;
}

int PaintCache::CategoryTotal(Session& session, int c) {
    if (c < 1 || c > kMaxCategories) return 0;
    Category& cat = categories_[c];
    auto& notes = session.doc.CategoryNotes[c];
    const std::int32_t tag = notes.empty() ? 0 : notes[0].tag;
    if (cat.totalGeneration == cat.generation &&
        cat.totalMethod == session.settings.WordCountMethod && cat.totalEntries == notes.size() &&
        cat.totalTag == tag)
        return cat.total;
    cat.total = CategoryWordTotal(session, c);
    // A fresh total is what the category's cache would hold; fill it when empty.
    if (!notes.empty() && notes[0].tag == 0) notes[0].tag = cat.total;
    cat.totalGeneration = cat.generation;
    cat.totalMethod = session.settings.WordCountMethod;
    cat.totalEntries = notes.size();
    cat.totalTag = notes.empty() ? 0 : notes[0].tag;
    return cat.total;
}

// Trim can only spare the front slot, so it runs only when this slot is at the front. Otherwise
// bytes_ may stay above the limit until the next Trim.
void PaintCache::Account(CellRef shown) {
    auto found = entries_.find(shown);
    if (found == entries_.end()) return;
    Slot& slot = *found->second;
    bytes_ -= slot.bytes;
    slot.bytes = SlotBytes(slot.info);
    bytes_ += slot.bytes;
    if (found->second == lru_.begin()) Trim();
}

QStaticText PreparedLine(const QString& text, const QFont& font) {
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared with an identity transform and this font; drawing it with another font does not
    // match the preparation.
    line.prepare(QTransform(), font);
    return line;
}

// When only bold or underline differs, nothing is dropped. A different base font clears every
// variant's lines and advance tables and rebuilds the four styled fonts.
int PaintCache::SelectFont(const QFont& font) {
    const int variant = (font.bold() ? 1 : 0) | (font.underline() ? 2 : 0);
    if (font == styled_[variant]) return variant;
    QFont base = font;
    base.setBold(false);
    base.setUnderline(false);
    if (!(base == lineFont_)) {
        for (auto& store : lines_)
            store.clear();
        for (bool& valid : advancesValid_)
            valid = false;
        lineFont_ = base;
        for (int v = 0; v < 4; ++v) {
            styled_[v] = base;
            styled_[v].setBold(v & 1);
            styled_[v].setUnderline(v & 2);
        }
    }
    return variant;
}

const QFont& PaintCache::StyledFont(const QFont& font, bool bold, bool underline) {
    SelectFont(font);
    return styled_[(bold ? 1 : 0) | (underline ? 2 : 0)];
}

PaintCache::PreparedLineEntry& PaintCache::LineEntry(const QString& text, const QFont& font) {
    auto& store = lines_[SelectFont(font)];
    // Each variant's store is cleared whole once it exceeds 2048 texts, which bounds its size
    // without any LRU bookkeeping.
    if (store.size() > 2048) store.clear();
    auto it = store.find(text);
    if (it == store.end()) it = store.insert(text, PreparedLineEntry{PreparedLine(text, font)});
    return *it;
}

const QStaticText& PaintCache::Line(const QString& text, const QFont& font) {
    return LineEntry(text, font).line;
}

int PaintCache::LineAdvance(const QString& text, const QFont& font) {
    PreparedLineEntry& entry = LineEntry(text, font);
    // -1 means not yet measured; the advance is measured at most once per prepared entry.
    if (entry.advance < 0) entry.advance = QFontMetrics(font).horizontalAdvance(text);
    return entry.advance;
}

const std::array<float, 256>& PaintCache::Advances(const QFont& font) {
    const int variant = SelectFont(font);
    std::array<float, 256>& table = advances_[variant];
    if (!advancesValid_[variant]) {
        const QFontMetricsF metrics(font);
        // Covers U+0000 to U+00FF. Invisible characters count 0 and negative advances are clamped
        // to 0, keeping the table a lower bound.
        for (int u = 0; u < 256; ++u) {
            const QChar ch(static_cast<char16_t>(u));
            const bool invisible = ch.isSpace() || ch.category() == QChar::Other_Control ||
                                   ch.category() == QChar::Other_Format;
            table[u] = invisible
                           ? 0.0f
                           : static_cast<float>(std::max<qreal>(0, metrics.horizontalAdvance(ch)));
        }
        advancesValid_[variant] = true;
    }
    return table;
}

// Removes the entry whose shown cell is (c, r) and subtracts its bytes, then makes the category's
// badge and total stale.
void PaintCache::InvalidateNote(int c, int r) {
    auto found = entries_.find(MakeCellRef(c, r));
    if (found != entries_.end()) {
        bytes_ -= found->second->bytes;
        lru_.erase(found->second);
        entries_.erase(found);
    }
    InvalidateCategory(c);
}

void PaintCache::InvalidateCategory(int c) {
    if (c >= 1 && c <= kMaxCategories) ++categories_[c].generation;
}

// Generations are bumped rather than reset, so every cached badge and total fails its check.
// Advance tables stay, since they depend only on the font.
void PaintCache::Clear() {
    lru_.clear();
    entries_.clear();
    bytes_ = 0;
    for (auto& cat : categories_)
        ++cat.generation;
    for (auto& store : lines_)
        store.clear();
}

// Applies the new limits at once, shrinking the cache if needed.
void PaintCache::SetLimits(std::size_t maxEntries, std::size_t maxBytes) {
    maxEntries_ = std::max<std::size_t>(maxEntries, 1);
    maxBytes_ = maxBytes;
    Trim();
}

} // namespace tessary
