// Reads arbitrary bytes as RTF through every path and checks what must always hold: the
// plain-text pass and the model agree, the writer's output reads back to the same model and
// writes the same bytes again, and a selection written as RTF reads back as that selection.
#include "core/rtf/plain.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary::rtf;
    std::string_view rtf(reinterpret_cast<const char*>(data), size);

    std::string plain = PlainText1252(rtf);
    std::string cut = PlainText1252(rtf, 1 + size % 17);
    Check(cut.size() <= 1 + size % 17 && plain.compare(0, cut.size(), cut) == 0);
    std::string utf8 = PlainTextUtf8(rtf);

    RichText text = ReadRtf(rtf);
    Check(text.PlainTextUtf8() == utf8);
    Check(text.PlainText1252() == plain);

    std::string written = WriteRtf(text);
    RichText again = ReadRtf(written);
    Check(again == text);
    Check(WriteRtf(again) == written);

    // A selection chosen by the first bytes.
    std::size_t length = text.Length();
    std::size_t start = size > 0 ? data[0] * 7 % (length + 1) : 0;
    std::size_t count = size > 1 ? data[1] * 13 % (length - start + 1) : 0;
    RichText slice = text.Slice(start, count);
    Check(slice.Length() == count);
    Check(ReadRtfFragment(WriteRtf(text, start, count)) == slice);
    RichText replaced = text;
    replaced.Replace(start, count, slice);
    Check(replaced == text);

    return 0;
}
