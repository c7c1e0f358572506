// What the counts remember of rich texts, so that a million-note document converts each
// rich note to plain text once. Used by the sums; not for other layers.
#pragma once

#include "core/model/document.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/wordcount.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// A note's content as the counts read it (NoteContent), without copying when the note
// is not linked: only a note whose option line holds "[Linked]" can be one.
class Content {
public:
    Content(const TessaryDocument& doc, int c, int r) {
        const std::string& text = doc.NoteText(c, r);
        const StringList& options = doc.OptionLines[c];
        if (static_cast<std::size_t>(r) >= options.size() ||
            options[r].find(tags::Linked) == std::string::npos) {
            view_ = text;
        } else {
            linked_ = NoteContent(doc, c, r);
            view_ = linked_;
        }
    }
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    std::string_view view() const { return view_; }
    bool copied() const { return view_.data() == linked_.data() && !linked_.empty(); }

private:
    std::string linked_;
    std::string_view view_;
};

// What the counts need to know of a rich-text note's plain text.
struct PlainFacts {
    std::uint32_t length = 0;
    std::uint32_t words[2] = {0, 0}; // Printer's Rule, Space-Tab-Return
};

inline std::uint32_t Clamp32(std::uint64_t n) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, 0xFFFFFFFFu));
}

// Converting rich text to plain text is by far the dearest part of counting, so the
// facts of each rich text are remembered, keyed by a hash of the text and its length,
// in an open-addressing table (one memory access per lookup on a million notes). The
// document count visits every note and ends a pass: when the table holds more than
// twice the rich texts that pass met (edited notes leave their old texts behind), what
// it did not meet is dropped. Counting runs on the one thread of the window program;
// each thread has a table of its own.
class RichTextMemo {
public:
    // Never 0, which marks a free slot.
    static std::uint64_t KeyOf(std::string_view rtf) {
        const std::uint64_t hash = Hash(rtf);
        return hash != 0 ? hash : 1;
    }
    // Starts fetching the slot where a lookup of `hash` begins.
    void Prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
    }

    PlainFacts Facts(std::string_view rtf) { return Facts(rtf, KeyOf(rtf)); }
    PlainFacts Facts(std::string_view rtf, std::uint64_t hash) {
        if (!slots_.empty()) {
            for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
                Slot& slot = slots_[at];
                if (slot.hash == 0) break;
                if (slot.hash == hash && slot.length == Clamp32(rtf.size())) {
                    slot.pass = pass_;
                    return slot.facts;
                }
            }
        }
        const std::string plain = MakePlain(rtf);
        PlainFacts facts;
        facts.length = Clamp32(plain.size());
        facts.words[0] = Clamp32(static_cast<std::uint64_t>(CountWords(plain, kPrintersRule)));
        facts.words[1] = Clamp32(static_cast<std::uint64_t>(CountWords(plain, kSpaceTabReturn)));
        if (used_ >= kMaxEntries) Clear();
        if (10 * (used_ + 1) > 7 * slots_.size()) Rebuild(2 * slots_.size(), true);
        Insert({hash, Clamp32(rtf.size()), pass_, facts});
        return facts;
    }

    void BeginPass() { ++pass_; }
    void EndPass(std::size_t richTextsMet) {
        if (used_ > 2 * richTextsMet + 1024) Rebuild(richTextsMet * 10 / 7 + 1, false);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t length = 0;
        std::uint32_t pass = 0;
        PlainFacts facts;
    };
    static constexpr std::size_t kMaxEntries = 4u << 20;

    void Clear() {
        slots_.clear();
        mask_ = 0;
        used_ = 0;
    }

    void Insert(const Slot& entry) {
        std::size_t at = entry.hash & mask_;
        while (slots_[at].hash != 0)
            at = (at + 1) & mask_;
        slots_[at] = entry;
        ++used_;
    }

    // Moves the entries into a table of at least `capacity` slots (1024 or more): all of
    // them, or only those the current pass met.
    void Rebuild(std::size_t capacity, bool keepAll) {
        std::size_t size = 1024;
        while (size < capacity)
            size <<= 1;
        std::vector<Slot> old(size);
        old.swap(slots_);
        mask_ = size - 1;
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.hash != 0 && (keepAll || slot.pass == pass_)) Insert(slot);
    }

    // Four lanes of eight bytes each; every step is a bijection of its lane's state and
    // the lanes are joined by bijections too, so two texts of the same length that
    // differ in one 8-byte block never share a hash.
    static std::uint64_t Hash(std::string_view text) {
        constexpr std::uint64_t kMul1 = 0x9E3779B97F4A7C15ull, kMul2 = 0xBF58476D1CE4E5B9ull;
        auto rotl = [](std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); };
        auto step = [&](std::uint64_t& lane, std::uint64_t block) {
            lane ^= block * kMul1;
            lane = rotl(lane, 31) * kMul2;
        };
        auto load = [](const char* p, std::size_t n) {
            std::uint64_t block = 0;
            std::memcpy(&block, p, n);
            return block;
        };
        std::uint64_t lanes[4] = {0x243F6A8885A308D3ull ^ (text.size() * kMul1),
                                  0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                                  0x082EFA98EC4E6C89ull};
        const char* p = text.data();
        std::size_t left = text.size();
        for (; left >= 32; p += 32, left -= 32)
            for (int k = 0; k < 4; ++k)
                step(lanes[k], load(p + 8 * k, 8));
        for (int k = 0; left > 0; ++k) {
            const std::size_t n = std::min<std::size_t>(left, 8);
            step(lanes[k], load(p, n));
            p += n;
            left -= n;
        }
        std::uint64_t h = lanes[0];
        for (int k = 1; k < 4; ++k)
            h = rotl(h ^ lanes[k], 27) * kMul1;
        h ^= h >> 30;
        h *= kMul2;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    std::uint32_t pass_ = 0;
};

// The memo of the calling thread.
RichTextMemo& Memo();

} // namespace tessary
