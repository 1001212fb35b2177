/*
 * Defines the icon set once, as a macro list that is expanded with different helper macros to give
 * the enumeration, the count and, in the source file, the table of texts. Because these expansions
 * walk the same list, a value's number is also its position in the table and is below the count.
 * The conversion functions rely on that. To add an icon, add one X(...) entry and a resource of
 * the same name; the name must be a valid C++ identifier, since it becomes an enumerator.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// The icon set, in its fixed order. One list feeds both the enumeration and the
// text names, so the two cannot drift apart. Each icon's art is the resource
// ":/iconfont/<name>.svg".
#define QYC_ICON_NAMES(X)                                                                                              \
    X(xianshiqi)                                                                                                       \
    X(sousuobianxiao)                                                                                                  \
    X(sousuofangda)                                                                                                    \
    X(icon_question)                                                                                                   \
    X(lightningbshandian)                                                                                              \
    X(zhifubao)                                                                                                        \
    X(shuiyin_1)                                                                                                       \
    X(txtwenj)                                                                                                         \
    X(wenjianj)                                                                                                        \
    X(raw)                                                                                                             \
    X(a_jpgraw)                                                                                                        \
    X(function_tool)                                                                                                   \
    X(yasuo_tool)                                                                                                      \
    X(fenpian_tool)                                                                                                    \
    X(dianhua)                                                                                                         \
    X(location)                                                                                                        \
    X(luanxu)                                                                                                          \
    X(bianjisekuai)                                                                                                    \
    X(zhaopian)                                                                                                        \
    X(pubuliuzhanshi)                                                                                                  \
    X(juzhenzhanshi)                                                                                                   \
    X(a_sheyingshidexinpengyouyizhanshixuanpianshenqi)                                                                 \
    X(sheyingshi)                                                                                                      \
    X(weixin)                                                                                                          \
    X(weixinzhifu)                                                                                                     \
    X(shezhi)                                                                                                          \
    X(wodeqianbao_xuanzhong)                                                                                           \
    X(wodeqianbao)                                                                                                     \
    X(qingyouce_1)                                                                                                     \
    X(shuiyin)                                                                                                         \
    X(xuanpianshezhi)                                                                                                  \
    X(yixuanpian)                                                                                                      \
    X(jiapian)                                                                                                         \
    X(yixuanpian_xuanzhong)                                                                                            \
    X(xuanpianshezhi_xuanzhong)                                                                                        \
    X(yixuanpian_da)                                                                                                   \
    X(jiapianbeifen)                                                                                                   \
    X(xuanzeduozhang)                                                                                                  \
    X(zuidahua_windows_2)                                                                                              \
    X(shuju_2)                                                                                                         \
    X(shuju_1)                                                                                                         \
    X(huishou_2)                                                                                                       \
    X(huishou_1)                                                                                                       \
    X(huishouzhan_dahao)                                                                                               \
    X(jiahao)                                                                                                          \
    X(xiangmuwenjianjia)                                                                                               \
    X(dakaiwenjianjia)                                                                                                 \
    X(xinjianxiangmu)                                                                                                  \
    X(xiala)                                                                                                           \
    X(shangla)                                                                                                         \
    X(biyan)                                                                                                           \
    X(zhengyan)                                                                                                        \
    X(zhuye_1)                                                                                                         \
    X(xitongshezhi_2)                                                                                                  \
    X(xiangmu_1)                                                                                                       \
    X(tongzhi)                                                                                                         \
    X(xiangmuwenjianjiabeifen)                                                                                         \
    X(zhuye_2)                                                                                                         \
    X(xinjianxiangmu_2)                                                                                                \
    X(xiangmu_2)                                                                                                       \
    X(anquanshezhi)                                                                                                    \
    X(xitongshezhi_1)                                                                                                  \
    X(zuixiaohua_windowsbeifen)                                                                                        \
    X(guanbi_windowsbeifen)                                                                                            \
    X(zuidahua_windowsbeifen)                                                                                          \
    X(huisuo)                                                                                                          \
    X(zuixiaohua)                                                                                                      \
    X(zuidahua)                                                                                                        \
    X(guanbi)                                                                                                          \
    X(logo)

// Values run from 0 without gaps, in list order, because no entry sets a number of its own.
// allIconNames() depends on this when it casts each index below the count to a value, and
// iconNameText() when it uses the value as an index. Inserting, removing or moving an entry
// renumbers those after it, so code built against the old list must be rebuilt, and a number
// stored outside the program would then mean another icon. The text name does not shift in this
// way.
enum class IconNames
{
// Puts a comma after each name, the last one included, which an enumeration allows. A name listed
// twice would declare the same enumerator twice and stop the build, so text names are unique too.
#define QYC_ICON_ENUM(n) n,
    // The list is expanded here, where it is used, with the helper as it stands at this point. The
    // helper must therefore be defined above this line and can be undefined only after it. The
    // same order holds for the count below and for the text table.
    QYC_ICON_NAMES(QYC_ICON_ENUM)
#undef QYC_ICON_ENUM
};

// Ignores the name and adds one for each entry. A list of three names would expand to 0 +1 +1 +1,
// which is 3; the leading 0 keeps the expression valid even for an empty list.
#define QYC_ICON_COUNT(n) +1
// Worked out at compile time, so it can size the array of texts and cannot fall out of step with
// the enumeration. The highest valid value is one less than this. It is an int, while
// iconNameText() compares against the array's own unsigned size. Being inline, it is one and the
// same constant in every source file that includes the header.
inline constexpr int kIconNamesCount = 0 QYC_ICON_NAMES(QYC_ICON_COUNT);
#undef QYC_ICON_COUNT

// Every value, in order.
[[nodiscard]] QList<IconNames> allIconNames();

// The text name of a value: its identifier ("zhaopian" for IconNames::zhaopian).
[[nodiscard]] QString iconNameText(IconNames name);

// The value whose text name is exactly `text` (case-sensitive), if any.
[[nodiscard]] std::optional<IconNames> iconNamesFromText(QStringView text);

// A name given either as a value or as its text name.
using IconNameArg = std::variant<IconNames, QString>;

// A value is returned unchanged.
[[nodiscard]] constexpr IconNames getIconNames(IconNames name)
{
    // Lets code that holds a value and code that holds a text make the same call. Overload
    // resolution picks this version for an IconNames, and the result is then a plain value, not a
    // variant, so no check for an unknown name is needed. The IconFont constructor that takes a
    // value initialises its name this way, while the one that takes a text has to inspect the
    // variant first.
    return name;
}
// The value a text names; any other text is returned unchanged.
[[nodiscard]] IconNameArg getIconNames(const QString &name);
