/*
 * Caches the plain text of rich notes by category and row, keyed by the length and a hash of each
 * stored text, so an unreported edit still causes a reconversion. Non-rich content is returned as
 * it stands, and rich content goes through Converted. Fill warms the cache over several threads,
 * and the Forget methods and Clear drop slots.
 */
#include "core/model/plaintexts.h"

#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/model/session.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

namespace tessary {

namespace {

// A quick hash of a stored note: eight bytes at a time, each step a bijection of the state,
// so texts of one length that differ in one block never share it.
std::uint64_t HashOf(std::string_view text) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = 0x243F6A8885A308D3ull, g = 0x13198A2E03707344ull;
    const char* p = text.data();
    std::size_t left = text.size();
    // Two 8-byte lanes per 16-byte block; the tail of up to 15 bytes is zero-padded into a and b,
    // so a 20-byte text takes one loop pass and then folds its last 4 bytes into a.
    for (; left >= 16; p += 16, left -= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        h = std::rotl(h ^ a, 29) * kMul;
        g = std::rotl(g ^ b, 31) * kMul;
    }
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, p, std::min<std::size_t>(left, 8));
    if (left > 8) std::memcpy(&b, p + 8, left - 8);
    h = std::rotl(h ^ a, 29) * kMul;
    g = std::rotl(g ^ b, 31) * kMul;
    h ^= std::rotl(g, 17);
    h ^= h >> 31;
    return h * 0xBF58476D1CE4E5B9ull;
}

} // namespace

std::string_view NoteContentView(const TessaryDocument& doc, int c, int r) {
    const std::string_view text = doc.NoteText(c, r);
    // Row 0 and categories out of range have no option line to test, so their text is returned as
    // stored.
    if (r <= 0 || c < 1 || c > kMaxCategories) return text;
    // Only a note whose option line holds "[Linked]" can be one; that is the cheaper test.
    const StringList& lines = doc.OptionLines[c];
    if (static_cast<std::size_t>(r) >= lines.size() ||
        lines[static_cast<std::size_t>(r)].find(tags::Linked) == std::string::npos)
        return text;
    // A linked note holds the path, a \x01 byte, then the file's text; without that byte the whole
    // text is used.
    const std::size_t mark = text.find('\x01');
    return mark == std::string_view::npos ? text : text.substr(mark + 1);
}

std::string_view PlainTexts::Of(const TessaryDocument& doc, int c, int r) {
    const std::string_view content = NoteContentView(doc, c, r);
    if (!IsRtf(content) || c < 1 || c > kMaxCategories || r < 0) return content;
    return Converted(c, r, doc.NoteText(c, r), content);
}

std::string_view PlainTexts::Converted(int c, int r, std::string_view stored,
                                       std::string_view content) {
    std::vector<Slot>& slots = categories_[static_cast<std::size_t>(c)];
    const auto row = static_cast<std::size_t>(r);
    // Slots grow on demand up to the row asked for; Fill visits rows from the highest down, so
    // each category's vector is resized once.
    if (row >= slots.size()) slots.resize(row + 1);
    Slot& slot = slots[row];
    // Length plus one, clamped so it never reaches 0, which marks an empty slot: a 10-byte text
    // gives 11.
    const auto source =
        static_cast<std::uint32_t>(std::min<std::size_t>(stored.size(), 0xFFFFFFFEu) + 1);
    const std::uint64_t hash = HashOf(stored);
    // The hash covers the whole stored text, so any change to it, including a linked note's path,
    // reconverts.
    if (slot.source != source || slot.hash != hash) {
        slot.plain = MakePlain(content);
        slot.plain.shrink_to_fit();
        slot.source = source;
        slot.hash = hash;
    }
    return slot.plain;
}

void PlainTexts::Fill(const TessaryDocument& doc, const std::vector<int>& categories, int threads) {
    // Each worker takes every step-th category from first: with 3 threads, thread 1 takes indices
    // 1, 4, 7, so no category is shared.
    auto work = [&](std::size_t first, std::size_t step) {
        for (std::size_t k = first; k < categories.size(); k += step) {
            const int c = categories[k];
            if (!doc.InUse(c)) continue;
            for (int r = doc.RowCount(c); r >= 1; --r)
                Of(doc, c, r);
        }
    };
    if (threads <= 1 || categories.size() < 2) {
        work(0, 1);
        return;
    }
    const auto step = static_cast<std::size_t>(threads);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < step; ++t)
        helpers.emplace_back(work, t, step);
    // The calling thread does share 0 itself, then waits for the helpers.
    work(0, step);
    for (std::thread& helper : helpers)
        helper.join();
}

void PlainTexts::ForgetNote(int c, int r) {
    if (c < 1 || c > kMaxCategories || r < 0) return;
    std::vector<Slot>& slots = categories_[static_cast<std::size_t>(c)];
    // Slot{} sets source to 0, which no converted slot has, so Entries skips it and the next
    // Converted reconverts.
    if (static_cast<std::size_t>(r) < slots.size()) slots[static_cast<std::size_t>(r)] = Slot{};
}

void PlainTexts::ForgetCategory(int c) {
    if (c < 1 || c > kMaxCategories) return;
    // Swapping with an empty vector releases the capacity too.
    std::vector<Slot>().swap(categories_[static_cast<std::size_t>(c)]);
}

void PlainTexts::Clear() {
    for (std::vector<Slot>& slots : categories_)
        std::vector<Slot>().swap(slots);
}

std::size_t PlainTexts::Entries() const {
    std::size_t n = 0;
    for (const std::vector<Slot>& slots : categories_)
        for (const Slot& slot : slots)
            n += slot.source != 0;
    return n;
}

std::size_t PlainTexts::Bytes() const {
    std::size_t n = 0;
    for (const std::vector<Slot>& slots : categories_) {
        n += slots.capacity() * sizeof(Slot);
        for (const Slot& slot : slots)
            if (slot.plain.capacity() > 15) n += slot.plain.capacity() + 1;
    }
    return n;
}

PlainTexts& PlainTextsOf(Session& session) {
    // Created on the first call and reused afterwards.
    if (!session.plainTexts) session.plainTexts = std::make_shared<PlainTexts>();
    return *session.plainTexts;
}

} // namespace tessary
