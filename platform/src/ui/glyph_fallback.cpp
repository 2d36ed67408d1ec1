// Glyph fallback: a character that the face chosen for it would draw as
// nothing is drawn from a face that has it.
//
// Qt falls back to another family only for a character the face does not
// map at all.  Some faces map characters to empty outlines: the CJK face
// installed here maps "℃" (and a few more) to a blank glyph, so "80～120℃"
// came out as "80～120" in every page font.  Texts drawn by the standard
// controls (labels, buttons, the shown entry of a combo box, the entries of
// its open list) go through the application style; this style draws such a
// text run by run, each blank character in a face that draws it.
#include <QApplication>
#include <QFontDatabase>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QRawFont>
#include <QStyleOptionMenuItem>
#include <QStyleOptionViewItem>
#include <QTextLayout>

#include <map>
#include <optional>
#include <mutex>
#include <utility>
#include <vector>

#include "gdi_impl.h"
#include "wnd_impl.h"

namespace {

// Faces that draw the symbols the CJK face leaves blank, in order of preference.
const char* const kSymbolFaces[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "FreeSans", "Noto Sans"};

std::mutex g_cacheMutex;

// Whether the face maps `c`, and whether its outline for it is empty.
struct GlyphOfFace {
    bool mapped = false;
    bool blank = false;
};

GlyphOfFace LookUp(const QString& family, char32_t c) {
    static std::map<std::pair<QString, char32_t>, GlyphOfFace> cache;
    std::lock_guard lock(g_cacheMutex);
    const auto key = std::make_pair(family, c);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Matching a family to its face is the dear part: once per family.
    static std::map<QString, QRawFont> faces;
    auto face = faces.find(family);
    if (face == faces.end()) {
        QFont font(family);
        font.setPixelSize(16);
        face = faces.emplace(family, QRawFont::fromFont(font)).first;
    }
    const QRawFont& raw = face->second;
    GlyphOfFace glyph;
    if (raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0) {
        const QString text = QString::fromUcs4(&c, 1);
        int count = 2;
        quint32 indexes[2] = {0, 0};
        if (raw.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), indexes, &count) && count == 1 &&
            indexes[0] != 0) {
            glyph.mapped = true;
            glyph.blank = raw.pathForGlyph(indexes[0]).isEmpty();
        }
    }
    cache.emplace(key, glyph);
    return glyph;
}

bool Drawable(char32_t c) {
    // Blanks, controls and format characters draw nothing in any face.
    return c > 0x7F && !QChar::isSpace(c) && QChar::category(c) != QChar::Other_Format &&
           QChar::category(c) != QChar::Other_Control && c != 0x3164;   // the Hangul filler is blank by design
}

QStringList FamiliesOf(const QFont& font) {
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    return families;
}

// The face that draws `c` in place of the font's blank glyph, or nothing
// when the font draws it (or no face here has it).
// An ideograph is never drawn blank by a face that maps it, and none of the
// symbol faces has one: only the other characters need their outline looked
// at, which loads the glyph.
bool Ideograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

std::optional<QString> SubstituteFace(const QFont& font, char32_t c) {
    if (!Drawable(c) || Ideograph(c)) return std::nullopt;
    for (const QString& family : FamiliesOf(font)) {
        const GlyphOfFace glyph = LookUp(family, c);
        if (!glyph.mapped) continue;
        if (!glyph.blank) return std::nullopt;
        break;   // the face Qt would choose draws it blank
    }
    for (const char* candidate : kSymbolFaces) {
        const QString face = QString::fromLatin1(candidate);
        const GlyphOfFace glyph = LookUp(face, c);
        if (glyph.mapped && !glyph.blank) return face;
    }
    return std::nullopt;
}

// The stretches of the text that another face draws, as text formats;
// empty when the font draws every character.
QList<QTextLayout::FormatRange> SubstitutesOf(const QFont& font, const QString& text) {
    QList<QTextLayout::FormatRange> ranges;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const char32_t c = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (const std::optional<QString> face = SubstituteFace(font, c)) {
            if (!ranges.isEmpty() && ranges.back().start + ranges.back().length == i &&
                ranges.back().format.fontFamilies().toStringList() == QStringList{*face}) {
                ranges.back().length += static_cast<int>(length);
            } else {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(i);
                range.length = static_cast<int>(length);
                range.format.setFontFamilies({*face});
                ranges.push_back(range);
            }
        }
        i += length;
    }
    return ranges;
}

// A text drawn at its baseline, each blank character in a face that draws it.
void DrawRunWithFallback(QPainter* painter, const QPointF& baseline, const QFont& font, const QString& text,
                         const QColor& colour) {
    QTextLayout layout(text, font);
    layout.setFormats(SubstitutesOf(font, text));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setNumColumns(static_cast<int>(text.size()));
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    painter->save();
    painter->setPen(colour);
    layout.draw(painter, QPointF(baseline.x(), baseline.y() - line.ascent()));
    painter->restore();
}

// Where a style draws the texts of a control: a paint device that draws
// nothing and keeps each text run (its baseline, font, colour and
// characters).  Its metrics are those of the device the control is drawn
// on, so the style lays the texts out exactly as it does there.
class TextRunDevice : public QPaintDevice {
public:
    struct Run {
        QPointF baseline;
        QFont font;
        QColor colour;
        QString text;
    };

    explicit TextRunDevice(const QPaintDevice* like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<Run>& Runs() const { return engine_.runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return like_->width();
        case PdmHeight: return like_->height();
        case PdmWidthMM: return like_->widthMM();
        case PdmHeightMM: return like_->heightMM();
        case PdmNumColors: return like_->colorCount();
        case PdmDepth: return like_->depth();
        case PdmDpiX: return like_->logicalDpiX();
        case PdmDpiY: return like_->logicalDpiY();
        case PdmPhysicalDpiX: return like_->physicalDpiX();
        case PdmPhysicalDpiY: return like_->physicalDpiY();
        case PdmDevicePixelRatio: return like_->devicePixelRatio();
        case PdmDevicePixelRatioScaled: return static_cast<int>(like_->devicePixelRatioF() * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        std::vector<Run> runs;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyPen) pen_ = state.pen();
            if (state.state() & DirtyTransform) transform_ = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            runs.push_back({transform_.map(p), item.font(), pen_.color(), item.text()});
        }
    private:
        QPen pen_;
        QTransform transform_;
    };
    const QPaintDevice* like_;
    mutable Engine engine_;
};

class GlyphFallbackStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (!ui_detail::IsDeferredStandardIcon(icon)) return QProxyStyle::standardIcon(icon, option, widget);
        // The option (its layout direction) is kept; the widget is not asked
        // of these icons and may be gone by the time one is drawn.
        const QStyleOption kept = option ? *option : QStyleOption();
        const bool hasOption = option != nullptr;
        return ui_detail::DeferredStandardIcon([this, icon, kept, hasOption] {
            return QProxyStyle::standardIcon(icon, hasOption ? &kept : nullptr, nullptr);
        });
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        if (!ui_detail::DrawTextWithFallback(painter, rect, flags, text, textRole == QPalette::NoRole
                                                                              ? painter->pen().color()
                                                                              : palette.color(textRole)))
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem) {
            DrawMenuItem(option, painter, widget);
            return;
        }
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (element != CE_ItemViewItem || item == nullptr || item->text.isEmpty() ||
            SubstitutesOf(item->font, item->text).isEmpty()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The item without its text, then the text with its substitutes.
        QStyleOptionViewItem bare(*item);
        bare.text.clear();
        QProxyStyle::drawControl(element, &bare, painter, widget);
        const QRect textRect = subElementRect(SE_ItemViewItemText, item, widget).adjusted(3, 0, -3, 0);
        const QPalette::ColorGroup group = item->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const QColor colour = item->palette.color(group, item->state & State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text);
        painter->save();
        painter->setFont(item->font);
        ui_detail::DrawTextWithFallback(painter, textRect, static_cast<int>(item->displayAlignment), item->text, colour);
        painter->restore();
    }

private:
    // An entry of a menu or of an open combo box list: the style draws its
    // text straight onto the painter, not through drawItemText.  The entry
    // is drawn without its text, and the text where the style puts it (its
    // runs as the style draws them, recorded) with the substitutes.
    void DrawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item == nullptr || item->text.isEmpty() || SubstitutesOf(item->font, item->text).isEmpty() ||
            painter->device() == nullptr) {
            QProxyStyle::drawControl(CE_MenuItem, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem bare(*item);
        bare.text.clear();
        QProxyStyle::drawControl(CE_MenuItem, &bare, painter, widget);
        TextRunDevice runs(painter->device());
        {
            QPainter recorder(&runs);
            recorder.setTransform(painter->transform());
            QProxyStyle::drawControl(CE_MenuItem, option, &recorder, widget);
        }
        const QTransform back = painter->transform().inverted();
        for (const TextRunDevice::Run& run : runs.Runs())
            DrawRunWithFallback(painter, back.map(run.baseline), run.font, run.text, run.colour);
    }
};

}  // namespace

namespace ui_detail {

bool DrawTextWithFallback(QPainter* painter, const QRect& rect, int flags, const QString& text, const QColor& colour) {
    // Texts with a mnemonic mark are left to Qt.
    if (text.isEmpty() || text.contains(QChar('&'))) return false;
    const QList<QTextLayout::FormatRange> substitutes = SubstitutesOf(painter->font(), text);
    if (substitutes.isEmpty()) return false;
    QString lines = text;
    lines.replace(QChar('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, painter->font());
    layout.setFormats(substitutes);
    QTextOption option(Qt::Alignment(flags) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(flags & Qt::TextWordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    qreal top = rect.top();
    if (flags & Qt::AlignBottom) top = rect.bottom() + 1 - height;
    else if (flags & Qt::AlignVCenter) top = rect.top() + (rect.height() - height) / 2;
    painter->save();
    if (!(flags & Qt::TextDontClip)) painter->setClipRect(rect, Qt::IntersectClip);
    painter->setPen(colour);
    layout.draw(painter, QPointF(rect.left(), top));
    painter->restore();
    return true;
}

void InstallGlyphFallback() { QApplication::setStyle(new GlyphFallbackStyle); }

}  // namespace ui_detail
