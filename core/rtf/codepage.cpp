/*
 * Turns bytes in a Windows code page, reached from an RTF charset number, into Unicode code
 * points. Single-byte pages go through a 256-entry table, built once per page with iconv and
 * shared by every thread. Double-byte pages keep one iconv handle per page inside a ByteDecoder,
 * which holds a pending lead byte between Feed calls. Pages without a converter fall back to 1252,
 * and DecodeToUtf8 runs one decoder over a whole string.
 */
#include "core/rtf/codepage.h"

#include "core/text/win1252.h"

#include <array>
#include <bit>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace tessary::rtf {
namespace {

// Returns null for pages with no name here, 1252 included; those pages are handled by
// Win1252ToUnicode instead.
const char* IconvName(int codePage) {
    switch (codePage) {
    case 437:
        return "CP437";
    case 850:
        return "CP850";
    case 866:
        return "CP866";
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    case 1361:
        return "JOHAB";
    case 10000:
        return "MACINTOSH";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 28591:
        return "ISO-8859-1";
    case 28592:
        return "ISO-8859-2";
    case 28595:
        return "ISO-8859-5";
    case 28597:
        return "ISO-8859-7";
    case 28605:
        return "ISO-8859-15";
    default:
        return nullptr;
    }
}

bool IsDoubleByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1361;
}

// Converts one character's bytes with an open iconv handle; U+FFFD when it fails.
char32_t Convert(iconv_t cd, const unsigned char* bytes, size_t n) {
    // Calling iconv with null input resets its shift state, so each character converts without
    // regard to the one before.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {char(bytes[0]), n > 1 ? char(bytes[1]) : '\0'};
    char32_t out[2] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = n, outLeft = sizeof out;
    // Fails unless all `n` input bytes are consumed and exactly one char32_t is produced. An input
    // that yields two code points also gives U+FFFD.
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0 ||
        outLeft != sizeof out - sizeof(char32_t))
        return 0xFFFD;
    return out[0];
}

iconv_t OpenToUtf32(const char* name) {
    // The UTF-32 byte order matches the host's, so the output reads directly as native char32_t
    // values.
    return iconv_open(std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE", name);
}

using Table = std::array<char32_t, 256>;

// One table per single-byte code page, built on first use and kept for the process.
const char32_t* SingleByteTable(int codePage) {
    // The table this thread asked for last, without the lock (every rich note asks, and
    // Find Notes converts on two threads): tables are never freed.
    thread_local int lastCodePage = -1;
    thread_local const char32_t* lastTable = nullptr;
    // Repeated asks for the same page on one thread skip the lock. The cached pointer stays valid
    // because the map's entries are never erased.
    if (codePage == lastCodePage) return lastTable;
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<Table>> tables;
    std::lock_guard lock(mutex);
    auto& slot = tables[codePage];
    if (!slot) {
        slot = std::make_unique<Table>();
        // Page 1252, any page without a name, and any page iconv cannot open take the whole table
        // from Win1252ToUnicode. Bytes below 0x80 always come from there.
        const char* name = codePage == 1252 ? nullptr : IconvName(codePage);
        iconv_t cd = name ? OpenToUtf32(name) : iconv_t(-1);
        for (int b = 0; b < 256; ++b) {
            auto byte = static_cast<unsigned char>(b);
            (*slot)[b] = b < 0x80 || cd == iconv_t(-1) ? text::Win1252ToUnicode(byte)
                                                       : Convert(cd, &byte, 1);
        }
        if (cd != iconv_t(-1)) iconv_close(cd);
    }
    lastCodePage = codePage;
    lastTable = slot->data();
    return lastTable;
}

} // namespace

// Any charset not listed gives 0, which SetCodePage turns into 1252 because IconvName has no name
// for it.
int CodePageOfCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 1252; // symbol fonts: keep the bytes as they are
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

ByteDecoder::~ByteDecoder() {
    // Skips the handles that iconv_open failed to open.
    for (auto& [cp, cd] : converters_)
        if (cd != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd));
}

void ByteDecoder::SetCodePage(int codePage) {
    // Setting the current page again keeps any pending lead byte; a real change drops it.
    if (codePage == codePage_) return;
    pendingLead_ = -1;
    if (IsDoubleByte(codePage)) {
        // The open result is stored even when it fails, so a page that failed once is not tried
        // again and falls through to 1252.
        auto [it, fresh] = converters_.try_emplace(codePage, nullptr);
        if (fresh) it->second = OpenToUtf32(IconvName(codePage));
        if (it->second != reinterpret_cast<void*>(-1)) {
            codePage_ = codePage;
            doubleByte_ = true;
            table_ = nullptr;
            return;
        }
        codePage = 1252;
    }
    if (!IconvName(codePage)) codePage = 1252;
    // Checked again after a fallback, so switching from 1252 to an unsupported page does not fetch
    // the table again.
    if (codePage == codePage_) return;
    codePage_ = codePage;
    doubleByte_ = false;
    table_ = SingleByteTable(codePage);
}

// 932 and 1361 have their own lead ranges; every other double-byte page uses 0x81 to 0xFE.
bool ByteDecoder::IsLead(unsigned char b) const {
    switch (codePage_) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 1361:
        return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default:
        return b >= 0x81 && b <= 0xFE;
    }
}

char32_t ByteDecoder::DecodePair(unsigned char lead, unsigned char trail) {
    unsigned char bytes[2] = {lead, trail};
    return Convert(static_cast<iconv_t>(converters_[codePage_]), bytes, 2);
}

// Returns how many code points were written: 0 while a lead byte waits, 1 normally, and 2 for a
// broken pair. For example, in page 936 the bytes B0 then A1 return 0 and then 1.
int ByteDecoder::Feed(unsigned char byte, char32_t out[2]) {
    if (!doubleByte_) {
        out[0] = table_[byte];
        return 1;
    }
    if (pendingLead_ >= 0) {
        auto lead = static_cast<unsigned char>(pendingLead_);
        pendingLead_ = -1;
        if (byte >= 0x40) {
            out[0] = DecodePair(lead, byte);
            return 1;
        }
        out[0] = 0xFFFD;
        out[1] = byte; // below 0x40: the same in every East Asian code page
        return 2;
    }
    if (byte >= 0x80 && IsLead(byte)) {
        pendingLead_ = byte;
        return 0;
    }
    if (byte < 0x80) {
        out[0] = byte;
        return 1;
    }
    // A high byte that is not a lead byte is converted on its own.
    out[0] = Convert(static_cast<iconv_t>(converters_[codePage_]), &byte, 1);
    return 1;
}

std::string DecodeToUtf8(std::string_view bytes, int codePage) {
    ByteDecoder decoder;
    decoder.SetCodePage(codePage);
    std::string out;
    char32_t chars[2];
    for (char c : bytes) {
        int n = decoder.Feed(static_cast<unsigned char>(c), chars);
        for (int i = 0; i < n; ++i)
            text::AppendUtf8(out, chars[i]);
    }
    // A true result from DropPending adds one U+FFFD at the end.
    if (decoder.DropPending()) text::AppendUtf8(out, 0xFFFD);
    return out;
}

} // namespace tessary::rtf
