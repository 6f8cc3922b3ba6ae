// A value label as assistive technology reads it: by the value it shows,
// however the text was set, and by its caption only while it shows nothing;
// other labels keep Qt's own description.
#include "platform/Accessibility.h"
#include "qt_gtest_main.h"

#include <QAccessible>
#include <QLabel>

#include <functional>
#include <string>

namespace {

std::string nameOf(QLabel* l)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l);
    return a ? a->text(QAccessible::Name).toStdString() : "<none>";
}

TEST(ValueLabel, ReadByItsValueAndByItsCaptionWhileEmpty)
{
    // One label described by Qt before it became a value label, one not.
    for (bool describedBefore : {true, false}) {
        SCOPED_TRACE(describedBefore ? "described before" : "not described before");
        QLabel size;
        if (describedBefore) {
            EXPECT_EQ(nameOf(&size), "");
        }
        size.setAccessibleName(QStringLiteral("Image size")); // a fixed name hides the value
        platform::nameValueLabel(&size, QStringLiteral("Image size"));
        EXPECT_EQ(nameOf(&size), "Image size");
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* name;
        };
        const Step steps[] = {
            {"setText", [&] { size.setText(QStringLiteral("640 x 480")); }, "640 x 480"},
            {"setNum", [&] { size.setNum(1280); }, "1280"},
            {"rich text", [&] { size.setText(QStringLiteral("<b>65535</b> x 1")); }, "65535 x 1"},
            {"clear", [&] { size.clear(); }, "Image size"},
            {"blank", [&] { size.setText(QStringLiteral("  ")); }, "Image size"},
            {"caption in another language", [&] { platform::nameValueLabel(&size, QString::fromUtf8("画像サイズ")); },
             "画像サイズ"},
            {"a value again", [&] { size.setText(QStringLiteral("1 x 32767")); }, "1 x 32767"},
        };
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(nameOf(&size), s.name) << s.what;
        }
    }
}

TEST(ValueLabel, OtherLabelsKeepQtsDescription)
{
    platform::installAccessibility();
    QLabel caption(QStringLiteral("Port:"));
    EXPECT_EQ(nameOf(&caption), "Port:");
    caption.clear();
    EXPECT_EQ(nameOf(&caption), "");
    caption.setAccessibleName(QStringLiteral("Port"));
    EXPECT_EQ(nameOf(&caption), "Port");
}

} // namespace

KOVA_QT_GTEST_MAIN()
