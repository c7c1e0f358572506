/*
 * Converts between the editor's QTextDocument and the rich-text model: characters, character and
 * paragraph formats, whole documents, replaced selections and positions. Twips become pixels by
 * the primary screen's logical resolution, or by 96 dots per inch when there is no GUI application
 * or screen. Whole-text conversions go through small per-call caches, so each distinct format is
 * converted once. Indents travel as pixel margins plus twips properties, and reading a block
 * returns the stored twips exactly unless its margin was changed in pixels meanwhile.
 */
#include "editor/rtfadapter.h"

#include "core/text/win1252.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessary {

namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kObjectReplacement = 0xFFFC;

// Asks the screen only inside a GUI application, since a core application has no screens; a
// resolution that is not positive is refused, and 96 is used instead.
double LogicalDpi() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const double dpi = screen->logicalDotsPerInchX();
            if (dpi > 0) return dpi;
        }
    return 96.0;
}

// Conversions of the model's character formats, remembered: a text has few of them.
class ToQtFormats {
public:
    // A linear search is enough for the few formats of one text. At 32 entries the whole cache is
    // emptied, not one entry evicted. The returned reference lasts only until the next call that
    // adds a format, because a clear or a reallocation moves the entries; callers hand it straight
    // to Qt.
    const QTextCharFormat& operator()(const rtf::CharFormat& f) {
        for (const auto& [model, qt] : cache_)
            if (model == f) return qt;
        if (cache_.size() >= 32) cache_.clear();
        cache_.emplace_back(f, ToQtCharFormat(f));
        return cache_.back().second;
    }

private:
    std::vector<std::pair<rtf::CharFormat, QTextCharFormat>> cache_;
};

// And the other way, by Qt's format index.
class FromQtFormats {
public:
    // The format list is taken once at construction, so indexes refer to that snapshot; an index
    // outside it converts as an empty format, which takes the default point size.
    FromQtFormats(const QTextDocument& document, double defaultPointSize)
        : formats_(document.allFormats()), defaultPointSize_(defaultPointSize) {}
    const rtf::CharFormat& operator()(int index) {
        auto it = cache_.find(index);
        if (it == cache_.end()) {
            const QTextCharFormat f = index >= 0 && index < formats_.size()
                                          ? formats_[index].toCharFormat()
                                          : QTextCharFormat();
            // Callers copy the returned format at once, since a later insert may rehash the table
            // and move its entries.
            it = cache_.insert(index, FromQtCharFormat(f, defaultPointSize_));
        }
        return *it;
    }

private:
    const QList<QTextFormat> formats_;
    double defaultPointSize_;
    QHash<int, rtf::CharFormat> cache_;
};

// Uses the stored twips while they still match the pixel value to 0.01 px; otherwise the margin
// changed in pixels and is converted back. At 96 dpi, 720 twips is 48 px: a 48 px margin gives
// 720, a 60 px margin gives 900.
int IndentTwips(const QTextBlockFormat& f, int property, double pixels) {
    if (f.hasProperty(property)) {
        const int twips = f.intProperty(property);
        if (std::abs(TwipsToPixels(twips) - pixels) < 0.01) return twips;
    }
    return PixelsToTwips(pixels);
}

// The size for formats that set none: the default font's point size, else its pixel size by
// resolution (16 px at 96 dpi gives 12 pt), else 12 pt.
double DefaultPointSize(const QTextDocument& document) {
    const QFont font = document.defaultFont();
    if (font.pointSizeF() > 0) return font.pointSizeF();
    if (font.pixelSize() > 0) return font.pixelSize() * 72.0 / LogicalDpi();
    return 12.0;
}

// Sets both the block's format and its char format, which is the paragraph mark.
void SetBlockFormats(QTextDocument& document, int blockNumber, const QTextBlockFormat& block,
                     const QTextCharFormat& mark) {
    QTextCursor c(document.findBlockByNumber(blockNumber));
    c.setBlockFormat(block);
    c.setBlockCharFormat(mark);
}

} // namespace

// The reservation is a lower bound, as each character beyond the Basic Multilingual Plane takes
// two units.
QString ToQString(std::u32string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char32_t c : text) {
        if (c == 0x0B)
            out.append(QChar(kLineSeparator));
        else if (c >= 0x10000 && c <= 0x10FFFF) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else
            out.append(QChar(static_cast<char16_t>(c)));
    }
    return out;
}

// Unpaired surrogates pass through as single characters; object replacement characters are dropped
// and so have no model counterpart.
std::u32string FromQString(QStringView text) {
    std::u32string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.push_back(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else if (u == kLineSeparator) {
            out.push_back(0x0B);
        } else if (u != kObjectReplacement) {
            out.push_back(u);
        }
    }
    return out;
}

// 1440 twips make an inch.
double TwipsToPixels(int twips) {
    return twips * LogicalDpi() / 1440.0;
}

// Rounds to the nearest twip.
int PixelsToTwips(double pixels) {
    return static_cast<int>(std::lround(pixels * 1440.0 / LogicalDpi()));
}

QTextCharFormat ToQtCharFormat(const rtf::CharFormat& f) {
    QTextCharFormat q;
    if (!f.face.empty())
        q.setFontFamilies(QStringList{QString::fromUtf8(f.face.data(), qsizetype(f.face.size()))});
    // The model counts half-points: 24 becomes 12 pt.
    q.setFontPointSize(f.size / 2.0);
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    q.setFontStrikeOut(f.strikeOut);
    // The property is set only when protected; FromQtCharFormat reads an absent property as false.
    if (f.protect) q.setProperty(kProtectedProperty, true);
    // The automatic colour leaves no foreground, which the reading side takes as automatic again.
    if (!f.color.automatic) q.setForeground(QColor(f.color.Red(), f.color.Green(), f.color.Blue()));
    return q;
}

rtf::CharFormat FromQtCharFormat(const QTextCharFormat& q, double defaultPointSize) {
    rtf::CharFormat f;
    // Qt may carry the face as a family list or as the single family property; the first family in
    // the list wins.
    QStringList families = q.property(QTextFormat::FontFamilies).toStringList();
    QString face =
        families.isEmpty() ? q.stringProperty(QTextFormat::FontFamily) : families.first();
    const QByteArray utf8 = face.toUtf8();
    f.face = rtf::NormalizeFace(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    const double points =
        q.hasProperty(QTextFormat::FontPointSize) ? q.fontPointSize() : defaultPointSize;
    // Half-points, rounded and clamped to the model's range: 10.3 pt gives 20.6, then 21.
    f.size = std::clamp(static_cast<int>(std::lround(points * 2)), rtf::kMinSize, rtf::kMaxSize);
    // DemiBold and heavier count as bold; a format without a weight is not bold.
    f.bold = q.hasProperty(QTextFormat::FontWeight) && q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strikeOut = q.fontStrikeOut();
    f.protect = q.boolProperty(kProtectedProperty);
    // No brush, or a NoBrush foreground, leaves the colour as the model's default.
    if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush) {
        const QColor c = q.foreground().color().toRgb();
        f.color =
            rtf::Color::Rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
    }
    return f;
}

// Indents go in tweice: as pixel margins for layout and as twips properties that FromQtBlockFormat
// prefers.
QTextBlockFormat ToQtBlockFormat(const rtf::ParaFormat& p, QTextBlockFormat q) {
    switch (p.align) {
    case rtf::Align::Left:
        q.setAlignment(Qt::AlignLeft);
        break;
    case rtf::Align::Center:
        q.setAlignment(Qt::AlignHCenter);
        break;
    case rtf::Align::Right:
        q.setAlignment(Qt::AlignRight);
        break;
    case rtf::Align::Justify:
        q.setAlignment(Qt::AlignJustify);
        break;
    }
    q.setTextIndent(TwipsToPixels(p.firstIndent));
    q.setLeftMargin(TwipsToPixels(p.leftIndent));
    q.setRightMargin(TwipsToPixels(p.rightIndent));
    q.setProperty(kFirstIndentTwips, p.firstIndent);
    q.setProperty(kLeftIndentTwips, p.leftIndent);
    q.setProperty(kRightIndentTwips, p.rightIndent);
    return q;
}

rtf::ParaFormat FromQtBlockFormat(const QTextBlockFormat& q) {
    rtf::ParaFormat p;
    // Justify is tested first, as it is a separate flag; anything else that is not centred or
    // right keeps ParaFormat's default alignment.
    const Qt::Alignment h = q.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignJustify)
        p.align = rtf::Align::Justify;
    else if (h & Qt::AlignHCenter)
        p.align = rtf::Align::Center;
    else if (h & (Qt::AlignRight | Qt::AlignTrailing))
        p.align = rtf::Align::Right;
    p.firstIndent = IndentTwips(q, kFirstIndentTwips, q.textIndent());
    p.leftIndent = IndentTwips(q, kLeftIndentTwips, q.leftMargin());
    p.rightIndent = IndentTwips(q, kRightIndentTwips, q.rightMargin());
    return p;
}

// Each block becomes one paragraph, its char format the mark and its fragments the runs; an empty
// block gives a paragraph without runs.
rtf::RichText RichTextFromDocument(const QTextDocument& document) {
    FromQtFormats formats(document, DefaultPointSize(document));
    std::vector<rtf::Paragraph> paras;
    paras.reserve(static_cast<std::size_t>(document.blockCount()));
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        rtf::Paragraph p;
        p.format = FromQtBlockFormat(b.blockFormat());
        p.markFormat = formats(b.charFormatIndex());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Skips an invalid fragment so that no empty run is produced.
            if (!fragment.isValid()) continue;
            p.runs.push_back({formats(fragment.charFormatIndex()), FromQString(fragment.text())});
        }
        paras.push_back(std::move(p));
    }
    return rtf::RichText(std::move(paras));
}

// One edit block makes the replacement a single undo step. The document always keeps a first block
// after the removal, so paragraph 0 reformats it and later paragraphs insert new blocks. An empty
// RichText leaves one empty block with the formats it had.
void SetDocumentRichText(QTextDocument& document, const rtf::RichText& text) {
    ToQtFormats formats;
    QTextCursor c(&document);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    const auto& paras = text.Paragraphs();
    for (std::size_t i = 0; i < paras.size(); ++i) {
        const rtf::Paragraph& p = paras[i];
        const QTextBlockFormat block = ToQtBlockFormat(p.format);
        if (i == 0) {
            c.setBlockFormat(block);
            c.setBlockCharFormat(formats(p.markFormat));
        } else {
            c.insertBlock(block, formats(p.markFormat));
        }
        for (const rtf::Run& r : p.runs)
            c.insertText(ToQString(r.text), formats(r.format));
    }
    c.endEditBlock();
}

void ReplaceWithRichText(QTextCursor& cursor, const rtf::RichText& fragment) {
    QTextDocument& document = *cursor.document();
    // What the text after the range keeps: the paragraph the range ends in.
    const QTextBlock last = document.findBlock(cursor.selectionEnd());
    const QTextBlockFormat lastBlock = last.blockFormat();
    const QTextCharFormat lastMark = last.charFormat();
    // An open fragment with text that fills its paragraph brings its own format.
    const auto& paras = fragment.Paragraphs();
    // True only for a single paragraph with runs whose range starts at a block's start and ends
    // just before the separator of the last block; only then does the fragment's paragraph format
    // apply, on top of that paragraph's own.
    const bool fills =
        paras.size() == 1 && !paras[0].runs.empty() &&
        cursor.selectionStart() == document.findBlock(cursor.selectionStart()).position() &&
        cursor.selectionEnd() == last.position() + last.length() - 1;

    ToQtFormats formats;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Block number after the removal: the one the range started in.
    const int first = cursor.blockNumber();
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        for (const rtf::Run& r : paras[i].runs)
            cursor.insertText(ToQString(r.text), formats(r.format));
    }
    const int end = cursor.position();
    const int n = static_cast<int>(paras.size());
    // A single paragraph keeps the end paragraph's formats unless it fills that paragraph.
    if (n == 1) {
        SetBlockFormats(document, first,
                        fills ? ToQtBlockFormat(paras[0].format, lastBlock) : lastBlock, lastMark);
    } else {
        // All but the last block take the fragment's formats; the last joins the text after the
        // range and keeps the end paragraph's. Three paragraphs replacing text inside paragraph B:
        // blocks first and first+1 get fragment paragraphs 0 and 1, block first+2 keeps B's
        // formats.
        for (int k = 0; k + 1 < n; ++k)
            SetBlockFormats(document, first + k, ToQtBlockFormat(paras[std::size_t(k)].format),
                            formats(paras[std::size_t(k)].markFormat));
        SetBlockFormats(document, first + n - 1, lastBlock, lastMark);
    }
    cursor.endEditBlock();
    // Collapses the cursor after the inserted text; reformatting blocks moves no positions, so the
    // earlier end still holds.
    cursor.setPosition(end);
}

// A position at the block's end lies in no fragment and falls to the mark format below.
rtf::CharFormat CharFormatAt(const QTextDocument& document, int qtPosition) {
    const QTextBlock block = document.findBlock(qtPosition);
    const double pt = DefaultPointSize(document);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && qtPosition >= fragment.position() &&
            qtPosition < fragment.position() + fragment.length())
            return FromQtCharFormat(fragment.charFormat(), pt);
    }
    return FromQtCharFormat(block.charFormat(), pt);
}

// Counts UTF-16 units, skipping a low surrogate right after a high one so that a pair counts once;
// positions past the end count as the end. In "a😀b" (4 units), Qt position 3 is model position 2.
std::size_t ModelPosition(const QTextDocument& document, int qtPosition) {
    const QString raw = document.toRawText();
    const qsizetype end = std::clamp<qsizetype>(qtPosition, 0, raw.size());
    std::size_t pos = 0;
    for (qsizetype i = 0; i < end; ++i)
        if (!QChar::isLowSurrogate(raw[i].unicode()) || i == 0 ||
            !QChar::isHighSurrogate(raw[i - 1].unicode()))
            ++pos;
    return pos;
}

// The inverse walk: a surrogate pair advances two units for one model character, so model position
// 2 in "a😀b" is Qt position 3; a position past the end gives the text's length.
int QtPosition(const QTextDocument& document, std::size_t modelPosition) {
    const QString raw = document.toRawText();
    std::size_t seen = 0;
    qsizetype i = 0;
    while (i < raw.size() && seen < modelPosition) {
        if (QChar::isHighSurrogate(raw[i].unicode()) && i + 1 < raw.size() &&
            QChar::isLowSurrogate(raw[i + 1].unicode()))
            ++i;
        ++i;
        ++seen;
    }
    return static_cast<int>(i);
}

// One character per byte, so the result is as long as the input.
std::u32string FromWin1252ToU32(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (char ch : bytes)
        out.push_back(text::Win1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

} // namespace tessary
