// Font faces asked for by name map to installed families; every font keeps
// the CJK family as a fallback so Chinese text renders whatever face was asked.
#include <QFontDatabase>
#include <QStringList>

#include <cstring>
#include <map>
#include <mutex>

#include "gdi_impl.h"
#include "wnd_impl.h"

namespace {

const char* const kCjkFamily = "WenQuanYi Micro Hei";

struct FaceRule {
    const char* asked;
    const char* candidates[4];
};

// Candidates in order of preference; the first installed one wins.
const FaceRule kRules[] = {
    {"宋体", {"SimSun", "Noto Serif CJK SC", "WenQuanYi Micro Hei", nullptr}},
    {"新宋体", {"NSimSun", "Noto Serif CJK SC", "WenQuanYi Micro Hei", nullptr}},
    {"SimSun", {"SimSun", "Noto Serif CJK SC", "WenQuanYi Micro Hei", nullptr}},
    {"黑体", {"SimHei", "Noto Sans CJK SC", "WenQuanYi Micro Hei", nullptr}},
    {"SimHei", {"SimHei", "Noto Sans CJK SC", "WenQuanYi Micro Hei", nullptr}},
    {"微软雅黑", {"Microsoft YaHei", "Noto Sans CJK SC", "WenQuanYi Micro Hei", nullptr}},
    {"楷体", {"KaiTi", "AR PL UKai CN", "WenQuanYi Micro Hei", nullptr}},
    {"Times New Roman", {"Times New Roman", "Liberation Serif", "DejaVu Serif", nullptr}},
    {"Arial", {"Arial", "Liberation Sans", "DejaVu Sans", nullptr}},
    {"MS Shell Dlg", {"Tahoma", "Liberation Sans", "WenQuanYi Micro Hei", "DejaVu Sans"}},
    {"MS Shell Dlg 2", {"Tahoma", "Liberation Sans", "WenQuanYi Micro Hei", "DejaVu Sans"}},
    {"MS Sans Serif", {"Liberation Sans", "WenQuanYi Micro Hei", "DejaVu Sans", nullptr}},
    {"Tahoma", {"Tahoma", "Liberation Sans", "DejaVu Sans", nullptr}},
    {"Courier New", {"Courier New", "Liberation Mono", "DejaVu Sans Mono", nullptr}},
};

bool Installed(const QString& family) { return QFontDatabase::hasFamily(family); }

std::string FindInstalledFamily(std::string_view faceName) {
    const QString asked = QString::fromUtf8(faceName.data(), static_cast<qsizetype>(faceName.size()));
    for (const FaceRule& rule : kRules) {
        if (asked.compare(QString::fromUtf8(rule.asked), Qt::CaseInsensitive) != 0) continue;
        for (const char* candidate : rule.candidates) {
            if (candidate && Installed(QString::fromUtf8(candidate))) return candidate;
        }
    }
    if (!asked.isEmpty() && Installed(asked)) return asked.toUtf8().toStdString();
    if (Installed(QString::fromUtf8(kCjkFamily))) return kCjkFamily;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toUtf8().toStdString();
}

}  // namespace

// Asking the font database whether a family is installed goes through the
// system's font configuration each time, and every window and every paint
// makes fonts: each face name is resolved once.  The program adds no fonts
// while it runs, so an answer never goes stale.
std::string ResolveFontFamily(std::string_view faceName) {
    struct Resolved {
        std::mutex lock;
        std::map<std::string, std::string, std::less<>> families;
    };
    static Resolved* resolved = new Resolved;   // fonts may still be made during exit
    {
        std::lock_guard hold(resolved->lock);
        if (const auto it = resolved->families.find(faceName); it != resolved->families.end()) return it->second;
    }
    std::string family = FindInstalledFamily(faceName);
    std::lock_guard hold(resolved->lock);
    return resolved->families.emplace(std::string(faceName), std::move(family)).first->second;
}

QFont MakeQFont(const LOGFONT& lf) {
    QFont font;
    const std::string family = ResolveFontFamily(lf.lfFaceName);
    font.setFamilies({QString::fromUtf8(family.c_str()), QString::fromUtf8(kCjkFamily)});
    // A negative height is the character height; a positive one the cell
    // height, of which the character takes about seven eighths.
    int pixels = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight * 7 + 4) / 8;
    if (pixels <= 0) pixels = 12;
    font.setPixelSize(pixels);
    const int weight = lf.lfWeight <= 0 ? 400 : std::clamp(static_cast<int>(lf.lfWeight), 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

namespace ui_detail {

QFont DialogFont(const char* face, int points) {
    LOGFONT lf;
    std::strncpy(lf.lfFaceName, face ? face : "MS Shell Dlg", sizeof(lf.lfFaceName) - 1);
    lf.lfHeight = -((points > 0 ? points : 8) * 96 + 36) / 72;   // points at 96 DPI, rounded
    return MakeQFont(lf);
}

void ApplyFont(QWidget* widget, const CFont* font) {
    if (!widget || !font) return;
    HFONT h = font->GetSafeHandle();
    if (h && h->valid) widget->setFont(h->font);
}

}  // namespace ui_detail
