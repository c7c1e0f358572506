// Provisional until the RTF reader lands.
#include "rtf/plain.h"
namespace tessary::rtf {
std::string PlainText1252(std::string_view rtf, std::size_t maxChars) {
    std::string s(rtf);
    if (maxChars && s.size() > maxChars) s.resize(maxChars);
    return s;
}
std::string PlainTextUtf8(std::string_view rtf) { return std::string(rtf); }
} // namespace tessary::rtf
