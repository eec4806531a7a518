// The system's 8-bit text on the Qt side: what a message, a typed text and a table
// file's bytes read as, and what typed text goes back as.
#include "ui/SystemText.h"

#include <gtest/gtest.h>

namespace valdrin {
namespace {

TEST(SystemText, Utf8ReadsAsUtf8AndOtherBytesOneCharacterEach)
{
    struct Case {
        const char* what;
        std::string bytes;
        QString text;
    };
    const Case cases[] = {
        {"empty", "", QString()},
        {"ascii", "Record deleted", QStringLiteral("Record deleted")},
        {"the exit question's full-width mark", "program\xEF\xBC\x9F", QStringLiteral("program\uFF1F")},
        {"a byte order mark stays", "\xEF\xBB\xBF" "1", QStringLiteral("\uFEFF1")},
        {"Latin-1 bytes", "caf\xE9 \xB5s", QStringLiteral("caf\u00E9 \u00B5s")},
        {"valid and invalid mixed", "\xC2\xB5\xB5", QStringLiteral("\u00C2\u00B5\u00B5")},
        {"a zero byte", std::string("a\0b", 3), QString(QStringLiteral("a%1b")).arg(QChar(0))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtText(c.bytes), c.text) << c.what;
}

TEST(SystemText, TypedTextGoesBackAsItCame)
{
    for (const QString& typed : {QStringLiteral("10"), QStringLiteral("1\u00E9"), QStringLiteral("\uFF11x")}) {
        EXPECT_EQ(qtText(systemText(typed)), typed) << typed.toStdString();
    }
    EXPECT_EQ(systemText(QStringLiteral("\uFF1F")), "\xEF\xBC\x9F");
}

} // namespace
} // namespace valdrin
