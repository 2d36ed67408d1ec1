/*
 * Turns the numeric codes an instrument reports into texts in Chinese and English. The rows of a
 * table are written once; Make expands them at compile time into two arrays, and the table's
 * function returns a reference to a static pair made from them, so a caller may keep that
 * reference. Make relies on MakeEntry to copy a text into the entry itself. RangeUnits takes
 * another path: it is built on its first call from the shared unit table and gives both languages
 * the same list.
 */
#include "information/code_tables.h"

#include "common/unit_table.h"

#include <array>
#include <cstddef>

namespace information {
namespace {

using page::CodeText;

// A row as written in the source, with pointers to literals; Make copies it into the CodeText
// form, which carries its characters inside.
struct Row {
    int code;
    const char* chinese;
    const char* english;  // null: as the Chinese text
};

// Copies at most one byte less than the array holds. The array starts zeroed, so the text always
// ends in a zero: "CTW" fills three bytes and the rest stay 0. A longer text is cut without any
// error, and the cut counts bytes, so it can fall inside a Chinese character.
constexpr CodeText MakeEntry(int code, const char* text) {
    CodeText entry{code, {}};
    for (std::size_t k = 0; k + 1 < sizeof entry.text && text[k] != '\0'; ++k) entry.text[k] = text[k];
    return entry;
}

// Both arrays have the length and order of the rows, so index k stands for the same code in either
// language.
template <std::size_t N>
struct Tables {
    std::array<CodeText, N> chinese{};
    std::array<CodeText, N> english{};
};

template <std::size_t N>
constexpr Tables<N> Make(const Row (&rows)[N]) {
    // The empty braces on the members matter here: they give every entry a value before the loop,
    // as compile-time evaluation requires.
    Tables<N> t;
    for (std::size_t k = 0; k < N; ++k) {
        t.chinese[k] = MakeEntry(rows[k].code, rows[k].chinese);
        // The row {2, "CTW", nullptr} gives "CTW" in both languages, while {251, "没有", "None"}
        // gives a text of its own to each.
        t.english[k] = MakeEntry(rows[k].code, rows[k].english != nullptr ? rows[k].english : rows[k].chinese);
    }
    return t;
}

// One function per table: the rows once, both languages built from them.
#define INFORMATION_TABLE(name, ...)                                   \
    const CodeTables& name() {                                         \
        static constexpr Row rows[] = __VA_ARGS__;                     \
        static constexpr auto tables = Make(rows);                     \
        static const CodeTables view{tables.chinese, tables.english};  \
        return view;                                                   \
    }

}  // namespace

namespace process {
// Codes in this group have gaps and mean something only within their own table: 2 is CTW as a seal
// type but stainless steel as an isolator. An entry must be found by its code, never by its
// position. Codes 251, 252 and 253 read None, Unknown and Special wherever they occur, but not
// every table has all three: ModuleFill has only 252, MeterInstallation lacks 253.
INFORMATION_TABLE(RemoteSealType, {{2, "CTW", nullptr}, {3, "EFW", nullptr}, {4, "PFW", nullptr}, {5, "RFW", nullptr},
                                   {6, "RTW", nullptr}, {7, "SCW", nullptr}, {8, "SSW", nullptr},
                                   {251, "没有", "None"}, {252, "未知", "Unknown"}, {253, "特殊", "Special"}})
INFORMATION_TABLE(RemoteSealIsolator, {{2, "316不锈钢", "316 Stainless Steel"}, {3, "哈氏合金", "Hastelloy C"},
                                       {5, "钽", "Tantalum"}, {251, "没有", "None"}, {252, "未知", "Unknown"},
                                       {253, "特殊", "Special"}})
INFORMATION_TABLE(FlangeType, {{12, "Conventional", nullptr}, {13, "Coplanar", nullptr}, {14, "Remote Seal", nullptr},
                               {15, "Lvl;3in,c 150(ANSI)", nullptr}, {16, "Lvl;4in,c 150(ANSI)", nullptr},
                               {17, "Lvl;3in,c 300(ANSI)", nullptr}, {18, "Lvl;4in,c 300(ANSI)", nullptr},
                               {19, "Level_80_40", nullptr}, {20, "Lvl;DN80,PN40", nullptr},
                               {21, "Lvl;DN100,PN10/16", nullptr}, {251, "没有", "None"}, {252, "未知", "Unknown"},
                               {253, "特殊", "Special"}})
INFORMATION_TABLE(ORingMaterial, {{10, "聚四氟乙烯", "PTFE (Teflon)"}, {11, "氟橡胶", "Viton"}, {12, "丁腈橡胶", "Buna-N"},
                                  {13, "乙丙橡胶", "Ethyl-Prop"}, {251, "没有", "None"}, {252, "未知", "Unknown"},
                                  {253, "特殊", "Special"}})
INFORMATION_TABLE(DrainVentMaterial, {{2, "316不锈钢", "316 Stainless Steel"}, {3, "哈氏合金", "Hastelloy C"},
                                      {4, "蒙耐尔", "Monel"}, {251, "没有", "None"}, {252, "未知", "Unknown"},
                                      {253, "特殊", "Special"}})
INFORMATION_TABLE(ModuleIsolator, {{2, "316不锈钢", "316 Stainless Steel"}, {3, "哈氏合金", "Hastelloy C"},
                                   {4, "蒙耐尔", "Monel"}, {5, "钽", "Tantalum"}, {15, "蒙耐尔镀金", "Gold/Monel"},
                                   {251, "没有", "None"}, {252, "未知", "Unknown"}, {253, "特殊", "Special"}})
INFORMATION_TABLE(RemoteSealFill, {{2, "硅油", "Silicone oil"}, {3, "800号油", "Syltherm 800"}, {4, "惰性油", "Inert"},
                                   {5, "甘油/水", "Glycerin/H2O"}, {6, "丙烯二醇/水", "Prop Gly/H2O"},
                                   {7, "Neobee/M20", nullptr}, {8, "Ohm(0—1000)", nullptr}, {251, "没有", "None"},
                                   {252, "未知", "Unknown"}, {253, "特殊", "Special"}})
INFORMATION_TABLE(NumberOfSeals, {{1, "1个", "One"}, {2, "2个", "Two"}, {251, "没有", "None"}, {252, "未知", "Unknown"},
                                  {253, "特殊", "Special"}})
INFORMATION_TABLE(FlangeMaterial, {{0, "碳钢", "Carbon Steel"}, {2, "316不锈钢", "316 Stainless Steel"},
                                   {3, "哈氏合金", "Hastelloy C"}, {4, "蒙耐尔", "Monel"}, {251, "没有", "None"},
                                   {252, "未知", "Unknown"}, {253, "特殊", "Special"}})
INFORMATION_TABLE(MeterInstallation, {{0, "未安装", "Not installd"}, {1, "已安装", "Installd"}, {251, "没有", "None"},
                                      {252, "未知", "Unknown"}})
INFORMATION_TABLE(ModuleFill, {{1, "硅油", "Silicone oil"}, {2, "惰性液", "Inert"}, {252, "未知", "Unknown"}})
}  // namespace process

namespace installation {
// The codes in this group run from 0 without gaps. WorkingPressure and WorkingPressureFirst cannot
// stand in for each other: the second has no 11.0 MPa, so its later codes are one lower. Code 10
// is 11.0 MPa in the first and 15.0 MPa in the second, and Class150 is 16 against 15.
// ExplosionProofFirst has no English texts, so it shows Chinese in both languages.
INFORMATION_TABLE(Mode, {{0, "水平", "Horizontal"}, {1, "垂直", "Vertical"}, {2, "底侧", "Bottom"}, {3, "顶侧", "Top"},
                         {4, "侧侧", "Side"}, {5, "内装", "Inside"}, {6, "其他", "Other"}})
INFORMATION_TABLE(WorkingPressure,
                  {{0, "0.25 MPa", nullptr}, {1, "0.6 MPa", nullptr}, {2, "1.0 MPa", nullptr}, {3, "1.6 MPa", nullptr},
                   {4, "2.0 MPa", nullptr}, {5, "2.5  MPa", nullptr}, {6, "4.0  MPa", nullptr}, {7, "5.0  MPa", nullptr},
                   {8, "6.3  MPa", nullptr}, {9, "10.0 MPa", nullptr}, {10, "11.0 MPa", nullptr},
                   {11, "15.0 MPa", nullptr}, {12, "16.0 MPa", nullptr}, {13, "25.0 MPa", nullptr},
                   {14, "26.0 MPa", nullptr}, {15, "42.0 MPa", nullptr}, {16, "Class150", nullptr},
                   {17, "Class300", nullptr}, {18, "Class600", nullptr}, {19, "Class900", nullptr},
                   {20, "Class1500", nullptr}, {21, "Class2500", nullptr}})
INFORMATION_TABLE(WorkingPressureFirst,
                  {{0, "0.25 MPa", nullptr}, {1, "0.6  MPa", nullptr}, {2, "1.0  MPa", nullptr}, {3, "1.6  MPa", nullptr},
                   {4, "2.0  MPa", nullptr}, {5, "2.5  MPa", nullptr}, {6, "4.0  MPa", nullptr}, {7, "5.0  MPa", nullptr},
                   {8, "6.3  MPa", nullptr}, {9, "10.0 MPa", nullptr}, {10, "15.0 MPa", nullptr},
                   {11, "16.0 MPa", nullptr}, {12, "25.0 MPa", nullptr}, {13, "26.0 MPa", nullptr},
                   {14, "42.0 MPa", nullptr}, {15, "Class150", nullptr}, {16, "Class300", nullptr},
                   {17, "Class600", nullptr}, {18, "Class900", nullptr}, {19, "Class1500", nullptr},
                   {20, "Class2500", nullptr}})
INFORMATION_TABLE(MediumTemperature, {{0, "0℃以下", "Below 0℃"}, {1, "0～80℃", nullptr}, {2, "80～120℃", nullptr},
                                      {3, "120～200℃", nullptr}, {4, "200～400℃", nullptr}})
INFORMATION_TABLE(InterfaceType, {{0, "法兰连接", "Flange"}, {1, "螺纹连接", "Threaded"}})
INFORMATION_TABLE(TubeMaterial, {{0, "304", nullptr}, {1, "316", nullptr}, {2, "316L", nullptr}, {3, "PTFE", nullptr},
                                 {4, "HC", nullptr}, {5, "Ti", nullptr}})
INFORMATION_TABLE(TubeType, {{0, "标准型", "Standard"}, {1, "高压型", "High pressure"}, {2, "高温型", "High temperature"},
                             {3, "夹套型", "Jacket"}, {4, "阻尼型", "Damping"}})
INFORMATION_TABLE(ExplosionProof, {{0, "无要求", "None"}, {1, "本安ExiaIICT6", "Intrinsic safety ExiaIICT6"}})
INFORMATION_TABLE(ExplosionProofFirst, {{0, "无要求", nullptr}, {1, "本安ExiaIICT6", nullptr}, {2, "隔爆ExdIIC6", nullptr}})
}  // namespace installation

// The text is the code in decimal, 0 to 15; the chosen code is what the universal write sends as
// the address byte.
INFORMATION_TABLE(PollingAddresses, {{0, "0", nullptr}, {1, "1", nullptr}, {2, "2", nullptr}, {3, "3", nullptr},
                                     {4, "4", nullptr}, {5, "5", nullptr}, {6, "6", nullptr}, {7, "7", nullptr},
                                     {8, "8", nullptr}, {9, "9", nullptr}, {10, "10", nullptr}, {11, "11", nullptr},
                                     {12, "12", nullptr}, {13, "13", nullptr}, {14, "14", nullptr}, {15, "15", nullptr}})

INFORMATION_TABLE(TransferFunctions, {{0, "线性", "Linear"}, {1, "开方", "Square Root"}})

#undef INFORMATION_TABLE

const CodeTables& RangeUnits() {
    // Static like the pair made from it, so the entries last as long as the reference handed out.
    // The order of the two lines matters, as the second is initialised from the first.
    static const page::CodeTextTable table = page::UnitTable(page::UnitTableForm::WithoutMicroseconds);
    static const CodeTables tables{table, table};
    return tables;
}

}  // namespace information
