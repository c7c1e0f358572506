// The synthetic document used by the benchmarks: categories x notes, every third note
// rich text in the shape a rich-edit control writes, the rest plain text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tessary::bench {

// Xorshift step with shifts 13, 7 and 17. The state is updated in place and returned, so one seed
// always gives the same sequence and the same document.
inline std::uint64_t NextRandom(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// Words are chosen by a draw modulo the entry count, which the sizeof division keeps in step with
// this table.
inline const char* const kWords[] = {
    "the",      "note",     "grid",    "category", "writing",   "idea",    "draft",    "chapter",
    "remember", "call",     "meeting", "garden",   "letter",    "plan",    "summer",   "quietly",
    "between",  "although", "river",   "station",  "\xe9t\xe9", "caf\xe9", "na\xefve", "d\xe9j\xe0",
    "and",      "of",       "to",      "a",        "in",        "is",      "it",       "that"};

// Each word after the first takes two draws: one for its separator, where one draw in twelve gives
// ". " instead of " ", and one for the word. The first word takes only the word draw.
inline std::string Words(std::uint64_t& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s += (NextRandom(rng) % 12 == 0) ? ". " : " ";
        s += kWords[NextRandom(rng) % (sizeof kWords / sizeof *kWords)];
    }
    return s;
}

// Builds a rich-text note: a fixed header with a font and a color table, eight words, a bold run
// and a red run, a paragraph mark, ten more words and an italic run.
inline std::string RtfNote(std::uint64_t& rng) {
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fprq1"
                    "\\fcharset0 Courier New;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
                    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                    "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    const std::string words = Words(rng, 8);
    for (char w : words) {
        auto ch = static_cast<unsigned char>(w);
        // In rich text, bytes of 0x80 and above are written as a hex escape; for example, byte
        // 0xab becomes \'ab. Bytes below 0x80 are copied as they are.
        if (ch >= 0x80) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\'%02x", ch);
            s += buf;
        } else {
            s += w;
        }
    }
    // The double spaces are needed because the space after a control word such as \b0 ends that
    // word and is not printed; a single space would join the words.
    s += " \\b bold\\b0  and \\cf1 red\\cf0  text\r\n\\par ";
    s += Words(rng, 10);
    s += "\\i  italic\\i0\r\n\\par }\r\n";
    return s;
}

// Writes the document; returns the number of bytes written, 0 on failure.
inline std::uint64_t WriteSyntheticDocument(const std::string& path, int categories, int notes,
                                            std::uint64_t seed = 0x9E3779B97F4A7C15ull) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::uint64_t rng = seed, bytes = 0;
    // bytes counts what is handed to fwrite. After the file opens, only the final fclose can turn
    // the result into 0.
    auto put = [&](const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), f);
        bytes += s.size();
    };
    std::string header = "0 0\r\nCatCount=" + std::to_string(categories) +
                         "\r\nTYVersion=201\r\nThumbtackCol=1\r\nThumbtackRow=1\r\nLabelCount=0\r\n"
                         "Class1=Class 1\r\nClass2=Class 2\r\nClass3=Class 3\r\nClass4=Class 4\r\n"
                         "Class1Background=16777215\r\nClass1Text=255\r\n"
                         "Class2Background=16777215\r\nClass2Text=24576\r\n"
                         "Class3Background=16777215\r\nClass3Text=8388608\r\n"
                         "Class4Background=16777215\r\nClass4Text=4227327\r\n"
                         "EmptyBackground=16777215\r\n~end~\r\n";
    put(header);
    for (int c = 1; c <= categories; ++c) {
        put("1 0 \r\nCategory " + std::to_string(c) + "~end~\r\n");
        for (int r = 1; r <= notes; ++r) {
            std::string options = " ";
            // Roughly one note in ten each gets [B], a class from 1 to 4, or a cursor position;
            // the other seven in ten get a bare space.
            switch (NextRandom(rng) % 10) {
            case 0:
                options = " [B]";
                break;
            case 1:
                options = " [Class]0" + std::to_string(1 + NextRandom(rng) % 4);
                break;
            case 2:
                options = " [CursorPosn]0000000042";
                break;
            default:
                break;
            }
            // Rows 3, 6, 9 and so on are rich text. The others get 6 to 25 words, because the
            // count is drawn before Words makes its own draws.
            std::string text = r % 3 == 0 ? RtfNote(rng) : Words(rng, 6 + NextRandom(rng) % 20);
            // About one plain note in four gets a second line of eight words; rich-text notes
            // never do.
            if (r % 3 != 0 && NextRandom(rng) % 4 == 0) text += "\r\n" + Words(rng, 8);
            put("0 0" + options + "\r\n" + text + "~end~\r\n");
        }
    }
    if (std::fclose(f) != 0) return 0;
    return bytes;
}

} // namespace tessary::bench
