// Byte decoding in the code pages RTF text may use.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tessary::rtf {

// The code page a font charset (\fcharset) stands for, or 0 when the charset leaves it to
// the document (\ansicpg).
int CodePageOfCharset(int charset);

// Decodes bytes of one code page, one at a time: the single-byte Windows, DOS and Mac code
// pages through a table, and the double-byte East Asian ones (932, 936, 949, 950, 1361)
// character by character. Code pages the system cannot convert read as Windows-1252.
class ByteDecoder {
public:
    ByteDecoder() { SetCodePage(1252); }
    ~ByteDecoder();
    ByteDecoder(const ByteDecoder&) = delete;
    ByteDecoder& operator=(const ByteDecoder&) = delete;

    void SetCodePage(int codePage);
    int CodePage() const { return codePage_; }

    // Feeds one byte. Returns how many characters it completed (0, 1 or 2) into out: 0 when
    // the byte leads a double-byte character, 2 when a lead byte is followed by a byte that
    // cannot trail it (U+FFFD, then that byte on its own).
    int Feed(unsigned char byte, char32_t out[2]);

    bool Pending() const { return pendingLead_ >= 0; }

    // Forgets a lead byte still waiting for its trail byte; true if there was one.
    bool DropPending() {
        bool had = pendingLead_ >= 0;
        pendingLead_ = -1;
        return had;
    }

private:
    char32_t DecodePair(unsigned char lead, unsigned char trail);
    bool IsLead(unsigned char byte) const;

    int codePage_ = 0;
    const char32_t* table_ = nullptr; // single-byte code pages
    bool doubleByte_ = false;
    int pendingLead_ = -1;
    std::map<int, void*> converters_; // iconv handles of the double-byte code pages used
};

// All of `bytes` in `codePage` as UTF-8.
std::string DecodeToUtf8(std::string_view bytes, int codePage);

} // namespace tessary::rtf
